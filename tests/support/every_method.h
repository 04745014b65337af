// Every method of BusinessLogic with arguments that reach the demo venue's
// open bill in B01 (Monday 2026-12-14 at 20:00), for tests that call each.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rovenna/business_logic.h"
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

// What a call of `method` answered: its result and LastFailure, or the
// error that ended it ("answered 0 []", "error 13: ...").
std::string MethodOutcome(BusinessLogic& logic, const MethodCase& method);

// The kinds of function list a host runs on the demo's open visit in B01.
enum class ListKind {
  kVisit,       // the visit as it stands: a screen, a bill query, a cut
  kOpening,     // opening the free room B02
  kContinuing,  // continuing the bill in B01
  kMove,        // moving the party to B02, changing rooms, extending the stay
  kPlan,        // re-planning the stay from a segment of the host's
};

// The moments a list of the demo's visit is asked about, at 20:00 of its
// day, by key ("消费模式.开始时间": the start of the plan's segment).
std::map<std::string, std::string> DemoListMoments();

// What the host gives a list of `kind` named `name` ("功能名称": a list of
// "功能函数调用表", or a function code run as one) about the demo's open
// visit: each moment from `moments`, every other input as the list needs it.
DictionaryRef ListCondition(const std::string& name, ListKind kind,
                            const std::map<std::string, std::string>& moments = DemoListMoments());

}  // namespace rovenna::testing
