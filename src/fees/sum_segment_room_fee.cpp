#include "fees/sum_segment_room_fee.h"

#include <memory>
#include <optional>
#include <vector>

#include "common/billing_codes.h"
#include "common/call_reads.h"
#include "common/round_money.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/tagged_segment.h"
#include "common/thread_state.h"
#include "fees/bill_segments.h"
#include "fees/get_stay_window.h"
#include "fees/reckon_block_fee.h"
#include "fees/reckon_minute_fee.h"
#include "fees/reckon_segment_fee.h"
#include "modes/split_by_mode_windows.h"
#include "platform/moment.h"
#include "platform/never_destroyed.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// One piece of a tier-priced segment: its tag and its fee (none when no
// price was found).
struct PricedPiece {
  std::string tag;
  std::optional<double> fee;
  std::string mode_code;
  std::string start;
  std::string end;
};

// The minimum a minute- or flat-priced piece adds: its slot's minimum, per
// head of "消费计费表".
double PieceMinimum(DatabaseGateway& gateway, const SlotPriceRecord& slot, const std::string& mode_code) {
  return SlotMinimum(slot, [&gateway, &mode_code] {
    std::string count;
    QueryValueOnce(gateway, Statement{"SELECT 人数 FROM 消费计费表 WHERE 模式编号 = ?", {Value(mode_code)}}, count);
    return count;
  });
}

// What the pieces of one question share: the call's reads, the minute fees
// and the money rounding (read at its first use).
struct PieceContext {
  DatabaseGateway& gateway;
  const CallReads& reads;
  MinuteFeeReckoner minutes;
  std::optional<MoneyRounding> rounding;
  // The modes asked for: each one's first slot row, that row's price type
  // and its minimum when that does not depend on the head count.
  struct ModeSlot {
    std::string mode_code;
    const SlotRow* first_row = nullptr;
    PriceType price_type = PriceType::kOther;
    std::optional<double> fixed_minimum;
  };
  std::vector<ModeSlot> modes;
  size_t current = 0;

  double Round(double amount) {
    if (!rounding) rounding = ReadMoneyRounding();
    return RoundMoney(amount, *rounding);
  }

  // The entry of the mode, made at its first question.
  const ModeSlot& Mode(const std::string& mode_code) {
    if (!modes.empty() && modes[current].mode_code == mode_code) return modes[current];
    for (current = 0; current < modes.size(); ++current) {
      if (modes[current].mode_code == mode_code) return modes[current];
    }
    ModeSlot entry;
    entry.mode_code = mode_code;
    entry.first_row = FirstSlotRow(reads, mode_code);
    const SlotPriceRecord& slot = RecordOrEmpty(entry.first_row);
    // A mode without slot rows has no type to read: by the minute, at no
    // price.
    entry.price_type = FirstSlotPriceType(reads, mode_code, PriceType::kPerMinute);
    if (slot.min_kind != "1") entry.fixed_minimum = SlotMinimum(slot, [] { return std::string(); });
    modes.push_back(std::move(entry));
    return modes[current];
  }

  const SlotRow* FirstRow(const std::string& mode_code) { return Mode(mode_code).first_row; }

  // The minimum a minute- or flat-priced piece of the mode adds.
  double Minimum(const std::string& mode_code) {
    const ModeSlot& mode = Mode(mode_code);
    if (mode.fixed_minimum) return *mode.fixed_minimum;
    return PieceMinimum(gateway, RecordOrEmpty(mode.first_row), mode_code);
  }
};

// The fee of a minute-priced piece from `start` to `end` (texts as MomentText
// writes them, or texts that it writes so): none when the piece has no start
// or end, which ends the whole call with -1.
std::optional<double> MinuteFeeOfPiece(PieceContext& context, const std::string& mode_code,
                                       const std::string& start, const std::string& end,
                                       const WrittenEnds& written) {
  if (start.empty() || end.empty()) return std::nullopt;
  // An end written with the time "24:00:00" is the next day's midnight.
  const std::optional<Moment> start_at = written.start ? written.start : PieceMoment(start);
  const std::optional<Moment> end_at = written.end ? written.end : PieceMoment(end);
  if (start_at && end_at) {
    const std::optional<double> fee = context.minutes.Fee(mode_code, *start_at, *end_at);
    if (!fee) {
      RaiseError(kErrInvalidCall, "minute fee range too long: " + StayMoment(MomentText(start)) + " to " +
                                      StayMoment(MomentText(end)));
    }
    return fee;
  }
  // A text that is no moment fails as the minute fee names it.
  double fee = 0;
  std::string fashion;
  ReckonMinuteFee(mode_code, StayMoment(MomentText(start)), StayMoment(MomentText(end)), fee, fashion);
  return fee;
}

