#include "checkout/room_reck_b.h"

#include <vector>

#include "checkout/discount_stages.h"
#include "common/eval_formula.h"
#include "common/get_parameter.h"
#include "common/thread_state.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// The amounts of the host's conditions copied to the figures.
constexpr const char* kGivenAmounts[] = {"折让金额", "其它费用", "代收金额"};

}  // namespace

int16_t RoomReckB(const std::string& batch_code, const std::string& /*buy_code*/,
                  DictionaryRef condition_dic, DictionaryRef& out_coll, const FavourSource& favours) {
  // Every number the host gives is read here, once, so that one that is no
  // number fails the call with the figures and the database as they were.
  const GivenNumbers given(out_coll, condition_dic);

  // The room service fee contributes only its rounding difference. The host
  // names no room, so the rate is that of the rows without a room code: as
  // a rule there is none, the fee is 0 and nothing is added.
  double rounding_sum = 0;
  const double rate =
      LeadingNumber(GetParameter("房间服务费*100", 3, "FROM 消费位置明细表 WHERE 房间编号 = ?", {Value("")}));
  const double room_fee = given.Figure("房间费应收");
  const double service_fee = CheckFinite(CheckFinite(room_fee * rate) / 100);
  rounding_sum = CheckFinite(rounding_sum + CheckFinite(service_fee - RoundBySwitch("服务费应收抹零", service_fee)));

  std::vector<Statement> nothing;
  ExecuteStatementList(*ThreadGateway(), nothing);

  DiscountStages stages(CheckoutRoad::kGivenFigures, batch_code, out_coll, &given, favours);
  rounding_sum = CheckFinite(rounding_sum + stages.RoomGroup());
  rounding_sum = CheckFinite(rounding_sum + stages.DrinksGroup());
  rounding_sum = CheckFinite(rounding_sum + stages.TotalGroup());

  out_coll->Set("员工折扣", Value(given.Condition("员工折扣")));
  for (const char* name : kGivenAmounts) out_coll->Set(name, Value(given.Condition(name)));
  out_coll->Set("抹零", Value(RoundHalfEven(rounding_sum, 4)));

  DictionaryRef vars = Dictionary::New();
  vars->Add("折后总额", Value(ReadNumber(out_coll->Item("折后总额"))));
  vars->Add("预付金额", Value(given.Figure("预付金额")));
  std::string result;
  EvalFormula("实收算法", vars, result);
  out_coll->Set("实收总额", Value(LeadingNumber(result)));
  return 0;
}

}  // namespace rovenna
