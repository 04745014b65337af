// The discount and voucher stages of a checkout: the room, drinks and total
// groups, the employee-card stages and the allowance, other-fees and
// collected-fees stages, with their updates of "消费优惠表".
//
// Each group works on one running amount that starts from a figure of the
// checkout ("房间费应收", "酒水费应收", "应收总额") and passes through its stages
// in the order parameter "运算顺序" chooses (0: discount before voucher; any
// other number: voucher first; an absent or non-numeric value fails the call).
// Every record a stage applies is noted with what it took off (a DiscountUse:
// "优惠单号" and "优惠结果"); at the end of the group the notes go to the
// database as one batch, then the final amount is rounded by the group's
// switch ("房费抹零", "酒水抹零", "折后总额抹零": text "0" keeps it, anything
// else rounds it with RoundMoney) and the group returns the difference
// amount − rounded amount for the checkout's rounding sum.
//
// Record fields are read by name; a keyed record that lacks a field a stage
// reads fails the call. Amounts and thresholds read as numbers (a text by its
// leading number); factors strictly (a text that is not a number fails the
// call with a type mismatch). The given-figures road takes the host's
// numbers from GivenNumbers, each read once.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checkout/get_favour_list.h"
#include "rovenna/value.h"

namespace rovenna {

// The two checkout roads that run the stages.
enum class CheckoutRoad {
  // RoomReckoning: the figures are added to a dictionary that holds none of
  // them (a present one fails the call); the room and drinks groups add their
  // rounded amounts; the employee-card and single-record stages follow.
  kStay,
  // RoomReckB: the figures are written over the host's (replaced when
  // present, added when absent); the total discount stage asks for
  // member-card and coupon records and applies none of them in
  // first-record-only mode, and the total is multiplied by the condition's
  // "员工折扣" right after it; the room and drinks amounts go to no figure.
  kGivenFigures,
};

// A figure or record field read as a number: numbers as they are, texts by
// their leading number, an empty value as 0.
double ReadNumber(const Value& value);

// Adds figure `name` to `figures`; a figure already there fails the call
// naming it (`... : figure "房间费应收"`, the duplicate-key number).
void AddFigure(Dictionary& figures, const std::string& name, Value value);

// `amount` rounded as the switch parameter `rounding_switch` says ("房费抹零",
// "服务费应收抹零", ...): its text "0" keeps it, anything else rounds it with
// RoundMoney.
double RoundBySwitch(const std::string& rounding_switch, double amount);

// The numbers the host gives RoomReckB: the figures "房间费应收", "酒水费应收",
// "应收总额" and "预付金额" of its figures, and "员工折扣", "折让金额",
// "其它费用" and "代收金额" of its conditions. Each is read once, when the
// object is made, before anything is worked out or written; reading adds
// nothing to either dictionary. A number is taken as it is; a text by the
// strict conversion (blanks around it aside), so that a text that is no
// number ("abc", " ", "1,5", "5 5") or lies past a double's range ("1e400")
// fails the call naming the key and the text (`Type mismatch: "员工折扣" =
// "abc"`, `Type mismatch: figure "房间费应收" = "1,5"`); a value of any other
// kind (a boolean, a list, a dictionary, no object) fails with a type
// mismatch naming the key and what it holds (`Type mismatch: "员工折扣" holds
// a boolean (True), not a number`). Empty and the empty text read as the
// key's default: 1 for "员工折扣" (no employee discount; never 0, which would
// wipe out the bill's total), 0 for the others.
class GivenNumbers {
 public:
  // A null dictionary is read as holding nothing; its first use fails.
  GivenNumbers(DictionaryRef figures, DictionaryRef condition);

  // The number read under figure `name` or condition key `name`. A key the
  // host left out is added to its dictionary with an empty value here, where
  // the call first uses it, as reading a dictionary adds it.
  double Figure(const std::string& name) const;
  double Condition(const std::string& name) const;

