// Money rounding ("抹零") by the parameters "抹零方式" and "抹零位数".
#pragma once

#include <string>

namespace rovenna {

// The two rounding parameters as read: "抹零方式" and "抹零位数".
struct MoneyRounding {
  std::string direction;
  std::string unit;
};

// Reads both parameters (GetParameter, condition type 0).
MoneyRounding ReadMoneyRounding();

// Rounds `amount` to the unit of "抹零位数" ("TenYuan", "Yuan", "Jiao") in
// the direction of "抹零方式" ("Down", "Round" halves up, "Up"); "Fen" keeps
// two decimals whatever the direction. A venue without (valid) rounding
// settings gets the amount unchanged. Reads both parameters at every call.
double RoundMoney(double amount);
// The same by parameters already read: for a walk that rounds many amounts
// of one call.
double RoundMoney(double amount, const MoneyRounding& rounding);

}  // namespace rovenna
