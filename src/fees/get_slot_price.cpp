#include "fees/get_slot_price.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/call_reads.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/value.h"

namespace rovenna {
namespace {

std::string ShiftDate(const std::string& date, int64_t days) {
  return FormatMoment(AddDays(ToMoment(date), days), kDatePattern);
}

}  // namespace

std::optional<SlotAt> FindSlotAt(const CallReads& reads, const std::string& mode_code, const std::string& at_time) {
  const std::string moment = MomentText(at_time);
  const std::string date = FormatMoment(std::string_view(at_time), kDatePattern);
  const std::string time = FormatMoment(std::string_view(at_time), kTimePattern);
  const std::string weekday = SlotWeekday(at_time);

  std::vector<const SlotRow*> rows = SlotRowsHolding(reads, mode_code, date, time);
  if (rows.empty()) rows = SlotRowsHolding(reads, mode_code, weekday, time);
  if (!rows.empty()) {
    const SlotPriceRecord& row = rows.front()->record;
    return SlotAt{rows.front(), SlotTimeOnDay(date, row.start), SlotTimeOnDay(date, row.end)};
  }
  rows = SlotRowsOfDay(reads, mode_code, weekday);
  if (rows.empty()) return std::nullopt;

  // Each weekday row placed around the moment: a slot whose start does not
  // order before its end runs past midnight into the next day.
  for (const SlotRow* slot : rows) {
    const SlotPriceRecord& row = slot->record;
    const std::string& s = row.start;
    const std::string& e = row.end;
    std::string start_day = date;
    std::string end_day = date;
    if (s < e) {
      if (time <= s) start_day = end_day = ShiftDate(date, -1);
    } else if (time >= s) {
      end_day = ShiftDate(date, 1);
    } else {
      start_day = ShiftDate(date, -1);
    }
    const std::string start = SlotTimeOnDay(start_day, s);
    const std::string end = SlotTimeOnDay(end_day, e);
    if (start <= moment && end > moment) return SlotAt{slot, MomentText(start), MomentText(end)};
  }
  // No placed slot holds the moment: the first weekday row still prices it,
  // its slot placed on the moment's own day.
  const SlotPriceRecord& row = rows.front()->record;
  return SlotAt{rows.front(), SlotTimeOnDay(date, row.start), SlotTimeOnDay(date, row.end)};
}

int16_t GetSlotPrice(const std::string& mode_code, const std::string& at_time, double& price, double& min_amount,
                     std::string& slot_start, std::string& slot_end) {
  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  const std::optional<SlotAt> found = FindSlotAt(*reads, mode_code, at_time);
  if (!found) return 0;

  // The price is read first: a price that is no number fails the call before
  // any output is written.
  const double slot_price = StrictSlotPrice(found->row->record);
  price = slot_price;
  min_amount = LeadingNumber(found->row->record.min_amount);
  slot_start = found->start;
  slot_end = found->end;
  return 0;
}

}  // namespace rovenna
