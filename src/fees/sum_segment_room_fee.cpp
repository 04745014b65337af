#include "fees/sum_segment_room_fee.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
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
#include "fees/load_charge_segments.h"
#include "fees/reckon_block_fee.h"
#include "fees/reckon_minute_fee.h"
#include "fees/reckon_segment_fee.h"
#include "modes/split_by_mode_windows.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// One priced piece: its tag and its fee (none when no price was found).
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

// Prices one piece into `piece.fee`; false when a minute- or tier-priced
// piece has no start or end, which ends the whole call with -1.
bool PricePiece(DatabaseGateway& gateway, const CallReads& reads, PricedPiece& piece, double& min_sum) {
  static const SlotPriceRecord kNoRow;
  const SlotRow* first = FirstSlotRow(reads, piece.mode_code);
  const SlotPriceRecord& slot = first ? first->record : kNoRow;
  const PriceType price_type = PriceTypeOfNumber(slot.price_type);

  if (price_type == PriceType::kPerMinute) {
    // An end written with the time "24:00:00" is the next day's midnight.
    const std::string start = StayMoment(piece.start);
    const std::string end = StayMoment(piece.end);
    if (start.empty() || end.empty()) return false;
    double fee = 0;
    std::string fashion;
    ReckonMinuteFee(piece.mode_code, start, end, fee, fashion);
    piece.fee = fee;
    min_sum = CheckFinite(min_sum + PieceMinimum(gateway, slot, piece.mode_code));
  } else if (price_type == PriceType::kFlat) {
    piece.fee = FlatSlotPrice(reads, piece.mode_code, piece.start);
    min_sum = CheckFinite(min_sum + PieceMinimum(gateway, slot, piece.mode_code));
  } else if (price_type == PriceType::kPerBlock) {
    // An end at "24:00:00" is counted to the next day's midnight, as for
    // minute-priced pieces.
    const std::string start = StayMoment(piece.start);
    const int64_t minutes = MinutesBetween(start, StayMoment(piece.end));
    const SlotRow* row = DaySlotRow(reads, piece.mode_code, ToMoment(start), true);
    if (row) {
      const SlotPriceRecord& day_slot = row->record;
      piece.fee = BlockFee(LeadingNumber(day_slot.base_price), LeadingNumber(day_slot.min_minutes), minutes);
    }
  } else if (price_type == PriceType::kBlockTier) {
    const std::string start = StayMoment(piece.start);
    const std::string end = StayMoment(piece.end);
    if (start.empty() || end.empty()) return false;
    piece.fee = TierFee(LeadingNumber(slot.base_price), LeadingNumber(slot.min_amount),
                        LeadingNumber(slot.min_minutes), MinutesBetween(start, end));
  }
  return true;
}

// The pieces of one segment: a tier-priced mode ("基价类型" exactly "9")
// is cut by the validity windows of its room type's modes of 计算方式 '0'
// and '2'; any other mode gives the segment itself as the one piece "K1".
void CutSegment(const CallReads& reads, const TaggedSegment& segment, std::vector<PricedPiece>& pieces,
                std::vector<std::string>& tags) {
  const std::string& mode_code = segment.mode_code;
  const std::string& start = segment.start;
  const std::string& end = segment.end;
  const SlotRow* first = FirstSlotRow(reads, mode_code);
  if (first == nullptr || PriceTypeOfText(first->record.price_type) != PriceType::kBlockTier) {
    pieces.push_back({"K1", std::nullopt, mode_code, MomentText(start), MomentText(end)});
    tags.push_back("K1");
    return;
  }
  // The windows are placed around the segment's start only: a day or more
  // would leave part of it unpriced.
  CheckSegmentPeriod(StayMoment(start), StayMoment(end));
  TaggedPieces split = SplitByModeWindows(reads, mode_code, start, end, {"0", "2"});
  for (TaggedSegment& piece : split.pieces) {
    pieces.push_back({piece.tag, std::nullopt, piece.mode_code, std::move(piece.start), std::move(piece.end)});
  }
  for (std::string& tag : split.tags) tags.push_back(std::move(tag));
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
  for (int i = 0; i < list.Count(); ++i) {
    std::vector<PricedPiece> pieces;
    std::vector<std::string> tags;
    CutSegment(*reads, list.At(i), pieces, tags);
    for (PricedPiece& piece : pieces) {
      if (!PricePiece(gateway, *reads, piece, min_sum)) return -1;
    }
    // Of the alternative pieces of a period the cheapest counts.
    for (const std::string& tag : tags) {
      std::optional<double> amount;
      for (const PricedPiece& piece : pieces) {
        if (piece.tag != tag) continue;
        if (!piece.fee) {
          RaiseError(kErrInvalidCall, "no price for mode " + piece.mode_code + " from " + piece.start + " to " +
                                          piece.end);
        }
        if (!amount || *piece.fee < *amount) amount = piece.fee;
      }
      room_fee = CheckFinite(room_fee + RoundMoney(amount.value_or(0)));
    }
  }
  return 0;
}

}  // namespace rovenna
