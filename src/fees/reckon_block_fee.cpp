#include "fees/reckon_block_fee.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/call_reads.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "fees/get_stay_window.h"
#include "platform/moment.h"
#include "platform/named_error.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"
#include "rovenna/value.h"

namespace rovenna {

std::optional<double> ReckonBlockFee(const std::string& mode_code, const std::string& piece_start,
                                     const std::string& piece_end) {
  // A mode without a row fails as a subscript out of range.
  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  const SlotRow* row = FirstSlotRow(*reads, mode_code);
  if (!row) RaiseError(kErrSubscript);

  const SlotPriceRecord& slot = row->record;
  const double hourly = LeadingNumber(slot.base_price);
  const double block_price = LeadingNumber(slot.min_amount);
  if (hourly == 0) {
    RaiseNamedError(block_price == 0 ? kErrOverflow : kErrDivisionByZero,
                    QuotedName("mode", mode_code) + " prices by tiers at the hourly price \"基价\" 0" +
                        (block_price == 0 ? " and the block price \"最低消费金额\" 0" : ""));
  }
  // Break-even minutes: from this length on one block costs no more than the
  // minutes it replaces.
  const int16_t break_even = FigureInt16(block_price / hourly * 60, "break-even minutes of mode " + mode_code);
  const double block_minutes = LeadingNumber(slot.min_minutes);

  // An hour 24 stands for 00 of the next day.
  const std::string start = StayMoment(piece_start);
  const std::string end = StayMoment(piece_end);
  if (start.empty() || end.empty()) return std::nullopt;
  const double length = static_cast<double>(MinutesBetween(start, end));
  const double b = break_even;

  // A piece that ends before it starts is worth nothing, as it is by the
  // minute; it must never come out as a negative fee that wins its period.
  if (length < 0) return 0.0;
  if (length < b) return hourly * length / 60;
  if (block_minutes <= 0) {
    RaiseError(kErrInvalidCall, "block length of mode " + mode_code + " is not positive");
  }
  for (int n = 1; n <= kMaxFeeBlocks; ++n) {
    const double blocks = n;
    const double after_blocks = blocks * block_minutes;           // n × T
    const double before_last = (blocks - 1) * block_minutes + b;  // (n − 1) × T + B
    // The rest after n − 1 blocks would cost more than one more block.
    if (before_last < length && length <= after_blocks) return blocks * block_price;
    // The rest after n blocks is charged by the minute.
    if (after_blocks < length && length < after_blocks + b) {
      return blocks * block_price + (length - after_blocks) * hourly / 60;
    }
    // Exactly (n − 1) × T + B meets neither rule: the cheaper neighbour counts,
    // the minute price of the rest or one more block.
    if (length == before_last) {
      const double by_minute = n == 1 ? hourly * length / 60
                                      : (blocks - 1) * block_price +
                                            (length - (blocks - 1) * block_minutes) * hourly / 60;
      return std::min(by_minute, blocks * block_price);
    }
  }
  RaiseError(kErrInvalidCall, "piece of mode " + mode_code + " needs more than " + std::to_string(kMaxFeeBlocks) +
                                  " blocks");
}

double TierFee(double price, double min_amount, double block_minutes, int64_t minutes) {
  if (price == 0) RaiseNamedError(kErrDivisionByZero, "a piece priced by tiers at the hourly price \"基价\" 0");
  // The minutes that cost the block's minimum at the hourly price.
  const double reach = FigureInt16(CheckFinite(min_amount / price * 60), "minutes a block's minimum reaches");
  const double length = static_cast<double>(minutes);
  if (length < reach) return CheckFinite(price * length / 60);
  for (int k = 1; k <= kMaxInt16; ++k) {
    const double block_end = k * block_minutes;
    if ((k - 1) * block_minutes + reach <= length && length <= block_end) return CheckFinite(k * min_amount);
    if (block_end < length && length < block_end + reach) {
      return CheckFinite((length - block_end) * price / 60 + k * min_amount);
    }
  }
  // Only a block length of 0 or less leaves a length no block count fits.
  CountInt16(static_cast<size_t>(kMaxInt16) + 1, "blocks tried for " + std::to_string(minutes) + " minutes");
  RaiseError(kErrOverflow);
}

double BlockFee(double price, double block_minutes, int64_t minutes) {
  const double blocks = block_minutes == 0 ? 1 : std::ceil(static_cast<double>(minutes) / block_minutes);
  return CheckFinite(2 * price * blocks);
}

}  // namespace rovenna
