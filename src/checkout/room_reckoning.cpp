#include "checkout/room_reckoning.h"

#include <initializer_list>
#include <numeric>
#include <utility>
#include <vector>

#include "checkout/discount_stages.h"
#include "checkout/get_consume_items.h"
#include "common/eval_formula.h"
#include "common/sum_column.h"
#include "common/thread_state.h"
#include "fees/bill_segments.h"
#include "fees/get_bill_min_consume.h"
#include "fees/get_bill_room_fee.h"
#include "platform/kind_of_value.h"
#include "platform/moment.h"
#include "platform/named_error.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// The figure of a named formula: the number its result starts with (0 when
// the formula leaves the result empty). Each evaluation gets its own
// variables, so what the engine adds to them goes nowhere.
double Formula(const std::string& name, std::initializer_list<std::pair<std::string, Value>> variables) {
  DictionaryRef vars = Dictionary::New(variables);
  std::string result;
  EvalFormula(name, vars, result);
  return LeadingNumber(result);
}

// "酒水服务费" or "房间服务费" of the room's first row in "消费位置明细表", as a
// ratio (the stored rate; 0 without a row). Both rates come from one read.
double ServiceFeeRatio(const std::string& column, const std::string& room_code) {
  const GatewayRef held = ThreadGateway();
  return FirstRowNumber(*held,
                        {held->Dialect().SelectFirstRow("酒水服务费*100 AS 酒水服务费, 房间服务费*100 AS 房间服务费 "
                                                        "FROM 消费位置明细表 WHERE 房间编号 = ?"),
                         {Value(room_code)}},
                        column) /
         100;
}

// The condition's moment, as the fee algorithms take it ("" when the host
// gave none).
std::string ConditionMoment(Dictionary& condition, const std::string& key) {
  return HostMomentText(key, KeyText(condition, key), kSlashMomentPattern);
}

// "酒水金额" summed over the rows whose `flag_column` is `flag` (or empty);
// every row without a flag column.
double SumDrinks(ColumnSums& rows, const std::string& flag_column = "", const std::string& flag = "") {
  return rows.Sum(flag_column, flag, "In");
}

}  // namespace

