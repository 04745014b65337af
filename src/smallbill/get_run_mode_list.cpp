#include "smallbill/get_run_mode_list.h"

#include <optional>
#include <string_view>
#include <vector>

#include "common/resolve_time_window.h"
#include "common/run_mode_record.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "platform/moment.h"
#include "platform/row_queries.h"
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
  std::optional<SlotPriceRecord> row;
  bool crosses_midnight = false;
};

ChosenSlot ChooseSlot(const std::vector<SlotPriceRecord>& slots, const std::string& mode_code, const std::string& day,
                      const std::string& weekday, const std::string& time, const std::string& moment) {
  for (const SlotPriceRecord& row : slots) {
    if (row.mode_code != mode_code || row.day != day) continue;
    if (row.start <= time && row.end > time) return {row, false};
  }
  for (const SlotPriceRecord& row : slots) {
    if (row.mode_code != mode_code || row.day != weekday) continue;
    if (TimeText(row.start) > TimeText(row.end)) {
      // Past midnight: it holds the moment from its start to the day's end.
      if (day + " " + row.start <= moment) return {row, true};
    } else if (row.start <= time && row.end > time) {
      return {row, false};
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
    const CollectionRef slot_rows = SlotRowsOfMode(*ThreadGateway(), code);
    CheckRowCount(slot_rows->Count());
    std::vector<SlotPriceRecord> slots;
    for (int k = 1; k <= slot_rows->Count(); ++k) slots.push_back(ReadSlotPriceRecord(slot_rows->Item(k)));

    std::string valid_from = ValidityStartOf(mode);
    std::string valid_to = ValidityEndOf(mode);
    std::string no_mode;
    ResolveTimeWindow(moment, valid_from, valid_to, no_mode);
    if (MomentText(valid_from) > moment || MomentText(valid_to) < moment) continue;

    const ChosenSlot chosen = ChooseSlot(slots, code, day, weekday, time, moment);
    if (!chosen.row) continue;
    const SlotPriceRecord& slot = *chosen.row;
    const std::string end_time = TimeText(slot.end);
    std::string end;
    if (end_time == "24:00:00") {
      end = next_day + " 00" + slot.end.substr(2);
    } else {
      end = (chosen.crosses_midnight ? next_day : day) + " " + end_time;
    }

    // Stored prices are copied, 0 included.
    RunModeRecord record;
    TakeSlotFields(slot, record);
    record.mode_code = code;
    record.mode_name = ModeNameOf(mode);
    record.slot_price = Round15(StrictNumber(slot.base_price) * StrictNumber(slot.discount));
    record.start = SlotTimeOnDay(day, slot.start);
    record.end = end;
    record.is_default = is_default;
    const CollectionRef written = WriteShortRunModeRecord(record);
    if (!mode_list) RaiseError(kErrObjectNotSet, "the mode list is not set");
    mode_list->Add(Value(written), "K" + std::to_string(mode_list->Count() + 1));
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

std::string ModeCodeOf(const Value& mode_row) { return mode_row.Item("模式编号").ToText(); }
std::string ModeNameOf(const Value& mode_row) { return mode_row.Item("模式描述").ToText(); }
std::string RoomTypeOf(const Value& mode_row) { return mode_row.Item("房间类型编号").ToText(); }
std::string DiscountFlagOf(const Value& mode_row) { return mode_row.Item("是否打折").ToText(); }
double MinimumUseMinutesOf(const Value& mode_row) { return mode_row.Item("最低使用时间").LeadingNumber(); }
std::string ValidityStartOf(const Value& mode_row) { return TimeText(mode_row.Item("有效开始时间").ToText()); }
std::string ValidityEndOf(const Value& mode_row) { return TimeText(mode_row.Item("有效结束时间").ToText()); }
bool IsDefaultModeRow(const Value& mode_row) { return mode_row.Item("是否默认使用").ToText() == "1"; }

}  // namespace rovenna
