/*
 * Builds, counts and reads mode list rows. ModeListRow copies two fields of a mode into a data row
 * that shares one static list of names. AppendRoomTypeDefaultModes filters the call's modes down
 * to a room type's defaults, on given reads or on the thread's gateway. ReadModeList takes the
 * rows out of a condition's "模式列表" entry.
 */
#include "entries/mode_list_entry.h"

#include <memory>
#include <string>
#include <vector>

#include "common/thread_state.h"
#include "entries/result_entry.h"
#include "platform/never_destroyed.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {

int CheckedListCount(const CollectionRef& rows, const char* what) {
  return WalkInt16(static_cast<size_t>(rows->Count()), what);
}

bool HoldsDefaultMode(const CollectionRef& modes) {
  const int count = CheckedListCount(modes, "rows in the mode list");
  for (int i = 1; i <= count; ++i) {
    // This is a leading-number test, unlike the exact text '1' that AppendRoomTypeDefaultModes
    // requires.
    if (LeadingNumber(modes->Item(i).Item("是否默认使用").ToText()) == 1) return true;
  }
  return false;
}

DataRowRef ModeListRow(const ModeRow& mode) {
  // Built once and never destroyed, so every row shares one list of names, and that list stays
  // valid for rows still alive at exit.
  static const auto& kNames = NeverDestroyed<const std::shared_ptr<const std::vector<std::string>>>(
      std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"模式编号", "是否默认使用"}));
  return std::make_shared<DataRow>(kNames,
                                   std::vector<Value>{mode.Row()->Item("模式编号"), mode.Row()->Item("是否默认使用")});
}

void AppendRoomTypeDefaultModes(const CallReads& reads, const std::string& room_type, CollectionRef& modes) {
  // A null list is replaced by a new one, so the caller's reference is always set afterwards.
  if (!modes) modes = Collection::New();
  for (const ModeRow& mode : reads.Modes()) {
    // Modes of another room type, and modes whose flag is stored as a blob, are passed over before
    // a row is built.
    if (!mode.HasRoomType(room_type) || mode.StoredAsBlob("是否默认使用")) continue;
    DataRowRef row = ModeListRow(mode);
    if (row->Item("是否默认使用").ToText() == "1") modes->Add(Value(std::move(row)));
  }
}

void AppendRoomTypeDefaultModes(const std::string& room_type, CollectionRef& modes) {
  // Holding the shared gateway keeps it alive through the reads, even if the thread binds a new
  // one.
  const GatewayRef held = ThreadGateway();
  AppendRoomTypeDefaultModes(*ReadsOfCall(*held), room_type, modes);
}

CollectionRef ReadModeList(const DictionaryRef& condition) {
  const CollectionRef rows = ReadInputValue(condition, "模式列表").Item("数据").AsCollection();
  if (!rows) RaiseError(kErrObjectNotSet, ErrorDescription(kErrObjectNotSet) + ": the rows of \"模式列表\"");
  return rows;
}

}  // namespace rovenna
