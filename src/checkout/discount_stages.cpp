/*
 * Works out the discounts of one checkout in three groups (room, drinks and total), each through
 * RunGroup. A group starts from a figure and, for room only, takes off free time. It then applies
 * vouchers and discount records in the order that "运算顺序" picks, writes each ticket's share to
 * "消费优惠表" in one batch, and returns what the group's rounding took off. Records come from the
 * FavourSource callback through Request, and results go into the figures dictionary through
 * WriteFigure. GivenNumbers reads the host's numbers once, at construction. The single-record
 * stages fill figures from the first matching record only and mark those tickets used.
 */
#include "checkout/discount_stages.h"

#include <cmath>
#include <utility>

#include "common/get_parameter.h"
#include "common/record_view.h"
#include "common/round_money.h"
#include "common/thread_state.h"
#include "platform/kind_of_value.h"
#include "platform/named_error.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// A parameter that must hold a number ("运算顺序", "允许折上折").
double StrictParameter(const std::string& key) { return StrictNumber(GetParameter(key, 0), "parameter", key); }

// Amounts are read leniently through ReadNumber, while factors go through NumberOf, which is given
// the column name for its failure.
double Amount(const Value& record, const std::string& field) { return ReadNumber(record.Item(field)); }
double Factor(const Value& record, const std::string& field) { return NumberOf(record.Item(field), "column", field); }

void SendBatch(std::vector<Statement>& batch) {
  // The status is not looked at: the figures stand as computed.
  ExecuteStatementList(*ThreadGateway(), batch);
}

// Marks the tickets used ("是否使用" set to `used`), in one batch.
void MarkUsed(const std::vector<Value>& favour_nos, const Value& used) {
  std::vector<Statement> batch;
  for (const Value& favour_no : favour_nos) {
    batch.push_back({"UPDATE 消费优惠表 SET 是否使用 = ? WHERE 优惠单号 = ?", {used, favour_no}});
  }
  SendBatch(batch);
}

}  // namespace

// A number gives its payload unchanged; anything else, texts included, gives the leading number of
// its text, and 0 when there is none.
double ReadNumber(const Value& value) {
  if (value.IsNumber()) return value.number();
  return value.LeadingNumber();
}

// Checked before Add, so a second write of the same figure fails naming the figure rather than
// with the dictionary's plain duplicate-key error.
void AddFigure(Dictionary& figures, const std::string& name, Value value) {
  if (figures.Exists(name)) RaiseDuplicateError("figure", name);
  figures.Add(name, std::move(value));
}

// Only a parameter that reads "0" leaves the amount as it is; any other setting sends it through
// RoundMoney.
double RoundBySwitch(const std::string& rounding_switch, double amount) {
  return GetParameter(rounding_switch, 0) == "0" ? amount : RoundMoney(amount);
}

namespace {

// One number the host gives under `name` (a "figure" by `kind`, a key when
// `kind` is empty); `absent` for Empty and the empty text.
double GivenNumber(const Value& value, std::string_view kind, const std::string& name, double absent) {
  // Empty and "" both give the caller's default, so a missing entry and a blank one read alike. A
  // boolean, an object or Nothing is a type mismatch naming the key, and a text must pass
  // StrictNumber.
  if (value.IsEmpty()) return absent;
  if (value.IsNumber()) return value.number();
  if (!value.IsText()) RaiseNamedError(kErrTypeMismatch, HeldKind(QuotedName(kind, name), value, "a number"));
  const std::string& text = value.text();
  if (text.empty()) return absent;
  // A text past a double's range (overflow) is no figure either: refused as
  // any other text that is no number, naming the key.
  try {
    return StrictNumber(text);
  } catch (const CallError&) {
    RaiseNamedError(kErrTypeMismatch, NamedValue(kind, name, text));
  }
}

}  // namespace

// Both dictionaries are read here, once, so Figure and Condition never see later changes to them.
// Every figure defaults to 0, "员工折扣" to 1 and the other condition numbers to 0. A bad value fails
// the construction itself.
GivenNumbers::GivenNumbers(DictionaryRef figures, DictionaryRef condition)
    : figures_(std::move(figures)),
      condition_(std::move(condition)),
      figure_numbers_(Read(figures_, "figure", {{"房间费应收", 0}, {"酒水费应收", 0}, {"应收总额", 0}, {"预付金额", 0}})),
      condition_numbers_(Read(condition_, "", {{"员工折扣", 1}, {"折让金额", 0}, {"其它费用", 0}, {"代收金额", 0}})) {}

