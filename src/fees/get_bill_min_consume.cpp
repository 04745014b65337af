/*
 * Works out a bill's minimum consumption by the algorithm that the parameter "最低消费算法" selects,
 * writing it to `min_consume` while the function itself returns 0. Most algorithms read 当前最低消费
 * from the bill's movements in 消费位置明细表: the movement of the opening room, an SQL aggregate over
 * all the bill's movements, or the movement used longest. The per-segment algorithm instead cuts
 * the bill's charge segments to the stay window and sums their minimums. Only that road passes
 * `reckoning_type` on to GetStayWindow.
 */
#include "fees/get_bill_min_consume.h"

#include <memory>
#include <string_view>
#include <vector>

#include "common/billing_codes.h"
#include "common/call_reads.h"
#include "common/get_parameter.h"
#include "common/longest_use_minimum.h"
#include "common/stay_window.h"
#include "common/thread_state.h"
#include "fees/get_stay_window.h"
#include "fees/load_charge_segments.h"
#include "fees/sum_segment_min_consume.h"
#include "platform/moment.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// `columns` of the movements of the bill in the room in which it was opened.
Statement OpeningRoomStatement(const char* columns, const std::string& batch_code, const std::string& buy_code) {
  // The bound values follow the placeholders: buy code, then batch code, then the four operation
  // types, then "1" for 是否首次开房.
  return {std::string("SELECT ") + columns +
              " FROM 消费位置明细表 WHERE 买单号 = ? AND 批次号 = ? AND 操作类型 IN (?, ?, ?, ?)"
              " AND 是否首次开房 = ?",
          {Value(buy_code), Value(batch_code), Value("开房"), Value("转出"), Value("并出"), Value("续单"), Value("1")}};
}

// "最低消费" of the first row the statement returns, read as a number; 0
// when there is none.
double FirstMinimum(DatabaseGateway& gateway, const Statement& statement) {
  // FirstRowNumber gives 0 when the statement returns no row, so a bill with no matching movement
  // has a minimum of 0.
  return FirstRowNumber(gateway, statement, "最低消费");
}

// The minimum of the room in which the bill was opened.
double OpeningRoomMinimum(DatabaseGateway& gateway, const std::string& batch_code, const std::string& buy_code) {
  return FirstMinimum(gateway, OpeningRoomStatement("当前最低消费 AS 最低消费", batch_code, buy_code));
}

// `aggregate` is spliced into the SQL as text. Callers pass only "max", "sum", "avg" or "min",
// each applied to 当前最低消费 over every movement of the bill.
double AggregateMinimum(DatabaseGateway& gateway, const char* aggregate, const std::string& batch_code,
                        const std::string& buy_code) {
  return FirstMinimum(gateway, Statement{std::string("SELECT ") + aggregate +
                                             "(当前最低消费) AS 最低消费 FROM 消费位置明细表"
                                             " WHERE 买单号 = ? AND 批次号 = ?",
                                         {Value(buy_code), Value(batch_code)}});
}

// The minimum of the bill's movement used longest: one still occupied
// (出房时间 '') counts up to the component's clock, one that was left from
// 进房时间 to 出房时间.
double LongestMovementMinimum(DatabaseGateway& gateway, const std::string& batch_code, const std::string& buy_code) {
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(gateway);
  std::vector<StoredStay> stays;
  for (const MovementRow& movement : reads->MovementsOf(batch_code, buy_code)) {
    // Each movement keeps its null flags beside its texts, so LongestUseMinimum can tell a NULL
    // time from an empty one. With kEmptyEnd, an empty 出房时间 counts as still occupied.
    stays.push_back({movement.minimum, movement.entered, movement.left, movement.entered_null, movement.left_null});
  }
  return LeadingNumber(LongestUseMinimum(stays, OngoingStay::kEmptyEnd, {"进房时间", "出房时间"}, batch_code));
}

