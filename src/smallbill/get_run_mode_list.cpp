/*
 * Lists the run modes in force at a moment for the small-bill path. Mode rows are turned into
 * SmallBillMode values once per CallReads through `Derived`. RunModesAt filters them by code,
 * account fashion and room type, keeps those whose mode window covers the moment, and picks a
 * pricing slot with ChooseSlot. It then derives each record's end and slot price. GetRunModeList
 * writes every record into `mode_list` under keys "K1", "K2" and so on.
 */
#include "smallbill/get_run_mode_list.h"

#include <memory>
#include <string_view>

#include "common/mode_window.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// Rows of "模式说明表", and slot rows of one mode, are walked with a 16-bit
// position.
void CheckRowCount(size_t count, std::string_view counted) { WalkInt16(count, counted); }

std::string TimeText(const std::string& stored) { return FormatMoment(std::string_view(stored), kTimePattern); }

// The slot that prices the moment, and whether it is a weekday slot past
// midnight.
struct ChosenSlot {
  const SlotPriceRecord* row = nullptr;
  bool crosses_midnight = false;
};

// The first pass checks slots of the exact date; the second checks weekday slots; within a pass
// the first match in slot order wins. Times are compared as text, start inclusive and end
// exclusive.
ChosenSlot ChooseSlot(const std::vector<SlotRow>& slots, const std::string& mode_code, const std::string& day,
                      const std::string& weekday, const std::string& time, const std::string& moment) {
  for (const SlotRow& slot : slots) {
    const SlotPriceRecord& row = slot.record;
    if (row.mode_code != mode_code || row.day != day) continue;
    if (row.start <= time && row.end > time) return {&row, false};
  }
  for (const SlotRow& slot : slots) {
    const SlotPriceRecord& row = slot.record;
    if (row.mode_code != mode_code || row.day != weekday) continue;
    // A slot whose formatted start is later than its end runs past midnight. For 22:00 to 02:00, a
    // moment of 23:30 that day is chosen with `crosses_midnight` set, but 01:00 that day is not
    // matched here.
    if (TimeText(row.start) > TimeText(row.end)) {
      // Past midnight: it holds the moment from its start to the day's end.
      if (day + " " + row.start <= moment) return {&row, true};
    } else if (row.start <= time && row.end > time) {
      return {&row, false};
    }
  }
  return {};
}

}  // namespace

const std::vector<SmallBillMode>& SmallBillModes(const CallReads& reads) {
  // Each SmallBillMode keeps a pointer into `reads.Modes()`, so the list must not outlive `reads`.
  return reads.Derived<std::vector<SmallBillMode>>("SmallBillModes", [&reads] {
    std::vector<SmallBillMode> modes;
    const std::vector<ModeRow>& rows = reads.Modes();
    modes.reserve(rows.size());
    for (const ModeRow& row : rows) {
      const DataRow& columns = *row.Row();
      modes.push_back({row.code, columns.Item("模式描述").ToText(), row.room_type, row.fashion,
                       columns.Item("是否打折").ToText(), columns.Item("是否默认使用").ToText(),
                       columns.Item("最低使用时间").LeadingNumber(), &row});
    }
    return modes;
  });
}

// This is a linear scan returning the first mode with the code, or null when none matches.
const SmallBillMode* FindSmallBillMode(const std::vector<SmallBillMode>& modes, const std::string& mode_code) {
  for (const SmallBillMode& mode : modes) {
    if (mode.code == mode_code) return &mode;
  }
  return nullptr;
}

std::vector<RunModeRecord> RunModesAt(const CallReads& reads, const Moment& at, const std::string& mode_code,
                                      const std::string& account_fashion, const std::string& room_type) {
  // The date, the next date, the time, the full moment and the weekday are all derived once from
  // `at` and shared by every mode.
  const std::string day = FormatMoment(at, kDatePattern);
  const std::string next_day = FormatMoment(AddDays(DateOf(at), 1), kDatePattern);
  const std::string time = FormatMoment(at, kTimePattern);
  const std::string moment = FormatMoment(at, kMomentPattern);
  const std::string weekday = SlotWeekday(at);
  const WrittenPoint at_point = WrittenPoint::Of(moment);

  const std::vector<SmallBillMode>& modes = SmallBillModes(reads);
  CheckRowCount(modes.size(), "rows of \"模式说明表\"");
  std::vector<RunModeRecord> records;
  for (const SmallBillMode& mode : modes) {
    // An empty filter text means that criterion is not applied.
    if ((!mode_code.empty() && mode.code != mode_code) ||
        (!account_fashion.empty() && mode.fashion != account_fashion) ||
        (!room_type.empty() && mode.room_type != room_type)) {
      continue;
    }
    const std::vector<SlotRow>& slots = reads.SlotRowsOf(mode.code);
    CheckRowCount(slots.size(), "slot rows of one mode");

    const WrittenPeriod window = PlaceModeWindow(*mode.row, at);
    // The window bounds are inclusive, so a moment equal to the window's start or end is kept.
    if (window.start > at_point || window.end < at_point) continue;

    const ChosenSlot chosen = ChooseSlot(slots, mode.code, day, weekday, time, moment);
    if (chosen.row == nullptr) continue;
    const SlotPriceRecord& slot = *chosen.row;
    const std::string end_time = TimeText(slot.end);
    std::string end;
    // A slot ending "24:00:00" ends at 00 on the next date, keeping the rest of the stored end;
    // "24:00:00" becomes "<next date> 00:00:00".
    if (end_time == "24:00:00") {
      end = next_day + " 00" + slot.end.substr(2);
    } else {
      end = (chosen.crosses_midnight ? next_day : day) + " " + end_time;
    }

    // Stored prices are copied, 0 included.
    RunModeRecord record;
    TakeSlotFields(slot, record);
    record.mode_code = mode.code;
    record.mode_name = mode.name;
    // The slot price is the base price times the discount, rounded by Round15; for example, 100
    // and 0.8 give 80.
    record.slot_price = Round15(StrictNumber(slot.base_price) * StrictNumber(slot.discount));
    // The start always takes the queried date, even for a slot chosen as crossing midnight.
    record.start = SlotTimeOnDay(day, slot.start);
    record.end = end;
    record.is_default = LeadingNumber(mode.is_default);
    records.push_back(std::move(record));
  }
  return records;
}

int16_t GetRunModeList(const std::string& at_time, CollectionRef& mode_list, const std::string& mode_code,
                       const std::string& account_fashion, const std::string& room_type) {
  const Moment at = ToMoment(at_time);
  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  for (const RunModeRecord& record : RunModesAt(*reads, at, mode_code, account_fashion, room_type)) {
    const CollectionRef written = WriteShortRunModeRecord(record);
    // The null check runs only when a record exists, so an unset list with no modes in force still
    // returns 0.
    if (!mode_list) RaiseError(kErrObjectNotSet, "the mode list is not set");
    // Keys continue from the list's current count: a list already holding two items gets "K3"
    // next.
    mode_list->Add(Value(written), "K" + std::to_string(mode_list->Count() + 1));
  }
  return 0;
}

}  // namespace rovenna