 private:
  struct Given {
    std::string name;
    double number;
    bool absent;  // not in the dictionary when it was read
  };
  static std::vector<Given> Read(const DictionaryRef& dictionary, std::string_view kind,
                                 const std::vector<std::pair<std::string, double>>& keys);
  static double Use(const DictionaryRef& dictionary, const char* parameter, const std::vector<Given>& numbers,
                    const std::string& name);

  DictionaryRef figures_;
  DictionaryRef condition_;
  std::vector<Given> figure_numbers_;
  std::vector<Given> condition_numbers_;
};

class DiscountStages {
 public:
  // `figures` is the checkout's dictionary (a null one fails the first
  // read or write); `given` the host's numbers on the given-figures road,
  // from which that road takes its starting figures and "员工折扣" (null on
  // the stay road, which reads its own figures); `source` supplies the
  // records.
  DiscountStages(CheckoutRoad road, std::string batch_code, DictionaryRef figures, const GivenNumbers* given,
                 FavourSource source);

  // Free time, discount and vouchers on "房间费应收". Discount figures
  // "房间折扣" and "房间折扣额" (chained mode: always; first-record-only mode:
  // when a record applied); on the stay road "房间折后应收" = the rounded
  // amount. Returns the rounding difference.
  double RoomGroup();
  // Discount and vouchers on "酒水费应收", with "酒水折扣", "酒水折扣额" and,
  // on the stay road, "酒水折后应收". Returns the rounding difference.
  double DrinksGroup();
  // Discount and vouchers on "应收总额" (and the employee factor on the
  // given-figures road); writes "折后总额" = the amount before rounding.
  // Returns the rounding difference.
  double TotalGroup();
  // Stay road: "员工房费折扣", "员工酒水费折扣", "员工全额折扣" (1 without a
  // record), then their batch.
  void EmployeeCardStages();
  // Stay road: "折让金额", "其它费用", "代收金额" (0 without a record), then
  // their batch.
  void SingleRecordStages();

 private:
  struct DiscountUse {
    Value favour_no;  // "优惠单号" as the record holds it
    double result;    // "优惠结果": what the record took off
  };
  enum class Group { kRoom, kDrinks, kTotal };

  Dictionary& Figures() const;
  void WriteFigure(const std::string& name, Value value) const;
  CollectionRef Request(const std::string& kind, const std::string& sub_kind, const std::string& target,
                        CollectionRef favours = nullptr) const;
  bool VouchersFirst() const;
  // The figure a group starts from and its vouchers' thresholds compare with.
  double StartingFigure(const std::string& figure) const;

  double FreeTimeStage(double amount, std::vector<DiscountUse>& uses) const;
  // Takes a record's `value` off `amount` and notes the use (only the part
  // still needed when it uses the amount up); true when nothing is left.
  static bool TakeOff(const Value& record, double value, double& amount, std::vector<DiscountUse>& uses);
  double VoucherStage(const std::string& target, const std::string& threshold_figure, const std::string& field,
                      double amount, std::vector<DiscountUse>& uses) const;
  double DiscountStage(Group group, double amount, std::vector<DiscountUse>& uses) const;
  // A whole group on the running amount that starts from `figure`: free
  // time (room group only), then the discount and voucher stages in the
  // order "运算顺序" sets, then EndGroup. The voucher target may differ by
  // that order (the total asks "全额" or "全部").
  double RunGroup(Group group, const std::string& figure, const std::string& voucher_field,
                  const std::string& target_vouchers_first, const std::string& target_discount_first);
  double EmployeeFactor(double amount) const;
  double EndGroup(Group group, double amount, const std::vector<DiscountUse>& uses) const;
  // Adds `figure` = the first record's `field` (or `default_value` without
  // a record) and collects that record's "优惠单号" into `favour_nos`.
  void SingleRecordStage(const std::string& kind, const std::string& sub_kind, const std::string& target,
                         const std::string& field, bool is_factor, double default_value, const std::string& figure,
                         std::vector<Value>& favour_nos) const;

  CheckoutRoad road_;
  std::string batch_code_;
  DictionaryRef figures_;
  const GivenNumbers* given_;
  FavourSource source_;
  // "运算顺序" of the group under way, as its number.
  double order_ = 0;
};

}  // namespace rovenna
