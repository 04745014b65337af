/*
 * Lists, for one batch, its room movements and the rooms its charge segments used, each from the
 * live or history tables that BatchTables names. The movement list reads eight columns, reorders
 * the rows by 发生时间 through InMomentOrder and then keeps only the first seven columns of each row.
 * The room list joins the charge segments to the room and room type tables in one query. Each call
 * adds a single result entry with AddEntry.
 */
#include "functions/position_room_tables.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/tagged_segment.h"
#include "entries/result_entry.h"
#include "functions/batch_tables.h"

namespace rovenna {
namespace {

int16_t PositionDetailTable(DictionaryRef& condition, const BatchTables& tables) {
  const std::string batch_code = ReadInput(condition, "批次号");
  // Read in stored order with "发生时间" after the seven listed columns, then
  // put in the order of that moment as read; it is not listed itself.
  CollectionRef stored = Collection::New();
  CollectionRef names = Collection::New();
  // names receives all eight column names, 发生时间 included.
  QueryEntryRows(Statement{std::string("SELECT 房间编号, 计费单号, 进房时间, 出房时间, 操作类型, 是否首次开房, 进场人数,"
                                       " 发生时间 FROM ") +
                               tables.position + " WHERE 批次号 = ? ORDER BY 序号",
                           {Value(batch_code)}},
                 &stored, &names);
  constexpr size_t kListed = 7;
  auto listed = std::make_shared<std::vector<std::string>>();
  CollectionRef captions = Collection::New();
  // The loop stops after seven names, so 发生时间 never becomes a caption; a query that returns fewer
  // names gives fewer captions.
  for (int i = 1; i <= names->Count() && listed->size() < kListed; ++i) {
    listed->push_back(names->Item(i).ToText());
    captions->Add(names->Item(i));
  }
  const std::shared_ptr<const std::vector<std::string>> listed_names = std::move(listed);
  // The full rows go in, because the ordering column is the eighth and is dropped only afterwards.
  const CollectionRef ordered = InMomentOrder(stored, "发生时间", batch_code);
  CollectionRef rows = Collection::New();
  for (int i = 1; i <= ordered->Count(); ++i) {
    const std::vector<Value>& values = ordered->Item(i).AsDataRow()->values();
    // Each row is cut to its first seven values, and a shorter row keeps all of its values; every
    // row shares the one listed_names vector.
    const auto listed_end = values.begin() + static_cast<std::ptrdiff_t>(std::min(values.size(), kListed));
    rows->Add(Value(std::make_shared<DataRow>(listed_names, std::vector<Value>(values.begin(), listed_end))));
  }
  AddEntry(condition, "消费位置明细表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

int16_t BatchRoomTable(DictionaryRef& condition, const BatchTables& tables) {
  const std::string batch_code = ReadInput(condition, "批次号");
  // The inner joins drop any segment whose room or room type is missing, and without DISTINCT a
  // room used by several segments appears once per segment.
  const Statement statement{std::string("SELECT c.房间编号 AS 房间编号, r.房间名称 AS 房间名称,"
                                        " r.房间类型编号 AS 房间类型编号, r.房间状态编号 AS 房间状态编号,"
                                        " t.房间类型名称 AS 房间类型名称 FROM ") +
                                tables.charge +
                                " c INNER JOIN 房间表 r ON c.房间编号 = r.房间编号"
                                " INNER JOIN 房间类型表 t ON r.房间类型编号 = t.房间类型编号"
                                " WHERE c.批次号 = ?",
                            {Value(batch_code)}};
  // The captions are the query's column aliases.
  AddEntry(condition, "房间表", Value(QueryResultEntry(statement)));
  return 0;
}

}  // namespace

int16_t GetPositionDetailTable(DictionaryRef& condition) { return PositionDetailTable(condition, kLiveTables); }

int16_t GetHisPositionDetailTable(DictionaryRef& condition) {
  return PositionDetailTable(condition, kHistoryTables);
}

int16_t GetBatchRoomTable(DictionaryRef& condition) { return BatchRoomTable(condition, kLiveTables); }

int16_t GetHisBatchRoomTable(DictionaryRef& condition) { return BatchRoomTable(condition, kHistoryTables); }

}  // namespace rovenna
