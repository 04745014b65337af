#include "fees/reckon_segment_fee.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/billing_codes.h"
#include "common/call_reads.h"
#include "common/fee_record.h"
#include "common/get_parameter.h"
#include "common/round_money.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/tagged_segment.h"
#include "common/thread_state.h"
#include "fees/get_stay_window.h"
#include "fees/reckon_auto_mode_fee.h"
#include "fees/reckon_block_fee.h"
#include "fees/reckon_minute_fee.h"
#include "modes/split_by_mode_windows.h"
#include "platform/moment.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// One piece of the segment with its fee, when it could be priced: an
// alternative for the period its tag names.
struct Candidate {
  std::optional<double> fee;
  std::string tag;
  std::string start;
  std::string end;
  std::string mode;
};

// Prices every piece into `candidates`, in piece order; false when a piece
// under a minute or block price has an empty time, which ends the engine.
bool PricePieces(const CallReads& reads, const std::vector<TaggedSegment>& pieces,
                 std::vector<Candidate>& candidates) {
  for (const TaggedSegment& piece : pieces) {
    Candidate candidate{std::nullopt, piece.tag, piece.start, piece.end, piece.mode_code};
    const PriceType price_type = FirstSlotPriceType(reads, candidate.mode, PriceType::kOther);
    if (price_type == PriceType::kPerMinute) {
      // An end at "24:00:00" is priced to the next day's midnight.
      const std::string s = FormatMoment(std::string_view(candidate.start), kSlashMomentPattern);
      const std::string e = StayMoment(candidate.end);
      if (s.empty() || e.empty()) return false;
      double fee = 0;
      std::string fashion;
      ReckonMinuteFee(candidate.mode, s, e, fee, fashion);
      candidate.fee = fee;
    } else if (price_type == PriceType::kFlat) {
      candidate.fee = FlatSlotPrice(reads, candidate.mode, candidate.start);
    } else if (price_type == PriceType::kBlockTier) {
      candidate.fee = ReckonBlockFee(candidate.mode, candidate.start, candidate.end);
      if (!candidate.fee) return false;
    }
    candidates.push_back(std::move(candidate));
  }
  return true;
}

}  // namespace

void CheckSegmentPeriod(const std::string& start, const std::string& end) {
  if (IsMoment(start) && IsMoment(end) && MinutesBetween(start, end) >= kDayMinutes) {
    RaiseError(kErrInvalidCall, "the segment fee cannot price a period of a day or more: " + start + " to " + end);
  }
}

int16_t ReckonSegmentFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                         const FeeRecordSink& add) {
  if (MinutesBetween(ToMoment(start_time, "开始时间"), ToMoment(end_time, "结束时间")) >= kDayMinutes) return 0;
  if (IsAutoModeText(GetParameter("房费算法", 0))) return ReckonAutoModeFee(mode_code, start_time, end_time, add);

  const GatewayRef gateway_ref = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*gateway_ref);
  TaggedPieces split;
  if (TimedModePriceType(*reads, mode_code) == PriceType::kBlockTier) {
    // A mode that sells its own time in blocks prices the segment whole.
    split.pieces.push_back({MomentText(start_time), MomentText(end_time), mode_code, "K1"});
    split.tags.push_back("K1");
  } else {
    split = SplitByModeWindows(*reads, mode_code, start_time, end_time, {"0"});
  }

  std::vector<Candidate> candidates;
  if (!PricePieces(*reads, split.pieces, candidates)) return 0;

  // The alternatives of each tag, in tag order; every one must have a fee
  // before anything is appended.
  std::vector<std::vector<const Candidate*>> groups;
  for (const std::string& tag : split.tags) {
    std::vector<const Candidate*>& group = groups.emplace_back();
    for (const Candidate& candidate : candidates) {
      if (candidate.tag != tag) continue;
      if (!candidate.fee) {
        RaiseError(kErrInvalidCall, "the piece " + candidate.start + " to " + candidate.end + " under mode " +
                                        candidate.mode + " has no price");
      }
      group.push_back(&candidate);
    }
  }

  // Of each group the first member stays unless a later one costs less than
  // the rounded fee kept so far.
  for (const std::vector<const Candidate*>& group : groups) {
    const Candidate* chosen = nullptr;
    double chosen_fee = 0;
    for (const Candidate* member : group) {
      const double fee = *member->fee;
      if (chosen != nullptr && !(fee < chosen_fee)) continue;
      chosen = member;
      chosen_fee = RoundMoney(fee);
    }
    if (chosen == nullptr) continue;
    add({chosen->start, chosen->end, chosen->mode, Value(chosen_fee)});
  }
  return 0;
}

int16_t ReckonSegmentFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                         CollectionRef& result) {
  if (!result) return 0;
  return ReckonSegmentFee(mode_code, start_time, end_time, AppendingTo(result));
}

std::vector<FeeRecord> SegmentFeeRecords(const std::string& mode_code, const std::string& start_time,
                                         const std::string& end_time) {
  std::vector<FeeRecord> records;
  ReckonSegmentFee(mode_code, start_time, end_time, [&records](FeeRecord&& record) {
    records.push_back(std::move(record));
  });
  return records;
}

}  // namespace rovenna