// The minimum worked out afresh from the bill's charge segments, cut to the
// stay window of this bill and room.
double SegmentMinimum(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                      const std::string& now_time, const std::string& preset_time, int16_t& reckoning_type) {
  // The preset time is rewritten once in the slash pattern, and that form is used both for the
  // window query and for the StayWindow built from it.
  const std::string preset = FormatMoment(std::string_view(preset_time), kSlashMomentPattern);
  std::string win_start;
  std::string win_end;
  GetStayWindow(batch_code, buy_code, room_code, now_time, preset, win_start, win_end, reckoning_type);
  const StayWindow window{win_start, win_end, preset, now_time};

  const GatewayRef held = ThreadGateway();
  // With no segment row on the bill the result is 0, and ChargeSegmentsOf is never called.
  if (CountBillSegmentRows(*ReadsOfCall(*held), batch_code, buy_code) == 0) return 0;
  double min_sum = 0;
  // AddSegmentMinimums adds onto `min_sum`, which starts at 0, so the result is the sum over the
  // cut segments alone.
  AddSegmentMinimums(batch_code, buy_code,
                     SegmentsToPrice(ChargeSegmentsOf(batch_code, buy_code, window, reckoning_type)), min_sum);
  return min_sum;
}

}  // namespace

double GetBillMinConsume(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                         const std::string& now_time, const std::string& preset_time, double& min_consume,
                         int16_t& reckoning_type) {
  const MinimumAlgorithm algorithm = MinimumAlgorithmOfNumber(GetParameter("最低消费算法", 0));
  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;

  // Cleared first, so every branch sets the value from scratch, whatever the caller passed in.
  min_consume = 0;
  if (algorithm == MinimumAlgorithm::kOpeningMinimum) {
    min_consume = OpeningRoomMinimum(gateway, batch_code, buy_code);
  } else if (algorithm == MinimumAlgorithm::kMaxSegmentMinimum) {
    min_consume = AggregateMinimum(gateway, "max", batch_code, buy_code);
  } else if (algorithm == MinimumAlgorithm::kSumSegmentMinimums) {
    min_consume = AggregateMinimum(gateway, "sum", batch_code, buy_code);
  } else if (algorithm == MinimumAlgorithm::kAvgSegmentMinimum) {
    min_consume = AggregateMinimum(gateway, "avg", batch_code, buy_code);
  } else if (algorithm == MinimumAlgorithm::kMinSegmentMinimum) {
    min_consume = AggregateMinimum(gateway, "min", batch_code, buy_code);
  } else if (algorithm == MinimumAlgorithm::kLongestUseMinimum) {
    min_consume = LongestMovementMinimum(gateway, batch_code, buy_code);
  } else if (algorithm == MinimumAlgorithm::kPerGuestMinimum) {
    const double minimum = OpeningRoomMinimum(gateway, batch_code, buy_code);
    std::string guests;
    QueryValueOnce(gateway, OpeningRoomStatement("进场人数", batch_code, buy_code), guests);
    // Example: 进场人数 "4" with an opening minimum of 200 gives 800. CheckFinite rejects a product
    // that is not finite.
    min_consume = CheckFinite(LeadingNumber(guests) * minimum);
  } else if (algorithm == MinimumAlgorithm::kBySegment) {
    min_consume = SegmentMinimum(batch_code, buy_code, room_code, now_time, preset_time, reckoning_type);
  } else {
    // Any other algorithm number reads the minimum of the bill's movement in the given room.
    min_consume = FirstMinimum(
        gateway, Statement{"SELECT 当前最低消费 AS 最低消费 FROM 消费位置明细表"
                           " WHERE 房间编号 = ? AND 批次号 = ? AND 买单号 = ?",
                           {Value(room_code), Value(batch_code), Value(buy_code)}});
  }
  // The result is carried only by `min_consume`; the return value is 0 on every path that returns.
  return 0;
}

}  // namespace rovenna
