#include "entries/mode_list_entry.h"

#include "entries/result_entry.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {

int CheckedListCount(const CollectionRef& rows, const char* what) {
  const int count = rows->Count();
  if (count >= 32767) {
    RaiseError(kErrOverflow, ErrorDescription(kErrOverflow) + ": " + std::to_string(count) + " " + what);
  }
  return count;
}

bool HoldsDefaultMode(const CollectionRef& modes) {
  const int count = CheckedListCount(modes, "rows in the mode list");
  for (int i = 1; i <= count; ++i) {
    if (LeadingNumber(modes->Item(i).Item("是否默认使用").ToText()) == 1) return true;
  }
  return false;
}

void AppendRoomTypeDefaultModes(const std::string& room_type, CollectionRef& modes) {
  QueryEntryRows({"SELECT 模式编号, 是否默认使用 FROM 模式说明表 WHERE 房间类型编号 = ? AND 是否默认使用 = ?",
                  {Value(room_type), Value("1")}},
                 &modes, nullptr);
}

CollectionRef ReadModeList(const DictionaryRef& condition) {
  const CollectionRef rows = ReadInputValue(condition, "模式列表").Item("数据").AsCollection();
  if (!rows) RaiseError(kErrObjectNotSet, ErrorDescription(kErrObjectNotSet) + ": the rows of \"模式列表\"");
  return rows;
}

}  // namespace rovenna