// A null dictionary is not refused here: every key then reads its default and is marked absent,
// and the refusal waits until Use.
std::vector<GivenNumbers::Given> GivenNumbers::Read(const DictionaryRef& dictionary, std::string_view kind,
                                                    const std::vector<std::pair<std::string, double>>& keys) {
  std::vector<Given> numbers;
  for (const auto& [name, absent] : keys) {
    const Value* value = dictionary ? dictionary->Find(name) : nullptr;
    numbers.push_back({name, value ? GivenNumber(*value, kind, name, absent) : absent, value == nullptr});
  }
  return numbers;
}

// Returns the number stored at construction. A key that was absent then and is still absent is
// added to the dictionary with Empty. A name outside the list read at construction fails with
// error 5.
double GivenNumbers::Use(const DictionaryRef& dictionary, const char* parameter, const std::vector<Given>& numbers,
                         const std::string& name) {
  if (!dictionary) RaiseNamedError(kErrObjectNotSet, std::string("RoomReckB needs the dictionary ") + parameter);
  for (const Given& given : numbers) {
    if (given.name != name) continue;
    if (given.absent && !dictionary->Exists(name)) dictionary->Add(name, Value());
    return given.number;
  }
  RaiseNamedError(kErrInvalidCall, QuotedName("", name) + " is no number RoomReckB reads");
}

double GivenNumbers::Figure(const std::string& name) const { return Use(figures_, "OutColl", figure_numbers_, name); }

double GivenNumbers::Condition(const std::string& name) const {
  return Use(condition_, "ConditionDic", condition_numbers_, name);
}

DiscountStages::DiscountStages(CheckoutRoad road, std::string batch_code, DictionaryRef figures,
                               const GivenNumbers* given, FavourSource source)
    : road_(road),
      batch_code_(std::move(batch_code)),
      figures_(std::move(figures)),
      given_(given),
      source_(std::move(source)) {}

// A stage built without a dictionary fails with error 91 here, at first use, not at construction.
Dictionary& DiscountStages::Figures() const {
  if (!figures_) RaiseError(kErrObjectNotSet);
  return *figures_;
}

// On the stay road a figure may be written only once per dictionary, because AddFigure refuses a
// second write, so running a group twice on the same dictionary fails. The other roads overwrite
// with Set.
void DiscountStages::WriteFigure(const std::string& name, Value value) const {
  if (road_ == CheckoutRoad::kStay) {
    AddFigure(Figures(), name, std::move(value));
  } else {
    Figures().Set(name, std::move(value));
  }
}

// Whether favours is null on entry or the source leaves it null, the caller gets a collection it
// can count without a check. Handing the given list to the source is how the total group gathers
// member-card and coupon records into one list.
CollectionRef DiscountStages::Request(const std::string& kind, const std::string& sub_kind,
                                      const std::string& target, CollectionRef favours) const {
  if (!favours) favours = Collection::New();
  source_(batch_code_, batch_code_, "", kind, sub_kind, target, favours, 0, 1);
  if (!favours) favours = Collection::New();
  return favours;
}

// order_ holds the last "运算顺序" that RunGroup read: 0 puts discounts before vouchers, and any other
// value puts vouchers first.
bool DiscountStages::VouchersFirst() const { return order_ != 0; }

// On the given-figures road the figure comes from GivenNumbers' stored copy. Otherwise it comes
// from the dictionary, where Item adds an absent figure as Empty, which reads 0.
double DiscountStages::StartingFigure(const std::string& figure) const {
  if (given_) return given_->Figure(figure);
  return ReadNumber(Figures().Item(figure));
}

// The records are requested even when there is nothing to take off. Each record's "房费代金" comes off
// in turn, and the first record that brings the amount to zero or below ends the stage with 0.
double DiscountStages::FreeTimeStage(double amount, std::vector<DiscountUse>& uses) const {
  CollectionRef favours = Request("虚拟", "让时", "");
  if (amount <= 0) return amount;
  for (int i = 1; i <= favours->Count(); ++i) {
    const Value& record = favours->Item(i);
    if (TakeOff(record, Amount(record, "房费代金"), amount, uses)) return 0;
  }
  return amount;
}

// Example: amount 30 and value 50 leave -20, so the record notes 50 - 20 = 30 and the amount
// becomes 0. With value 10 the amount goes to 20 and the full 10 is noted. Returns true only when
// the amount is used up.
bool DiscountStages::TakeOff(const Value& record, double value, double& amount, std::vector<DiscountUse>& uses) {
  amount = CheckFinite(amount - value);
  if (amount > 0) {
    uses.push_back({record.Item("优惠单号"), value});
    return false;
  }
  // This record used up the amount: it notes only the part still needed.
  uses.push_back({record.Item("优惠单号"), CheckFinite(value - std::fabs(amount))});
  amount = 0;
  return true;
}

