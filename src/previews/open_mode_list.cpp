#include "previews/open_mode_list.h"

#include <string>

#include "entries/result_entry.h"
#include "previews/append_default_modes.h"

namespace rovenna {

int16_t OpenModeList(DictionaryRef& condition) {
  const std::string mode_code = ReadInput(condition, "模式编号");

  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  QueryEntryRows({"SELECT 模式编号, 是否默认使用 FROM 模式说明表 WHERE 模式编号 = ?", {Value(mode_code)}}, &rows,
                 &captions);
  // The default modes of the chosen mode's room types.
  if (!HoldsDefaultMode(rows)) AppendDefaultModesByType(mode_code, rows);

  AddEntry(condition, "模式列表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

}  // namespace rovenna
