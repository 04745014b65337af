#include "smallbill/get_run_mode_list.h"

#include <string_view>

#include "common/resolve_time_window.h"
#include "common/thread_state.h"
#include "common/slot_rows.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// Rows of "模式说明表", and slot rows of one mode, that one call can count.
constexpr int kMaxListedRows = 32766;

void CheckRowCount(int count) {
  if (count > kMaxListedRows) RaiseError(kErrOverflow);
}

std::string TimeText(const std::string& stored) { return FormatMoment(std::string_view(stored), kTimePattern); }

// The slot that prices the moment, and whether it is a weekday slot past
// midnight.
struct ChosenSlot {
  const Value* row = nullptr;
  bool crosses_midnight = false;
};

ChosenSlot ChooseSlot(const CollectionRef& slots, const std::string& mode_code, const std::string& day,
                      const std::string& weekday, const std::string& time, const std::string& moment) {
  for (int i = 1; i <= slots->Count(); ++i) {
    const Value& row = slots->Item(i);
    if (row.Item("模式编号").ToText() != mode_code || row.Item("日期").ToText() != day) continue;
    if (row.Item("开始时间").ToText() <= time && row.Item("结束时间").ToText() > time) return {&row, false};
  }
  for (int i = 1; i <= slots->Count(); ++i) {
    const Value& row = slots->Item(i);
    if (row.Item("模式编号").ToText() != mode_code || row.Item("日期").ToText() != weekday) continue;
    const std::string start = row.Item("开始时间").ToText();
    const std::string end = row.Item("结束时间").ToText();
    if (TimeText(start) > TimeText(end)) {
      // Past midnight: it holds the moment from its start to the day's end.
      if (day + " " + start <= moment) return {&row, true};
    } else if (start <= time && end > time) {
      return {&row, false};
    }
  }
  return {};
}

}  // namespace

int16_t GetRunModeList(const std::string& at_time, CollectionRef& mode_list, const std::string& mode_code,
                       const std::string& account_fashion, const std::string& room_type) {
  const Moment at = ToMoment(at_time);
  const std::string day = FormatMoment(at, kDatePattern);
  const std::string next_day = FormatMoment(AddDays(DateOf(at), 1), kDatePattern);
  const std::string time = FormatMoment(at, kTimePattern);
  const std::string moment = FormatMoment(at, kMomentPattern);
  const std::string weekday = SlotWeekday(at);

  const CollectionRef modes = LoadModeRows();
  CheckRowCount(modes->Count());
  for (int i = 1; i <= modes->Count(); ++i) {
    const Value& mode = modes->Item(i);
    if ((!mode_code.empty() && ModeCodeOf(mode) != mode_code) ||
        (!account_fashion.empty() && mode.Item("计算方式").ToText() != account_fashion) ||
        (!room_type.empty() && RoomTypeOf(mode) != room_type)) {
      continue;
    }
    const std::string code = ModeCodeOf(mode);
    const double is_default = mode.Item("是否默认使用").LeadingNumber();
    const CollectionRef slots =
        QueryRowList(*ThreadGateway(), Statement{"SELECT * FROM 时段价格表 WHERE 模式编号 = ?", {Value(code)}});
    CheckRowCount(slots->Count());

    std::string valid_from = ValidityStartOf(mode);
    std::string valid_to = ValidityEndOf(mode);
    std::string no_mode;
    ResolveTimeWindow(moment, valid_from, valid_to, no_mode);
    if (MomentText(valid_from) > moment || MomentText(valid_to) < moment) continue;

    const ChosenSlot chosen = ChooseSlot(slots, code, day, weekday, time, moment);
    if (chosen.row == nullptr) continue;
    const Value& slot = *chosen.row;
    const std::string stored_end = slot.Item("结束时间").ToText();
    const std::string end_time = TimeText(stored_end);
    std::string end;
    if (end_time == "24:00:00") {
      end = next_day + " 00" + stored_end.substr(2);
    } else {
      end = (chosen.crosses_midnight ? next_day : day) + " " + end_time;
    }
    auto number = [&slot](const char* column) { return Value(slot.Item(column).LeadingNumber()); };
    const double slot_price =
        Round15(StrictNumber(slot.Item("基价").ToText()) * StrictNumber(slot.Item("折扣").ToText()));

    CollectionRef record = Collection::New();
    record->Add(mode.Item("模式编号"), "模式编号");
    record->Add(mode.Item("模式描述"), "模式描述");
    record->Add(number("最低消费金额"), "最低消费金额");
    record->Add(number("基价"), "基价");
    record->Add(number("折扣"), "折扣");
    record->Add(Value(slot_price), "时段价格");
    record->Add(Value(day + " " + TimeText(slot.Item("开始时间").ToText())), "开始时间");
    record->Add(Value(end), "结束时间");
    record->Add(number("基价类型"), "基价类型");
    record->Add(number("最低消费类型"), "最低消费类型");
    record->Add(Value(is_default), "是否默认使用");
    for (const char* column : {"最低消费时间", "折后基价", "会员折后基价", "会员折扣", "会员最低消费", "人数类型", "标准人数"}) {
      record->Add(number(column), column);
    }
    if (!mode_list) RaiseError(kErrObjectNotSet, "the mode list is not set");
    mode_list->Add(Value(record), "K" + std::to_string(mode_list->Count() + 1));
  }
  return 0;
}

CollectionRef LoadModeRows() { return QueryRowList(*ThreadGateway(), Statement{"SELECT * FROM 模式说明表", {}}); }

const Value* FindModeRow(const CollectionRef& mode_rows, const std::string& mode_code) {
  for (int i = 1; i <= mode_rows->Count(); ++i) {
    if (ModeCodeOf(mode_rows->Item(i)) == mode_code) return &mode_rows->Item(i);
  }
  return nullptr;
}

std::string ModeCodeOf(const Value& mode) { return mode.Item("模式编号").ToText(); }
std::string RoomTypeOf(const Value& mode_row) { return mode_row.Item("房间类型编号").ToText(); }
std::string DiscountFlagOf(const Value& mode_row) { return mode_row.Item("是否打折").ToText(); }
double MinimumUseMinutesOf(const Value& mode_row) { return mode_row.Item("最低使用时间").LeadingNumber(); }
std::string ValidityStartOf(const Value& mode_row) { return TimeText(mode_row.Item("有效开始时间").ToText()); }
std::string ValidityEndOf(const Value& mode_row) { return TimeText(mode_row.Item("有效结束时间").ToText()); }
bool IsDefaultModeRow(const Value& mode_row) { return mode_row.Item("是否默认使用").ToText() == "1"; }
bool IsDefaultModeRecord(const Value& mode_record) { return mode_record.Item("是否默认使用").LeadingNumber() == 1; }

}  // namespace rovenna
