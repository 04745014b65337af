/*
 * This file builds "模式列表" for a batch in two steps. First it reads the modes that the batch's
 * charge segments name, together with their captions. Then, only when none of those is a default
 * mode, AppendRoomTypeDefaultModes appends the default modes of each room type those modes belong
 * to. The live and history providers share this code and differ only in the pair of statements
 * they pass.
 */
#include "functions/get_batch_mode_list.h"

#include <string>

#include "common/thread_state.h"
#include "entries/mode_list_entry.h"
#include "entries/result_entry.h"
#include "platform/row_queries.h"

namespace rovenna {

namespace {

// The statements of one twin, live or history.
struct ModeListStatements {
  const char* batch_modes;  // the modes the batch's segments use
  const char* room_types;   // the room types of those modes
};

// The live pair and the history pair differ only in the charge table name. A change to one
// statement needs the same change in its twin.
constexpr ModeListStatements kLive = {
    "SELECT 模式编号, 是否默认使用 FROM 模式说明表 "
    "WHERE 模式编号 IN (SELECT DISTINCT a.模式编号 FROM 消费计费明细表 a WHERE a.批次号 = ?)",
    "SELECT DISTINCT b.房间类型编号 AS 房间类型编号 FROM 消费计费明细表 a "
    "JOIN 模式说明表 b ON a.模式编号 = b.模式编号 WHERE a.批次号 = ?"};

constexpr ModeListStatements kHistory = {
    "SELECT 模式编号, 是否默认使用 FROM 模式说明表 "
    "WHERE 模式编号 IN (SELECT DISTINCT a.模式编号 FROM 消费计费明细历史表 a WHERE a.批次号 = ?)",
    "SELECT DISTINCT b.房间类型编号 AS 房间类型编号 FROM 消费计费明细历史表 a "
    "JOIN 模式说明表 b ON a.模式编号 = b.模式编号 WHERE a.批次号 = ?"};

int16_t AddBatchModeList(DictionaryRef& condition, const ModeListStatements& statements) {
  const std::string batch = ReadInput(condition, "批次号");
  CollectionRef modes = Collection::New();
  CollectionRef captions = Collection::New();
  QueryEntryRows({statements.batch_modes, {Value(batch)}}, &modes, &captions);
  // The room-type query runs only when no default mode was found. Its rows then drive the appends
  // in the order the query returns them.
  if (!HoldsDefaultMode(modes)) {
    const CollectionRef room_types = QueryRowList(*ThreadGateway(), {statements.room_types, {Value(batch)}});
    const int count = CheckedListCount(room_types, "room types");
    for (int i = 1; i <= count; ++i) {
      const std::string room_type = room_types->Item(i).Item("房间类型编号").ToText();
      AppendRoomTypeDefaultModes(room_type, modes);
    }
  }
  // The captions come only from the first query, so appended default modes must carry the same
  // columns.
  AddEntry(condition, "模式列表", Value(MakeResultEntry(modes, captions)));
  return 0;
}

}  // namespace

int16_t GetBatchModeList(DictionaryRef& condition) { return AddBatchModeList(condition, kLive); }

int16_t GetHisBatchModeList(DictionaryRef& condition) { return AddBatchModeList(condition, kHistory); }

}  // namespace rovenna
