#include "fees/get_bill_room_fee.h"

#include "common/billing_codes.h"
#include "common/get_parameter.h"
#include "common/thread_state.h"
#include "fees/sum_auto_mode_room_fee.h"
#include "fees/sum_segment_room_fee.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// "房费" of the first row the statement returns, read as a number; 0 when
// there is none.
double FirstFee(DatabaseGateway& gateway, const Statement& statement) {
  return FirstRowNumber(gateway, statement, "房费");
}

// The stored fee of the charge number that `lookup` finds among the bill's
// room movements.
double StoredFeeOfMovement(DatabaseGateway& gateway, const Statement& lookup) {
  std::string charge_number;
  QueryValueOnce(gateway, lookup, charge_number);
  return FirstFee(gateway, Statement{"SELECT 房间费应收 AS 房费 FROM 消费计费明细表 WHERE 计费单号 = ?",
                                     {Value(charge_number)}});
}

// An aggregate of the bill's stored segment fees.
double AggregateFee(DatabaseGateway& gateway, const char* aggregate, const std::string& batch_code,
                    const std::string& buy_code) {
  return FirstFee(gateway, Statement{std::string("SELECT ") + aggregate +
                                         "(房间费应收) AS 房费 FROM 消费计费明细表 WHERE 批次号 = ? AND 买单号 = ?",
                                     {Value(batch_code), Value(buy_code)}});
}

}  // namespace

int16_t GetBillRoomFee(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                       const std::string& now_time, const std::string& preset_time, double& room_fee,
                       const std::string& reckoning_type) {
  const RoomFeeAlgorithm algorithm = RoomFeeAlgorithmOfNumber(GetParameter("房费算法", 0));
  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;

  if (algorithm == RoomFeeAlgorithm::kMovementFee) {
    room_fee = StoredFeeOfMovement(
        gateway, Statement{"SELECT 计费单号 FROM 消费位置明细表 WHERE 批次号 = ? AND 买单号 = ? AND 房间编号 = ?",
                           {Value(batch_code), Value(buy_code), Value(room_code)}});
  } else if (algorithm == RoomFeeAlgorithm::kFirstMovementFee) {
    room_fee = StoredFeeOfMovement(
        gateway, Statement{"SELECT 计费单号 FROM 消费位置明细表 WHERE 批次号 = ? AND 买单号 = ? AND 是否首次开房 = ?",
                           {Value(batch_code), Value(buy_code), Value("1")}});
  } else if (algorithm == RoomFeeAlgorithm::kMaxSegmentFee) {
    room_fee = AggregateFee(gateway, "max", batch_code, buy_code);
  } else if (algorithm == RoomFeeAlgorithm::kSumSegmentFees) {
    room_fee = AggregateFee(gateway, "sum", batch_code, buy_code);
  } else if (algorithm == RoomFeeAlgorithm::kAvgSegmentFee) {
    room_fee = AggregateFee(gateway, "avg", batch_code, buy_code);
  } else if (algorithm == RoomFeeAlgorithm::kMinSegmentFee) {
    room_fee = AggregateFee(gateway, "min", batch_code, buy_code);
  } else {
    // The computed algorithms gather the bill's segments themselves; the
    // minimum they add up on the way is not wanted here.
    const int16_t type = ToInt16(StrictNumber(reckoning_type), "argument", "ReckoningType", reckoning_type);
    double min_sum = 0;
    room_fee = 0;
    if (algorithm == RoomFeeAlgorithm::kAutoMode) {
      return SumAutoModeRoomFee(batch_code, buy_code, now_time, preset_time, room_fee, type);
    }
    // A segment that cannot be priced (-1) leaves the fee of the segments
    // before it; the status tells the caller that the fee is not whole.
    return SumSegmentRoomFee(batch_code, buy_code, now_time, preset_time, room_fee, min_sum, kSegModeFromBill,
                             nullptr, type);
  }
  return 0;
}

}  // namespace rovenna
