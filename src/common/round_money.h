// Money rounding ("抹零") by the parameters "抹零方式" and "抹零位数".
#pragma once

namespace rovenna {

// Rounds `amount` to the unit of "抹零位数" ("TenYuan", "Yuan", "Jiao") in
// the direction of "抹零方式" ("Down", "Round" halves up, "Up"); "Fen" keeps
// two decimals whatever the direction. A venue without (valid) rounding
// settings gets the amount unchanged. Reads both parameters at every call.
double RoundMoney(double amount);

}  // namespace rovenna