// Prices one piece of `mode_code` from `start` to `end` into `fee`; the texts
// may be given as MomentText writes them or as texts that it writes so
// (written when a price needs them), and `written` holds what
// ReadWrittenMoment read of them where that is known. False when a minute-
// or tier-priced piece has no start or end, which ends the whole call with -1.
bool PricePiece(PieceContext& context, const std::string& mode_code, const std::string& start,
                const std::string& end, std::optional<double>& fee, double& min_sum,
                const WrittenEnds& written = {}) {
  const CallReads& reads = context.reads;
  const SlotRow* first = context.FirstRow(mode_code);
  const SlotPriceRecord& slot = RecordOrEmpty(first);
  const PriceType price_type = context.Mode(mode_code).price_type;

  if (price_type == PriceType::kPerMinute) {
    fee = MinuteFeeOfPiece(context, mode_code, start, end, written);
    if (!fee) return false;
    min_sum = CheckFinite(min_sum + context.Minimum(mode_code));
  } else if (price_type == PriceType::kFlat) {
    fee = FlatSlotPrice(reads, mode_code, MomentText(start));
    min_sum = CheckFinite(min_sum + context.Minimum(mode_code));
  } else if (price_type == PriceType::kPerBlock) {
    // An end at "24:00:00" is counted to the next day's midnight, as for
    // minute-priced pieces.
    const std::string stay_start = StayMoment(MomentText(start));
    const int64_t minutes = MinutesBetween(stay_start, StayMoment(MomentText(end)));
    const SlotRow* row = DaySlotRow(reads, mode_code, ToMoment(stay_start), true);
    if (row) {
      const SlotPriceRecord& day_slot = row->record;
      fee = BlockFee(LeadingNumber(day_slot.base_price), LeadingNumber(day_slot.min_minutes), minutes);
    }
  } else if (price_type == PriceType::kBlockTier) {
    const std::string stay_start = StayMoment(MomentText(start));
    const std::string stay_end = StayMoment(MomentText(end));
    if (stay_start.empty() || stay_end.empty()) return false;
    fee = TierFee(LeadingNumber(slot.base_price), LeadingNumber(slot.min_amount), LeadingNumber(slot.min_minutes),
                  MinutesBetween(stay_start, stay_end));
  }
  return true;
}

[[noreturn]] void RaiseNoPrice(const std::string& mode_code, const std::string& start, const std::string& end) {
  RaiseError(kErrInvalidCall, "no price for mode " + mode_code + " from " + start + " to " + end);
}

// The fee of a tier-priced segment ("基价类型" "9"), cut by the
// validity windows of its room type's modes of 计算方式 '0' and '2': of the
// alternative pieces of a period the cheapest counts. False as PricePiece.
bool AddTierSegmentFee(PieceContext& context, const TaggedSegment& segment, double& room_fee, double& min_sum) {
  const std::string& start = segment.start;
  const std::string& end = segment.end;
  // The windows are placed around the segment's start only: a day or more
  // would leave part of it unpriced.
  CheckSegmentPeriod(StayMoment(start), StayMoment(end));
  TaggedPieces split = SplitByModeWindows(context.reads, segment.mode_code, start, end, {"0", "2"});
  std::vector<PricedPiece> pieces;
  for (TaggedSegment& piece : split.pieces) {
    pieces.push_back({piece.tag, std::nullopt, piece.mode_code, std::move(piece.start), std::move(piece.end)});
  }
  for (PricedPiece& piece : pieces) {
    if (!PricePiece(context, piece.mode_code, piece.start, piece.end, piece.fee, min_sum)) return false;
  }
  for (const std::string& tag : split.tags) {
    std::optional<double> amount;
    for (const PricedPiece& piece : pieces) {
      if (piece.tag != tag) continue;
      if (!piece.fee) RaiseNoPrice(piece.mode_code, piece.start, piece.end);
      if (!amount || *piece.fee < *amount) amount = piece.fee;
    }
    room_fee = CheckFinite(room_fee + context.Round(amount.value_or(0)));
  }
  return true;
}

}  // namespace

int16_t SumSegmentRoomFee(const std::string& batch_code, const std::string& buy_code, const std::string& now_time,
                          const std::string& preset_time, double& room_fee, double& min_sum, int16_t seg_mode,
                          const CollectionRef& segments, int16_t reckoning_type) {
  room_fee = 0;
  const SegmentsToPrice list(batch_code, buy_code, now_time, preset_time, seg_mode, segments, reckoning_type);
  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;

  const std::shared_ptr<const CallReads> reads = ReadsOfCall(gateway);
  static const std::string& kNoFashion = NeverDestroyed<const std::string>();
  PieceContext context{gateway, *reads, MinuteFeeReckoner(gateway, *reads, kNoFashion), std::nullopt, {}, 0};
  for (int i = 0; i < list.Count(); ++i) {
    const TaggedSegment& segment = list.At(i);
    if (context.Mode(segment.mode_code).price_type == PriceType::kBlockTier) {
      if (!AddTierSegmentFee(context, segment, room_fee, min_sum)) return -1;
      continue;
    }
    // Any other mode prices the segment itself as the one piece "K1".
    std::optional<double> fee;
    const WrittenEnds written = list.WrittenAt(i, segment);
    if (!PricePiece(context, segment.mode_code, segment.start, segment.end, fee, min_sum, written)) return -1;
    if (!fee) RaiseNoPrice(segment.mode_code, MomentText(segment.start), MomentText(segment.end));
    room_fee = CheckFinite(room_fee + context.Round(*fee));
  }
  return 0;
}

}  // namespace rovenna