double DiscountStages::VoucherStage(const std::string& target, const std::string& threshold_figure,
                                    const std::string& field, double amount,
                                    std::vector<DiscountUse>& uses) const {
  CollectionRef favours = Request("代金", "", target);
  for (int i = 1; i <= favours->Count(); ++i) {
    const Value& record = favours->Item(i);
    // The threshold compares with the figure, not with the running amount.
    const double figure = StartingFigure(threshold_figure);
    // Strictly greater: a figure of 200 takes a voucher with "启用金额" 150 but not one with 200.
    if (!(figure > Amount(record, "启用金额"))) continue;
    if (TakeOff(record, Amount(record, field), amount, uses)) return 0;
  }
  return amount;
}

double DiscountStages::DiscountStage(Group group, double amount, std::vector<DiscountUse>& uses) const {
  std::string field;
  std::string factor_figure;
  std::string amount_figure;
  CollectionRef favours;
  // Room and drinks each ask for one target; the total's list comes from one request on the stay
  // road and from two on the other roads.
  switch (group) {
    case Group::kRoom:
      favours = Request("打折", "", "房费");
      field = "房费折扣";
      factor_figure = "房间折扣";
      amount_figure = "房间折扣额";
      break;
    case Group::kDrinks:
      favours = Request("打折", "", "酒水");
      field = "酒水费折扣";
      factor_figure = "酒水折扣";
      amount_figure = "酒水折扣额";
      break;
    case Group::kTotal:
      if (road_ == CheckoutRoad::kStay) {
        favours = Request("打折", "", "全部");
      } else {
        // Member-card records first, then coupon records, in one list.
        favours = Request("打折", "会员卡", "全部");
        favours = Request("打折", "券优惠", "全部", favours);
      }
      // The total's factor column follows the order: "全部折扣" when discounts come first, "全额折扣" when
      // vouchers do.
      field = order_ == 0 ? "全部折扣" : "全额折扣";
      break;
  }

  // Chained discounts apply every record; otherwise only the first one
  // applies, and the figures are written only when it does. The
  // given-figures road applies no total record at all in that mode.
  const bool chained = StrictParameter("允许折上折") == 1;
  int applied = favours->Count();
  if (!chained) {
    // Without chaining and with no record, the stage returns before writing any figure. Chained
    // with no record, it writes a combined factor of 1 and the amount unchanged.
    if (applied == 0 || (group == Group::kTotal && road_ == CheckoutRoad::kGivenFigures)) return amount;
    applied = 1;
  }
  // Example, chained: amount 100 with factors 0.9 and 0.8 gives 90 (use 10), then 72 (use 18), and
  // a combined factor of 0.72. Without chaining only the first record applies, giving 90 and 0.9.
  double combined = 1;
  for (int i = 1; i <= applied; ++i) {
    const Value& record = favours->Item(i);
    const double factor = Factor(record, field);
    const double before = amount;
    amount = CheckFinite(amount * factor);
    combined = CheckFinite(combined * factor);
    uses.push_back({record.Item("优惠单号"), CheckFinite(before - amount)});
  }
  // Total has no factor figure names, so only room and drinks write their factor and discounted
  // amount.
  if (!factor_figure.empty()) {
    WriteFigure(factor_figure, Value(combined));
    WriteFigure(amount_figure, Value(amount));
  }
  return amount;
}

// Works only with GivenNumbers. The factor is "员工折扣" as read at construction, which is 1 when
// absent.
double DiscountStages::EmployeeFactor(double amount) const {
  if (!given_) RaiseNamedError(kErrInvalidCall, "the employee factor belongs to the given figures");
  return CheckFinite(amount * given_->Condition("员工折扣"));
}

