#include "support/every_method.h"

#include <string>
#include <utility>

namespace rovenna::testing {
namespace {

constexpr char kNow[] = "2026-12-14 20:00:00";

}  // namespace

std::vector<MethodCase> Methods() {
  auto in_date = [](std::initializer_list<std::pair<std::string, Value>> items) {
    return Value(Dictionary::New(items));
  };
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

}  // namespace rovenna::testing