int16_t RoomReckoning(const std::string& batch_code, const std::string& buy_code,
                      const std::string& room_code, DictionaryRef condition, DictionaryRef& out_coll,
                      int16_t& reckoning_type, const FavourSource& favours) {

  if (!condition) RaiseNamedError(kErrObjectNotSet, "RoomReckoning needs the dictionary Condition");
  // The member prices go with this visit: later calls on it price as it
  // was settled, calls on another visit as a non-member.
  ThreadState& thread = CurrentThread();
  thread.member_pricing_flag = NumberText(LeadingNumber(KeyText(*condition, "是否会员消费")) + 0.0);
  thread.member_pricing_visit = batch_code;

  auto add = [&out_coll](const std::string& name, Value value) {
    if (!out_coll) RaiseNamedError(kErrObjectNotSet, "RoomReckoning needs the dictionary OutColl");
    AddFigure(*out_coll, name, std::move(value));
  };

  // Both moments are read before anything is worked out: one that is given
  // and does not read fails the call whichever algorithm would use it.
  const std::string now_time = ConditionMoment(*condition, "现在时间");
  const std::string preset_time = ConditionMoment(*condition, "预置时间");

  // Room fee and minimum consumption by the venue's algorithms.
  double room_fee = 0;
  // A room fee that could not be priced to its end is no figure to settle a
  // bill with: the checkout fails rather than charge part of the stay.
  if (GetBillRoomFee(batch_code, buy_code, room_code, now_time, preset_time, room_fee,
                     std::to_string(reckoning_type)) != 0) {
    RaiseError(kErrInvalidCall, "the room fee of bill " + buy_code +
                                    " cannot be priced: a charge segment has no start or end (is \"现在时间\" given?)");
  }
  add("房间费应收", Value(room_fee));
  add("欢唱费", Value(0.0));

  double min_consume = 0;
  GetBillMinConsume(batch_code, buy_code, room_code, now_time, preset_time, min_consume, reckoning_type);
  add("最低消费", Value(min_consume));

  // The bill's items: all of them, and the items sold.
  // Only the columns the sums read: an item row has many.
  const RowSetRef all_items = ConsumeItemSet(batch_code, buy_code, "", {"消费类型", "酒水金额", "是否最低消费", "是否打折"});
  std::vector<size_t> every_item(all_items->RowCount());
  std::iota(every_item.begin(), every_item.end(), size_t{0});
  ColumnSums all_drinks(all_items, std::move(every_item), "酒水金额");
  ColumnSums sale_drinks(all_items, ItemsSoldIn(*all_items), "酒水金额");

  add("赠送", Value(SumDrinks(all_drinks, "消费类型", "1")));
  add("零点", Value(SumDrinks(all_drinks, "消费类型", "0")));
  add("退换", Value(SumDrinks(all_drinks, "消费类型", "2")));
  add("退赠", Value(SumDrinks(all_drinks, "消费类型", "3")));

  double drinks = SumDrinks(sale_drinks);
  add("酒水费应收", Value(drinks));
  drinks = Formula("酒水费应收", {{"酒水费应收", Value(drinks)}, {"最低消费", Value(min_consume)}});
  out_coll->Set("酒水费应收", Value(drinks));

  const double inside = SumDrinks(sale_drinks, "是否最低消费", "1");
  add("最低消费内", Value(inside));
  const double outside = SumDrinks(sale_drinks, "是否最低消费", "0");
  add("最低消费外", Value(outside));
  add("补齐消费", Value(Formula("补齐消费", {{"最低消费", Value(min_consume)}, {"最低消费内", Value(inside)}})));

  add("允许打折酒水", Value(SumDrinks(sale_drinks, "是否打折", "1")));
  const double outside_discount = SumDrinks(sale_drinks, "是否打折", "0");
  add("禁止打折酒水", Value(outside_discount));
  // The service fee follows the same flag as the minimum.
  const double with_service = inside;
  add("收服务费酒水", Value(with_service));
  add("免服务费酒水", Value(outside));

  // Service fees and their rounding.
  const double drinks_ratio = ServiceFeeRatio("酒水服务费", room_code);
  const double drinks_service = Formula("酒水服务费", {{"最低消费内", Value(inside)},
                                                       {"最低消费", Value(min_consume)},
                                                       {"收服务费酒水", Value(with_service)},
                                                       {"酒水服务费比例", Value(drinks_ratio)}});
  add("酒水服务费", Value(drinks_service));
  const double room_ratio = ServiceFeeRatio("房间服务费", room_code);
  const double room_service =
      Formula("房间服务费", {{"房间费应收", Value(room_fee)}, {"房间服务费比例", Value(room_ratio)}});
  add("房间服务费", Value(room_service));

  double rounding_sum = 0;
  const double service = CheckFinite(drinks_service + room_service);
  const double service_rounded = RoundBySwitch("服务费应收抹零", service);
  rounding_sum = CheckFinite(rounding_sum + CheckFinite(service - service_rounded));
  add("服务费应收", Value(service_rounded));

  // Discount and voucher stages of room and drinks, the total receivable,
  // then the total's stages.
  DiscountStages stages(CheckoutRoad::kStay, batch_code, out_coll, nullptr, favours);
  rounding_sum = CheckFinite(rounding_sum + stages.RoomGroup());
  rounding_sum = CheckFinite(rounding_sum + stages.DrinksGroup());

  add("应收总额", Value(Formula("应收算法", {{"最低消费内", Value(inside)},
                                             {"最低消费", Value(min_consume)},
                                             {"酒水费应收", Value(drinks)},
                                             {"房间费应收", Value(room_fee)},
                                             {"最低消费外", Value(outside)},
                                             {"服务费应收", Value(service_rounded)},
                                             {"禁止打折酒水", Value(outside_discount)},
                                             {"酒水折扣", Value(1.0)},
                                             {"房费折扣", Value(1.0)}})));
  rounding_sum = CheckFinite(rounding_sum + stages.TotalGroup());
  stages.EmployeeCardStages();
  stages.SingleRecordStages();

  // Payments, rounding and the amount to collect.
  double paid = 0;
  CollectionRef no_rows;
  GetPayments(batch_code, buy_code, no_rows, paid);
  add("预付金额", Value(paid));
  add("抹零", Value(RoundHalfEven(rounding_sum, 4)));
  const double after_discounts = ReadNumber(out_coll->Item("折后总额"));
  add("实收总额",
      Value(Formula("实收算法", {{"折后总额", Value(after_discounts)}, {"预付金额", Value(paid)}})));
  add("全额折扣", Value(int16_t{1}));
  add("全额折扣额", Value(int16_t{0}));
  return 0;
}

}  // namespace rovenna
