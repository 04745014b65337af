#include "common/round_money.h"

#include <cmath>
#include <string>

#include "common/get_parameter.h"
#include "platform/text_rules.h"

namespace rovenna {

MoneyRounding ReadMoneyRounding() { return {GetParameter("抹零方式", 0), GetParameter("抹零位数", 0)}; }

double RoundMoney(double amount) { return RoundMoney(amount, ReadMoneyRounding()); }

double RoundMoney(double amount, const MoneyRounding& rounding) {
  const std::string& direction = rounding.direction;
  const std::string& unit = rounding.unit;

  if (unit == "Fen") return StrictNumber(FormatNumber(amount, kShortAmountPattern));

  // `scaled` is the amount in units; `unscale` turns units back into money.
  // A venue that has not configured rounding (or configured a direction or
  // unit this component does not know) keeps its amounts as they are.
  auto round_units = [&](double scaled, auto unscale) -> double {
    scaled = CheckFinite(scaled);
    const double whole = std::floor(scaled);
    if (direction == "Down") return CheckFinite(unscale(whole));
    if (direction == "Round") return CheckFinite(unscale(std::floor(scaled + 0.5)));
    if (direction == "Up") return scaled == whole ? amount : CheckFinite(unscale(whole + 1));
    return amount;
  };
  if (unit == "TenYuan") return round_units(amount / 10, [](double units) { return units * 10; });
  if (unit == "Yuan") return round_units(amount, [](double units) { return units; });
  if (unit == "Jiao") return round_units(amount * 10, [](double units) { return units / 10; });
  return amount;
}

}  // namespace rovenna
