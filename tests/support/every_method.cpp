/*
 * Builds the argument lists with which tests call each BusinessLogic method on the demo venue, and
 * turns one such call into a line of text. Each case holds its arguments as a function, so each
 * call of args() builds new Values and dictionaries. MethodOutcome folds either a result or a
 * CallError into a single string. ListCondition builds the condition a host gives a function list,
 * taking its moments from a map. DemoListMoments is the default map, so a test can change one
 * moment and keep the rest.
 */
#include "support/every_method.h"

#include <string>

#include "rovenna/error.h"
#include <utility>

namespace rovenna::testing {
namespace {

// The moment the cases treat as now. DemoListMoments uses it as the start, the current time and
// the plan segment's start.
constexpr char kNow[] = "2026-12-14 20:00:00";

}  // namespace

std::vector<MethodCase> Methods() {
  // The argument lambdas below capture in_date by value ([=]), so they still work after Methods
  // returns.
  auto in_date = [](std::initializer_list<std::pair<std::string, Value>> items) {
    return Value(Dictionary::New(items));
  };
  // The third field is true here only for BakUpCharge and BakTableItem.
  return {
      {"GetRunModeOn", [] { return std::vector<Value>{Value(kNow), Value(Collection::New()), Value("B01")}; }, false},
      {"RoomReckB",
       [] {
         return std::vector<Value>{Value("P20261214001"), Value("M20261214001"),
                                   Value(Dictionary::New({{"现在时间", Value(kNow)}})), Value(Dictionary::New())};
       },
       false},
      {"ForMatCharge", [=] { return std::vector<Value>{in_date({{"房间编号", Value("B01")}, {"关房时间", Value(kNow)}})}; },
       false},
      {"BakUpCharge", [=] { return std::vector<Value>{in_date({{"房间编号", Value("B01")}, {"现在时间", Value(kNow)}})}; },
       true},
      {"ConsumeQuery", [=] { return std::vector<Value>{in_date({{"房间编号", Value("B01")}, {"现在时间", Value(kNow)}})}; },
       false},
      {"AccountRoom",
       [=] {
         return std::vector<Value>{in_date({{"开始时间", Value("2026-12-14 16:30:00")},
                                            {"结束时间", Value(kNow)},
                                            {"模式编号", Value("0201")}})};
       },
       false},
      {"BakTableItem",
       [] { return std::vector<Value>{Value("SELECT * FROM 房间表"), Value(""), Value("房间表"), Value("")}; }, true},
      {"RoomReckoning",
       [] {
         return std::vector<Value>{Value("P20261214001"), Value("M20261214001"), Value("B01"),
                                   Value(Dictionary::New({{"现在时间", Value(kNow)}})), Value(Dictionary::New())};
       },
       false},
      {"GetAllMode",
       [=] { return std::vector<Value>{in_date({{"房间编号", Value("B01")}, {"开始时间", Value(kNow)}}), Value(Collection::New())}; },
       false},
      {"GetAllModeByTime",
       [=] {
         return std::vector<Value>{
             in_date({{"开始时间", Value(kNow)}, {"结束时间", Value("2026-12-15 20:00:00")}}), Value(Collection::New())};
       },
       false},
      {"SmallReckon",
       [=] {
         return std::vector<Value>{in_date({{"模式编号", Value("0201")},
                                            {"开始时间", Value("2026-12-14 16:30:00")},
                                            {"结束时间", Value(kNow)}}),
                                   Value(Dictionary::New())};
       },
       false},
      {"SmallBillNew",
       [=] { return std::vector<Value>{in_date({{"批次号", Value("P20261214001")}}), Value(Dictionary::New())}; }, false},
      {"ChamberLain",
       [=] {
         return std::vector<Value>{Value("P20261214001"), Value("B01"), Value(""), in_date({{"功能名称", Value("账单查询")}})};
       },
       false},
  };
}

std::string MethodOutcome(BusinessLogic& logic, const MethodCase& method) {
  // The arguments are built anew for this call.
  std::vector<Value> args = method.args();
  try {
    const Value result = logic.Invoke(method.name, args);
    return "answered " + result.ToText() + " [" + LastFailure() + "]";
  } catch (const CallError& e) {
    // Only CallError is turned into text; any other exception reaches the test unchanged.
    return "error " + std::to_string(e.number()) + ": " + e.description();
  }
}

// Must hold every key ListCondition looks up for a kind. kMove reads five of these, and kPlan
// reads four, including "消费模式.开始时间".
std::map<std::string, std::string> DemoListMoments() {
  return {{"开始时间", kNow},
          {"结束时间", "2026-12-15 02:00:00"},
          {"现在时间", kNow},
          {"最后开始时间", "2026-12-14 18:00:00"},
          {"最后结束时间", "2026-12-14 18:00:00"},
          {"消费模式.开始时间", kNow}};
}

// The list's name goes in first; each kind then adds its own keys.
DictionaryRef ListCondition(const std::string& name, ListKind kind, const std::map<std::string, std::string>& moments) {
  DictionaryRef condition = Dictionary::New({{"功能名称", Value(name)}});
  auto add = [&](const char* key, const std::string& value) { condition->Add(key, Value(value)); };
  // moments.at throws std::out_of_range when a key is missing, so a map passed by the test needs
  // every moment its kind reads.
  auto add_moment = [&](const char* key) { add(key, moments.at(key)); };
  switch (kind) {
    case ListKind::kVisit:
      add("批次号", "P20261214001");
      add("房间编号", "B01");
      add("买单号", "M20261214001");
      add_moment("现在时间");
      break;
    // The two kinds share every input except the room: B02 when opening, B01 when continuing.
    case ListKind::kOpening:
    case ListKind::kContinuing:
      add("人数", "6");
      add("房间编号", kind == ListKind::kOpening ? "B02" : "B01");
      add("模式编号", "0202");
      add_moment("开始时间");
      add_moment("结束时间");
      add_moment("现在时间");
      add("员工编号", "9001");
      add("配送编号", "PS01");
      add("批次号", "P20261214001");
      // "优惠列表" wraps its empty collection in a dictionary under "数据", while "酒水列表" is a bare empty
      // collection.
      condition->Add("优惠列表", Value(Dictionary::New({{"数据", Value(Collection::New())}})));
      condition->Add("酒水列表", Value(Collection::New()));
      break;
    case ListKind::kMove:
      add("人数", "6");
      add("房间编号", "B01");
      add("原房间编号", "B01");
      add("目标房间编号", "B02");
      add("原模式编号", "0202");
      add("目标模式编号", "0202");
      add("模式编号", "0202");
      add_moment("最后开始时间");
      add_moment("最后结束时间");
      add_moment("开始时间");
      add_moment("结束时间");
      add_moment("现在时间");
      add("批次号", "P20261214001");
      add("买单号", "M20261214001");
      break;
    // The braces give plan its own scope, since a case label may not jump past an initialised
    // declaration.
    case ListKind::kPlan: {
      add("人数", "6");
      add("房间编号", "B01");
      add_moment("开始时间");
      add_moment("结束时间");
      add_moment("现在时间");
      const CollectionRef plan = Collection::New();
      // One segment: its start comes from moments, while its end stays 2026-12-15 02:00:00
      // whatever the map holds.
      plan->Add(Value(Dictionary::New({{"房间编号", Value("B01")},
                                       {"计费单号", Value("J20261214001")},
                                       {"批次号", Value("P20261214001")},
                                       {"买单号", Value("M20261214001")},
                                       {"模式编号", Value("0202")},
                                       {"开始时间", Value(moments.at("消费模式.开始时间"))},
                                       {"结束时间", Value("2026-12-15 02:00:00")}})));
      condition->Add("消费模式", Value(plan));
      break;
    }
  }
  return condition;
}

}  // namespace rovenna::testing
