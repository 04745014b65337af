#include "fees/sum_segment_min_consume.h"

#include <optional>
#include <utility>
#include <vector>

#include "common/call_reads.h"
#include "common/round_money.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "fees/bill_segments.h"
#include "modes/split_segments_by_fashion.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// The minimum of one piece under `mode_code` for the bill: its mode's first
// slot row, per head of the bill's rows under that mode.
double PieceMinimum(DatabaseGateway& gateway, const std::string& mode_code, const std::string& batch_code,
                    const std::string& buy_code) {
  return SlotMinimum(gateway, FirstSlotRecord(*ReadsOfCall(gateway), mode_code),
                     Statement{"SELECT 人数 FROM 消费计费明细表 WHERE 模式编号 = ? AND 批次号 = ? AND 买单号 = ?",
                               {Value(mode_code), Value(batch_code), Value(buy_code)}});
}

}  // namespace

int16_t SumSegmentMinConsume(const std::string& batch_code, const std::string& buy_code, const std::string&,
                             const std::string& now_time, const std::string& preset_time, double& room_fee,
                             double& min_sum, int16_t seg_mode, CollectionRef& segments, int16_t reckoning_type) {
  room_fee = 0;
  const CollectionRef list =
      SegmentsToPrice(batch_code, buy_code, now_time, preset_time, seg_mode, segments, reckoning_type);
  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;

  CollectionRef pieces = Collection::New();
  CollectionRef tags = Collection::New();
  SplitSegmentsByFashion(list, pieces, tags, "0");

  std::vector<std::pair<std::string, double>> minimums;  // tag, minimum
  for (int i = 1; i <= pieces->Count(); ++i) {
    const Value& piece = pieces->Item(i);
    minimums.emplace_back(piece.Item("标识").ToText(),
                          PieceMinimum(gateway, piece.Item("模式编号").ToText(), batch_code, buy_code));
  }
  // Of the alternative pieces of a period the largest minimum counts.
  for (int t = 1; t <= tags->Count(); ++t) {
    const std::string tag = tags->Item(t).ToText();
    std::optional<double> amount;
    for (const auto& [piece_tag, minimum] : minimums) {
      if (piece_tag == tag && (!amount || minimum > *amount)) amount = minimum;
    }
    min_sum = CheckFinite(min_sum + RoundMoney(amount.value_or(0)));
  }
  return 0;
}

}  // namespace rovenna
