/*
 * Sums the minimum consumption of a bill's segments. Each segment goes one at a time into a
 * FashionSplit, which returns tagged pieces and the list of tags. Each piece's minimum comes from
 * its mode's first slot record. For each tag the largest minimum is rounded and added to min_sum.
 * SumSegmentMinConsume builds the segment list for this and clears the room fee, which it never
 * computes.
 */
#include "fees/sum_segment_min_consume.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/call_reads.h"
#include "common/round_money.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "modes/split_segments_by_fashion.h"
#include "platform/never_destroyed.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// The minimum of one piece under `mode_code` for the bill: its mode's first
// slot row, per head of the bill's first row under that mode.
double PieceMinimum(const CallReads& reads, const std::string& mode_code, const std::string& batch_code,
                    const std::string& buy_code) {
  // The head count is read lazily from the first of the bill's segment rows that has both this
  // mode and this buy code; it is empty when no row matches.
  return SlotMinimum(FirstSlotRecord(reads, mode_code), [&] {
    for (const SegmentRow& row : reads.SegmentRowsOf(batch_code)) {
      if (row.HasModeCode(mode_code) && row.HasBuyCode(buy_code)) {
        return std::string(row.heads);
      }
    }
    return std::string();
  });
}

}  // namespace

void AddSegmentMinimums(const std::string& batch_code, const std::string& buy_code, const SegmentsToPrice& segments,
                        double& min_sum) {
  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  // The timed 计算方式 code is kept in a static that is never destroyed, so the reference given to
  // FashionSplit outlives every call.
  static const std::string& kTimed = NeverDestroyed<const std::string>("0");
  FashionSplit cut(*reads, segments.Count(), kTimed);
  for (int i = 0; i < segments.Count(); ++i) {
    const TaggedSegment& segment = segments.At(i);
    cut.Add(segment, segments.WrittenAt(i, segment));
  }
  // Finish consumes the splitter, so `cut` must not be used after this line.
  const FashionPieces split = std::move(cut).Finish();

  // The tag pointers stay valid because `split` is not changed while `minimums` is in use.
  std::vector<std::pair<const std::string*, double>> minimums;  // tag, minimum
  minimums.reserve(split.pieces.size());
  for (const FashionPiece& piece : split.pieces) {
    minimums.emplace_back(&piece.tag, PieceMinimum(*reads, piece.mode_code, batch_code, buy_code));
  }
  // Of the alternative pieces of a period the largest minimum counts.
  for (const std::string& tag : split.tags) {
    std::optional<double> amount;
    for (const auto& [piece_tag, minimum] : minimums) {
      // The comparison is strict, so among equal minimums the first one counts. For example,
      // minimums 30 and 50 under one tag give 50.
      if (*piece_tag == tag && (!amount || minimum > *amount)) amount = minimum;
    }
    // Each period is rounded before it is summed, and a tag without pieces adds 0.
    min_sum = CheckFinite(min_sum + RoundMoney(amount.value_or(0)));
  }
}

int16_t SumSegmentMinConsume(const std::string& batch_code, const std::string& buy_code,
                             const std::string& now_time, const std::string& preset_time, double& room_fee,
                             double& min_sum, int16_t seg_mode, const CollectionRef& segments,
                             int16_t reckoning_type) {
  // Only min_sum accumulates; the room fee is set to zero.
  room_fee = 0;
  AddSegmentMinimums(batch_code, buy_code,
                     SegmentsToPrice(batch_code, buy_code, now_time, preset_time, seg_mode, segments, reckoning_type),
                     min_sum);
  return 0;
}

}  // namespace rovenna
