#include "functions/get_mode_info_table.h"

#include <string>

#include "common/thread_state.h"
#include "entries/mode_list_entry.h"
#include "entries/result_entry.h"

namespace rovenna {

int16_t GetModeInfoTable(DictionaryRef& condition) {
  const CollectionRef modes = ReadModeList(condition);
  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  for (int i = 1; i <= modes->Count(); ++i) {
    const std::string mode = modes->Item(i).Item("模式编号").ToText();
    // Each select reports the same 16 names; the last one's are kept.
    captions = Collection::New();
    QueryEntryRows({"SELECT 模式编号, 模式描述, 房间类型编号, 计算方式, 有效开始时间, 有效结束时间, 转入模式编号, "
                    "是否默认使用, 是否替换使用, 是否包段, 是否打折, 最低使用时间, 开房忽略时间, 是否条件, 是否段内, "
                    "其它费用 FROM 模式说明表 WHERE 模式编号 = ?",
                    {Value(mode)}},
                   &rows, &captions);
  }
  AddEntry(condition, "模式说明表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

int16_t GetPriceChangeTable(DictionaryRef& condition) {
  const CollectionRef modes = ReadModeList(condition);
  CollectionRef captions = Collection::New();
  QueryEntryRows({ThreadGateway()->Dialect().SelectFirstRow("描述码, 内容 FROM 变价表"), {}}, nullptr, &captions);
  CollectionRef rows = Collection::New();
  for (int i = 1; i <= modes->Count(); ++i) {
    const std::string mode = modes->Item(i).Item("模式编号").ToText();
    QueryEntryRows({"SELECT 描述码, 内容 FROM 变价表 WHERE 模式编号 = ? OR 模式编号 = ?", {Value("00"), Value(mode)}},
                   &rows, nullptr);
  }
  AddEntry(condition, "变化表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

}  // namespace rovenna