// Every use of the group (free time, vouchers and discounts alike) gets its share written as
// "优惠结果" and is marked used with the text "1", all in one batch.
double DiscountStages::EndGroup(Group group, double amount, const std::vector<DiscountUse>& uses) const {
  std::vector<Statement> batch;
  for (const DiscountUse& use : uses) {
    batch.push_back({"UPDATE 消费优惠表 SET 优惠结果 = ?, 是否使用 = ? WHERE 优惠单号 = ?",
                     {Value(use.result), Value("1"), use.favour_no}});
  }
  SendBatch(batch);

  const char* rounding_switch = group == Group::kRoom     ? "房费抹零"
                                : group == Group::kDrinks ? "酒水抹零"
                                                          : "折后总额抹零";
  const double rounded = RoundBySwitch(rounding_switch, amount);
  // The return is what rounding took off, the amount minus the rounded amount; the figures keep
  // only what the branch below writes.
  const double difference = CheckFinite(amount - rounded);

  // The total writes "折后总额" unrounded. Room and drinks write their rounded amount, and only on the
  // stay road.
  if (group == Group::kTotal) {
    WriteFigure("折后总额", Value(amount));
  } else if (road_ == CheckoutRoad::kStay) {
    WriteFigure(group == Group::kRoom ? "房间折后应收" : "酒水折后应收", Value(rounded));
  }
  return difference;
}

double DiscountStages::RunGroup(Group group, const std::string& figure, const std::string& voucher_field,
                                const std::string& target_vouchers_first, const std::string& target_discount_first) {
  std::vector<DiscountUse> uses;
  // The order is read again for each group, and a value that is no number fails the call.
  order_ = StrictParameter("运算顺序");
  double amount = StartingFigure(figure);
  // Free time comes off the room amount before any other stage.
  if (group == Group::kRoom) amount = FreeTimeStage(amount, uses);

  // The employee factor belongs to the given-figures road's total, right
  // after its discount stage in either order.
  const bool employee_factor = group == Group::kTotal && road_ == CheckoutRoad::kGivenFigures;
  auto discount = [&] {
    amount = DiscountStage(group, amount, uses);
    if (employee_factor) amount = EmployeeFactor(amount);
  };
  // Both orders place the employee factor right after the discount stage, so vouchers meet an
  // amount already multiplied by it only when discounts come first.
  if (VouchersFirst()) {
    amount = VoucherStage(target_vouchers_first, figure, voucher_field, amount, uses);
    discount();
  } else {
    discount();
    amount = VoucherStage(target_discount_first, figure, voucher_field, amount, uses);
  }
  return EndGroup(group, amount, uses);
}

// The three groups differ only in their starting figure, voucher column and voucher targets. Only
// the total uses different targets: "全额" when vouchers come first, "全部" when discounts do.
double DiscountStages::RoomGroup() { return RunGroup(Group::kRoom, "房间费应收", "房费代金", "房费", "房费"); }

double DiscountStages::DrinksGroup() { return RunGroup(Group::kDrinks, "酒水费应收", "酒水费代金", "酒水", "酒水"); }

double DiscountStages::TotalGroup() { return RunGroup(Group::kTotal, "应收总额", "全额代金", "全额", "全部"); }

// Only the first record counts; with none, the figure still gets default_value, so it always
// exists after the stage.
void DiscountStages::SingleRecordStage(const std::string& kind, const std::string& sub_kind,
                                       const std::string& target, const std::string& field, bool is_factor,
                                       double default_value, const std::string& figure,
                                       std::vector<Value>& favour_nos) const {
  CollectionRef favours = Request(kind, sub_kind, target);
  double value = default_value;
  if (favours->Count() > 0) {
    const Value& record = favours->Item(1);
    value = is_factor ? Factor(record, field) : Amount(record, field);
    favour_nos.push_back(record.Item("优惠单号"));
  }
  WriteFigure(figure, Value(value));
}

// Each card factor defaults to 1, leaving amounts as they are when no employee card applies. Only
// tickets that were actually read are marked.
void DiscountStages::EmployeeCardStages() {
  std::vector<Value> favour_nos;
  SingleRecordStage("打折", "员工卡", "房费", "房费折扣", true, 1, "员工房费折扣", favour_nos);
  SingleRecordStage("打折", "员工卡", "酒水", "酒水费折扣", true, 1, "员工酒水费折扣", favour_nos);
  SingleRecordStage("打折", "员工卡", "全额", "全额折扣", true, 1, "员工全额折扣", favour_nos);
  // Marked used with the number 1.
  MarkUsed(favour_nos, Value(int16_t{1}));
}

// Amounts default to 0, and the tickets of all three stages are marked together in one batch.
void DiscountStages::SingleRecordStages() {
  std::vector<Value> favour_nos;
  SingleRecordStage("代金", "员工卡", "全额", "全额代金", false, 0, "折让金额", favour_nos);
  SingleRecordStage("虚拟", "其它费用", "全额", "全额代金", false, 0, "其它费用", favour_nos);
  SingleRecordStage("虚拟", "代收费用", "全额", "全额代金", false, 0, "代收金额", favour_nos);
  // Marked used with the text "1".
  MarkUsed(favour_nos, Value("1"));
}

}  // namespace rovenna
