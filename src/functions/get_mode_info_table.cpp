/*
 * Two providers turn the mode list already in the condition into tables. For each "模式编号" in that
 * list, one adds the mode's description row trimmed to sixteen columns, and the other adds the
 * mode's price-change rows. Both read the list through ReadModeList, so a function list needs a
 * mode-list provider to run before them. Neither runs a statement of its own: rows come from the
 * call's reads returned by ReadsOfCall on the thread's gateway. The column-name vectors are built
 * once and the same pointer is given to every row made.
 */
#include "functions/get_mode_info_table.h"

#include <memory>
#include <string>
#include <vector>

#include "common/call_reads.h"
#include "common/thread_state.h"
#include "entries/mode_list_entry.h"
#include "entries/result_entry.h"
#include "platform/never_destroyed.h"

namespace rovenna {

namespace {

// The columns of "模式说明表" that the mode table lists, in its order.
const std::shared_ptr<const std::vector<std::string>>& ModeInfoNames() {
  // NeverDestroyed keeps the shared names alive past static destruction, and every DataRow built
  // below is handed this one pointer.
  static const auto& names = NeverDestroyed<const std::shared_ptr<const std::vector<std::string>>>(
      std::make_shared<const std::vector<std::string>>(std::vector<std::string>{
          "模式编号", "模式描述", "房间类型编号", "计算方式", "有效开始时间", "有效结束时间", "转入模式编号",
          "是否默认使用", "是否替换使用", "是否包段", "是否打折", "最低使用时间", "开房忽略时间", "是否条件",
          "是否段内", "其它费用"}));
  return names;
}

// The columns of "变价表" that the price-change table lists.
const std::shared_ptr<const std::vector<std::string>>& PriceChangeNames() {
  static const auto& names = NeverDestroyed<const std::shared_ptr<const std::vector<std::string>>>(
      std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"描述码", "内容"}));
  return names;
}

CollectionRef CaptionsOf(const std::vector<std::string>& names) {
  CollectionRef captions = Collection::New();
  for (const std::string& name : names) captions->Add(Value(name));
  return captions;
}

}  // namespace

int16_t GetModeInfoTable(DictionaryRef& condition) {
  const CollectionRef modes = ReadModeList(condition);
  CollectionRef rows = Collection::New();
  // The captions are the listed columns as soon as one mode is asked for.
  CollectionRef captions = modes->Count() > 0 ? CaptionsOf(*ModeInfoNames()) : Collection::New();
  const GatewayRef held = ThreadGateway();
  // The list is indexed from 1, as Collection items are here.
  for (int i = 1; i <= modes->Count(); ++i) {
    const std::string mode = modes->Item(i).Item("模式编号").ToText();
    const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
    const ModeRow* found = reads->Mode(mode);
    // A mode with no description row is left out without error, so the table can hold fewer rows
    // than the list has modes.
    if (found == nullptr) continue;
    std::vector<Value> values;
    values.reserve(ModeInfoNames()->size());
    // Values are taken by name in the listed order, so each row lines up with the captions built
    // from the same names.
    for (const std::string& name : *ModeInfoNames()) values.push_back(found->Row()->Item(name));
    rows->Add(Value(std::make_shared<DataRow>(ModeInfoNames(), std::move(values))));
  }
  AddEntry(condition, "模式说明表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

int16_t GetPriceChangeTable(DictionaryRef& condition) {
  const CollectionRef modes = ReadModeList(condition);
  // Unlike the mode table, these captions are set even when the mode list is empty.
  const CollectionRef captions = CaptionsOf(*PriceChangeNames());
  CollectionRef rows = Collection::New();
  const GatewayRef held = ThreadGateway();
  for (int i = 1; i <= modes->Count(); ++i) {
    const std::string mode = modes->Item(i).Item("模式编号").ToText();
    // The common mode's rows and the mode's own, in table order, for each mode.
    const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
    for (const ChangeRow* change : reads->ChangesOf(mode)) {
      // Each row holds the change's code under "描述码" and its content under "内容". Modes are not
      // deduplicated, so a mode listed twice adds its rows twice, and the common mode's rows
      // repeat once for each mode.
      rows->Add(Value(std::make_shared<DataRow>(PriceChangeNames(), std::vector<Value>{Value(change->code),
                                                                                       change->content})));
    }
  }
  // The entry key is "变化表", not the name of the source table.
  AddEntry(condition, "变化表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

}  // namespace rovenna
