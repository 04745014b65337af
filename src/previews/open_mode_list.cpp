#include "previews/open_mode_list.h"

#include <string>

#include "common/thread_state.h"
#include "functions/result_entry.h"
#include "platform/text_rules.h"

namespace rovenna {

int16_t OpenModeList(DictionaryRef& condition) {
  const std::string mode_code = ReadInput(condition, "模式编号");

  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  QueryEntryRows({"SELECT 模式编号, 是否默认使用 FROM 模式说明表 WHERE 模式编号 = ?", {Value(mode_code)}}, &rows,
                 &captions);

  bool is_default = false;
  for (int i = 1; i <= rows->Count(); ++i) {
    if (rows->Item(i).Item("是否默认使用").LeadingNumber() == 1) is_default = true;
  }
  if (!is_default) {
    // The default modes of the chosen mode's room types.
    const CollectionRef room_types = QueryRowList(
        ThreadGateway(), {"SELECT DISTINCT 房间类型编号 FROM 模式说明表 WHERE 模式编号 = ?", {Value(mode_code)}});
    for (int i = 1; i <= room_types->Count(); ++i) {
      QueryEntryRows({"SELECT 模式编号, 是否默认使用 FROM 模式说明表 WHERE 房间类型编号 = ? AND 是否默认使用 = ?",
                      {room_types->Item(i).Item("房间类型编号"), Value("1")}},
                     &rows, nullptr);
    }
  }

  AddEntry(condition, "模式列表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

}  // namespace rovenna
