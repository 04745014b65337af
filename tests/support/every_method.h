// Every method of BusinessLogic with arguments that reach the demo venue's
// open bill in B01 (Monday 2026-12-14 at 20:00), for tests that call each.
#pragma once

#include <functional>
#include <vector>

#include "rovenna/value.h"

namespace rovenna::testing {

struct MethodCase {
  const char* name;
  std::function<std::vector<Value>()> args;
  // The methods whose own failure handling answers -1.
  bool answers_minus_one;
};

// Every method, in interface order.
std::vector<MethodCase> Methods();

}  // namespace rovenna::testing
