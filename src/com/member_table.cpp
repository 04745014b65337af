/*
 * Describes every method and property of BusinessLogic as data and checks the host's arguments
 * against that description. Each Member pairs a dispatch id and a name with its ParamSpec list, a
 * call function, and the purpose, result and notes texts that only DescribeMembers hands out. The
 * call function reads the host's values through Arguments and writes by-reference results back
 * with Set. Arguments validates the count when it is built, pads left-out trailing slots, and
 * turns failed conversions into errors naming the member, the 1-based position and the parameter.
 * BuildTable assembles the sixteen entries, and MemberTable builds them once for Invoke's lookups.
 */
#include "com/member_table.h"

#include <string>
#include <type_traits>
#include <utility>

#include "platform/kind_of_value.h"
#include "platform/named_error.h"
#include "platform/never_destroyed.h"
#include "platform/text_rules.h"

namespace rovenna {

// Gives the type word that Needed puts into argument errors and that DescribeMembers puts into
// each parameter's details. A value matching no case gives the empty text.
const char* ParamTypeName(ParamType type) {
  switch (type) {
    case ParamType::kText: return "text";
    case ParamType::kInt16: return "16-bit integer";
    case ParamType::kDouble: return "double";
    case ParamType::kDictionary: return "dictionary";
    case ParamType::kCollection: return "collection";
    case ParamType::kVariant: return "any value";
  }
  return "";
}

// Builds a label from the member, the 1-based position and the parameter: member "ShowMe",
// position 1 and name "MyOut" pass "ShowMe argument 1" and "MyOut" to QuotedName.
// BusinessLogic::ShowMe and ChamberLain use it for their own null checks, so their messages read
// like the ones raised here.
std::string ArgumentName(const std::string& member, size_t position, const std::string& name) {
  return QuotedName(member + " argument " + std::to_string(position), name);
}

namespace {

// What an argument needs: "a dictionary", "a 16-bit integer (-32768 to 32767)".
std::string Needed(const ParamSpec& spec) {
  // A variant parameter accepts any value, so its phrase has no article. Every other type gets "a
  // " before its type word, and only the 16-bit type adds a range, taken from kMinInt16 and
  // kMaxInt16 so that the text follows those constants.
  if (spec.type == ParamType::kVariant) return ParamTypeName(spec.type);
  std::string needed = std::string("a ") + ParamTypeName(spec.type);
  if (spec.type == ParamType::kInt16) {
    needed += " (" + std::to_string(kMinInt16) + " to " + std::to_string(kMaxInt16) + ")";
  }
  return needed;
}

// "InDate" or "BatchCode, BuyCode, RoomCode, Condition, OutColl, ReckoningType".
std::string ParameterList(const std::vector<ParamSpec>& specs) {
  // Each name after the first is preceded by ", ". With no specs the list is empty, and the count
  // message then leaves out the parentheses.
  std::string list;
  for (const ParamSpec& spec : specs) list += (list.empty() ? "" : ", ") + spec.name;
  return list;
}

// Counts the leading parameters that are not optional, stopping at the first optional one.
// GetRunModeOn has NowTime and RunModeInfo required and four optional filters: 2 of 6, giving "2
// to 6 arguments". ShowMe's two optional slots give "0 to 2 arguments", and ChamberLain gives "3
// to 5 arguments".
std::string ArgumentCount(const std::vector<ParamSpec>& specs) {
  size_t required = 0;
  while (required < specs.size() && !specs[required].optional) ++required;
  const auto count = [](size_t n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); };
  // When every parameter is required, a single count is written, singular for one: ForMatCharge
  // gives "1 argument", RoomReckB "4 arguments" and the LocalConnect getter "0 arguments".
  if (required == specs.size()) return count(required);
  return std::to_string(required) + " to " + count(specs.size());
}

}  // namespace

// Runs inside Call before the member's call function, so a wrong count or a missing required
// argument raises before any method binds a database or reads a value.
Arguments::Arguments(const std::string& member, const std::vector<ParamSpec>& specs, std::vector<Value>& values)
    : member_(member), specs_(specs), values_(values) {
  // Too many values raise kErrWrongArgumentCount. Two values for ForMatCharge give "ForMatCharge
  // takes 1 argument (InDate), not 2". One value for the getter reached by id 15 has no specs, so
  // the parentheses are left out: "LocalConnect takes 0 arguments, not 1".
  if (values_.size() > specs_.size()) {
    std::string takes = member_ + " takes " + ArgumentCount(specs_);
    if (!specs_.empty()) takes += " (" + ParameterList(specs_) + ")";
    RaiseNamedError(kErrWrongArgumentCount, takes + ", not " + std::to_string(values_.size()));
  }
  // Only the slots the host left out at the end are checked, from the first missing position on.
  // RoomReckoning called with three values stops at position 4, Condition, which is required, and
  // the error says it needs a dictionary. A required slot passed with an empty value is not
  // checked here; it goes to conversion when read.
  for (size_t i = values_.size(); i < specs_.size(); ++i) {
    if (!specs_[i].optional) {
      RaiseNamedError(kErrArgumentNotOptional,
                      ArgumentName(member_, i + 1, specs_[i].name) + " is missing: it needs " + Needed(specs_[i]));
    }
  }
  // By-reference arguments that were left out get a slot to be written into.
  if (values_.size() < specs_.size()) values_.resize(specs_.size());
}

// After the constructor every parameter has a slot, so the size test holds only for an index past
// the specs. An optional parameter counts as omitted whether the host left it out or passed an
// empty value. A required one is never omitted and always goes to conversion.
bool Arguments::Omitted(size_t i) const {
  return i >= values_.size() || (specs_[i].optional && values_[i].IsEmpty());
}

template <typename Convert>
auto Arguments::Converted(size_t i, Convert convert) const {
  try {
    return convert(values_[i]);
  } catch (const CallError& error) {
    const Value& value = values_[i];
    const ParamSpec& spec = specs_[i];
    std::string what = value.IsText() || value.IsNumber()
                           ? NamedValue(member_ + " argument " + std::to_string(i + 1), spec.name, value.ToText())
                           : ArgumentName(member_, i + 1, spec.name);
    what += " needs " + Needed(spec);
    if (!value.IsText() && !value.IsNumber()) what += ", not " + KindOfValue(value);
    // Keeping the conversion's own error number means a host that tests numbers sees the number
    // the conversion raised, with only the text replaced.
    RaiseNamedError(error.number(), what);
  }
}

// When an argument is left out, each reader gives a neutral value without converting: "" for Text,
// 0 for Int16, and a null reference for Dictionary and Collection. Methods that cannot work
// without an object check for null themselves, as BusinessLogic::ShowMe and ChamberLain do, so
// that the error names the argument.
std::string Arguments::Text(size_t i) const {
  return Omitted(i) ? "" : Converted(i, [](const Value& v) { return v.ToText(); });
}

int16_t Arguments::Int16(size_t i) const {
  return Omitted(i) ? int16_t{0} : Converted(i, [](const Value& v) { return v.ToInt16(); });
}

DictionaryRef Arguments::Dictionary(size_t i) const {
  return Omitted(i) ? nullptr : Converted(i, [](const Value& v) { return v.AsDictionary(); });
}

CollectionRef Arguments::Collection(size_t i) const {
  return Omitted(i) ? nullptr : Converted(i, [](const Value& v) { return v.AsCollection(); });
}

// Hands out the raw slot with no conversion and no omitted check. The index is in range for any
// parameter because the constructor padded the values. RoomReckoning's call function uses it to
// tell a left-out ReckoningType from a given one.
const Value& Arguments::Variant(size_t i) const { return values_[i]; }

// Writes only into by-reference slots; a Set on a by-value parameter is dropped, so the host's
// vector changes only where the spec marks a slot by_ref. Every call function sets its out slots
// after its method has returned, so a method that raises leaves them as the host passed them.
void Arguments::Set(size_t i, Value value) {
  if (specs_[i].by_ref) values_[i] = std::move(value);
}

namespace {

using Keys = std::vector<KeyDescription>;

// The four builders fill ParamSpec's fields in this order: name, type, by_ref, optional, meaning,
// reads, writes. In is by value and required, so it may describe keys read but never keys written.
ParamSpec In(std::string name, ParamType type, std::string meaning, Keys reads = {}) {
  return {std::move(name), type, false, false, std::move(meaning), std::move(reads), {}};
}

// Optional and by value: when left out, it reads as "", 0 or null through Arguments.
ParamSpec OptionalIn(std::string name, ParamType type, std::string meaning, Keys reads = {}) {
  return {std::move(name), type, false, true, std::move(meaning), std::move(reads), {}};
}

// Required and by reference, with both read and written keys. The host's slot gets whatever value
// the call function passes to Set.
ParamSpec ByRef(std::string name, ParamType type, std::string meaning, Keys reads, Keys writes) {
  return {std::move(name), type, true, false, std::move(meaning), std::move(reads), std::move(writes)};
}

// Optional and by reference, with written keys but no read keys. ShowMe's two slots use it; a
// left-out MyOut reads as null, which BusinessLogic::ShowMe refuses with kErrObjectNotSet.
ParamSpec OptionalByRef(std::string name, ParamType type, std::string meaning, Keys writes = {}) {
  return {std::move(name), type, true, true, std::move(meaning), {}, std::move(writes)};
}

// The record of a mode in force that GetRunModeOn appends (and that each
// block of GetAllModeByTime holds).
const Keys& RunModeRecordKeys() {
  // A function-local static reference, so the list is built on the first call and that one list
  // serves every later reader. These texts serve only DescribeMembers: no dispatch step reads a
  // spec's reads or writes.
  static const Keys& keys = NeverDestroyed<const Keys>(Keys{
      {"模式编号", "the mode's code"},
      {"模式描述", "the mode's description"},
      {"最低消费金额", "the slot's minimum consumption"},
      {"基价", "the slot's base price"},
      {"折扣", "the slot's discount factor"},
      {"时段价格", "基价 × 折扣"},
      {"开始时间", "start of the slot in force"},
      {"结束时间", "end of the slot in force (a date and \"24:00:00\" at midnight)"},
      {"基价类型", "the slot's \"基价类型\" by its leading number (\"0.0\" gives 0): 0 by the minute, 1 a package, "
                   "2 blocks of 最低消费时间 at 2 × 基价 in the checkout and 基价 per guest in the small bill, 9 tiers; "
                   "a method that prices with the mode refuses any text but \"0\", \"1\", \"2\" and \"9\""},
      {"最低消费类型", "the slot's minimum-consumption type"},
      {"是否默认使用", "1: the default mode of its room type"},
      {"最低消费时间", "the slot's minimum-consumption minutes"},
      {"折后基价", "the discounted base price (基价 × 折扣 when stored as 0)"},
      {"会员折后基价", "the member price (基价 × 会员折扣 when stored as 0)"},
      {"会员折扣", "the slot's member discount factor"},
      {"会员最低消费", "the slot's member minimum consumption"},
      {"人数类型", "the slot's person-count type"},
      {"标准人数", "the slot's standard number of persons"},
      {"时间类型", "the slot's time type (3: paid and free pieces)"},
      {"标准消费时间", "the slot's standard consumption minutes"},
      {"最低人数", "the slot's minimum number of persons"},
      {"计算方式", "the mode's calculation class"},
      {"是否段内", "the mode's in-segment flag"},
      {"开房忽略时间", "minutes ignored at opening"},
      {"最低使用时间", "the mode's minimum use minutes"},
      {"是否条件", "the mode's condition flag"},
      {"日期类型", "1: the mode has slot rows dated the moment's day"},
      {"有效开始时间", "start of the mode's daily window around the moment; at the first second of a window that "
                   "runs past midnight, the previous window's end (0102 at 18:00:00 gives \"2026-12-14 02:00:00\", "
                   "a second later 18:00:00): where a mode ends, read \"结束时间\". Before its start time, such a "
                   "window is the previous evening's only while a slot of the mode on the previous weekday that runs "
                   "past midnight in one row still runs; a slot split at midnight (…–\"24:00:00\" and "
                   "\"00:00:00\"–…) runs past none, so the window then starts at that day's 00:00:00: 0202 with its "
                   "slots so split gives at Tuesday 2026-12-15 00:30:00 \"2026-12-15 00:00:00\" (in one row, "
                   "\"2026-12-14 18:00:00\"), and at Monday 18:00:00 \"2026-12-14 00:00:00\""},
      {"有效结束时间", "end of that window; with the split slots above, at Tuesday 00:30:00, \"2026-12-16 02:00:00\": a "
                   "day after the mode ends (in one row, \"2026-12-15 02:00:00\"), while \"结束时间\" gives "
                   "\"2026-12-15 02:00:00\". A host schedules the change of mode by \"结束时间\", never by this"},
      {"详细描述", "the mode's detailed description"},
      {"模式类型编号", "the mode's type code"},
  });
  return keys;
}

// The eleven keys GetAllMode and GetAllModeByTime read, with what each does
// for GetAllMode; `blocks` says which of them narrow nothing in the walk.
Keys PeriodKeys(bool blocks) {
  // Built fresh on each call: once for GetAllMode with blocks false, and once for GetAllModeByTime
  // with blocks true. With blocks true, six keys (the room code and name, the mode code and name,
  // 计算方式 and 进场人数) share the unused text, and 房间类型编号 changes its meaning. The remaining four keys
  // read the same in both.
  const std::string unused = "read, narrows nothing here";
  return {
      {"房间编号", blocks ? unused : "only rooms with this code"},
      {"房间名称", blocks ? unused : "a room by name, in place of 房间编号 (none found: no room filter)"},
      {"房间类型编号", blocks ? "the room type of the modes; empty: every room type" : "only rooms of this room type"},
      {"房间类型名称", "a room type by name, in place of 房间类型编号 (none found: every room type)"},
      {"模式编号", blocks ? unused : "narrows the room type's default mode"},
      {"模式名称", blocks ? unused : "a mode by its description, in place of 模式编号"},
      {"开始时间", "start of the period; empty: now"},
      {"结束时间", "end of the period; empty: the start plus one day"},
      {"计算方式", blocks ? unused : "narrows the room type's default mode"},
      {"进场人数", blocks ? unused : "only rooms whose 标准人数 is at least this number (0: any)"},
      {"日期", "a day: the start moves to this day at its own time of day"},
  };
}

// The 37 checkout figures of RoomReckoning, in the order they are added.
const Keys& CheckoutFigureKeys() {
  // Follows the same static pattern as RunModeRecordKeys, and its only use is as the written keys
  // of RoomReckoning's OutColl. ShowMe's figure names live in a separate array in show_me.cpp, so
  // a figure added here does not reach ShowMe's list.
  static const Keys& keys = NeverDestroyed<const Keys>(Keys{
      {"房间费应收", "room fee by the venue's room-fee algorithm (参数 房费算法)"},
      {"欢唱费", "singing fee, always 0"},
      {"最低消费", "minimum consumption by the venue's algorithm (参数 最低消费算法)"},
      {"赠送", "complimentary items (消费类型 1)"},
      {"零点", "items ordered (消费类型 0)"},
      {"退换", "items returned or exchanged (消费类型 2)"},
      {"退赠", "complimentary items returned (消费类型 3)"},
      {"酒水费应收", "drinks receivable (formula 酒水费应收)"},
      {"最低消费内", "sale drinks that count towards the minimum"},
      {"最低消费外", "sale drinks outside the minimum"},
      {"补齐消费", "top-up to the minimum (formula 补齐消费)"},
      {"允许打折酒水", "discountable drinks"},
      {"禁止打折酒水", "drinks that may not be discounted"},
      {"收服务费酒水", "drinks carrying service fee"},
      {"免服务费酒水", "drinks free of service fee"},
      {"酒水服务费", "drinks service fee (formula 酒水服务费)"},
      {"房间服务费", "room service fee (formula 房间服务费)"},
      {"服务费应收", "service fee receivable, rounded unless 服务费应收抹零 is 0"},
      {"房间折扣", "room discount factor: 1, no discount applies (added only when 允许折上折 is 1)"},
      {"房间折扣额", "room amount after the discount stage: 房间费应收 (with 房间折扣)"},
      {"房间折后应收", "room amount after the discount and voucher stages (房间费应收), rounded unless 房费抹零 "
                       "is 0"},
      {"酒水折扣", "drinks discount factor (as 房间折扣)"},
      {"酒水折扣额", "drinks amount after the discount stage: 酒水费应收 (with 酒水折扣)"},
      {"酒水折后应收", "drinks amount after the discount and voucher stages (酒水费应收), rounded unless 酒水抹零 "
                       "is 0"},
      {"应收总额", "total receivable (formula 应收算法)"},
      {"折后总额", "total after the discount and voucher stages (应收总额), not rounded"},
      {"员工房费折扣", "employee-card factor on the room fee: 1 (no card record is read)"},
      {"员工酒水费折扣", "employee-card factor on drinks: 1"},
      {"员工全额折扣", "employee-card factor on the total: 1"},
      {"折让金额", "allowance: 0 (no record is read)"},
      {"其它费用", "other fees: 0"},
      {"代收金额", "amount collected on behalf: 0"},
      {"预付金额", "payments already made (收银收款明细表)"},
      {"抹零", "total removed by money rounding"},
      {"实收总额", "amount to collect (formula 实收算法)"},
      {"全额折扣", "16-bit 1"},
      {"全额折扣额", "16-bit 0"},
  });
  return keys;
}

// A method whose one parameter is the dictionary "InDate".
template <typename Result>
Member InDateMember(int dispatch_id, const char* name, Result (BusinessLogic::*method)(DictionaryRef),
                    std::string meaning, Keys reads, std::string purpose, std::string result, std::string notes) {
  // The call function converts InDate with Dictionary(0) and wraps whatever the method returns in
  // a Value. Result therefore decides what the host gets back: int16_t for ForMatCharge,
  // BakUpCharge and ConsumeQuery, and double for AccountRoom.
  return {dispatch_id,
          name,
          {In("InDate", ParamType::kDictionary, std::move(meaning), std::move(reads))},
          [method](BusinessLogic& self, Arguments& args) { return Value((self.*method)(args.Dictionary(0))); },
          std::move(purpose),
          std::move(result),
          std::move(notes)};
}

// A method that reads a dictionary (its first argument) and fills or replaces
// the collection or dictionary passed by reference as its second.
template <typename Out>
Member InOutMember(int dispatch_id, const char* name, int16_t (BusinessLogic::*method)(DictionaryRef, Out&),
                   ParamSpec in, ParamSpec out, std::string purpose, std::string result, std::string notes = "") {
  // Shared by GetAllMode and GetAllModeByTime, which use collections, and by SmallReckon and
  // SmallBillNew, which use dictionaries. The dispatch result is always the method's 16-bit
  // status.
  return {dispatch_id,
          name,
          {std::move(in), std::move(out)},
          [method](BusinessLogic& self, Arguments& args) {
            Out passed;
            // The branch is chosen at compile time from Out, so each instantiation converts slot 1
            // in one way only.
            if constexpr (std::is_same_v<Out, CollectionRef>) {
              passed = args.Collection(1);
            } else {
              passed = args.Dictionary(1);
            }
            // Slot 1 is written back only after the method has returned. A dictionary or
            // collection that the method leaves in its reference reaches the host through this
            // Set, while a raise skips it and leaves the host's value.
            const int16_t status = (self.*method)(args.Dictionary(0), passed);
            args.Set(1, Value(passed));
            return Value(status);
          },
          std::move(purpose),
          std::move(result),
          std::move(notes)};
}

// Where a moment is asked for: the forms every moment key takes.
constexpr const char* kMomentForms =
    "\"yyyy-mm-dd hh:mm:ss\" (or with \"/\", without seconds, or a date alone; \"24:00:00\" is the next day's "
    "00:00:00; a time without a date is refused)";

// Where the member prices of a checkout apply.
constexpr const char* kVisitPrices =
    "Member prices (RoomReckoning's 是否会员消费 1) apply only to the visit the thread's last RoomReckoning "
    "settled; any other visit is priced as a non-member.";
// Where a running segment must end: at the end of its mode.
constexpr const char* kModeEnds =
    "A running segment is priced under its own mode only: when that mode ends (GetRunModeOn's \"结束时间\"), the "
    "host closes it with ForMatCharge and writes the next one (see ForMatCharge); otherwise RoomReckoning goes on "
    "at its mode's last slot price and SmallBillNew answers -1.";
// Appended to the notes of AccountRoom and SmallReckon, the two methods whose calls carry no
// visit. kVisitPrices serves ConsumeQuery and SmallBillNew, and kModeEnds serves SmallBillNew and
// RoomReckoning.
constexpr const char* kThreadPrices =
    "Prices at member prices when the thread's last RoomReckoning had 是否会员消费 1, whichever visit it settled. "
    "To quote a walk-in at ordinary prices after a member's checkout, quote on a thread of its own (each thread "
    "starts at ordinary prices), or first call RoomReckoning with empty codes and 是否会员消费 \"0\": it writes "
    "nothing and sets the thread back to ordinary prices.";

// Builds the sixteen entries with dispatch ids 1 to 16 in push order. LocalConnect appears twice:
// 15 is the getter and 16 the setter. In each call function the slot indexes follow the entry's
// params list position by position, and only by-reference slots are set back.
std::vector<Member> BuildTable() {
  std::vector<Member> members;
  // Held once as a std::string so that the moment forms can be joined with + into each spec that
  // asks for a moment.
  const std::string moment = kMomentForms;
  members.push_back(
      {1,
       "GetRunModeOn",
       {In("NowTime", ParamType::kText, "the moment asked about, " + moment),
        ByRef("RunModeInfo", ParamType::kCollection,
              "receives one record per mode in force, after the items it already holds", {}, RunModeRecordKeys()),
        OptionalIn("RoomCode", ParamType::kText, "only modes mapped to this room in \"模式对应表\"; empty: any room"),
        OptionalIn("ModeCode", ParamType::kText, "only this mode (\"模式编号\")"),
        OptionalIn("AccountFashion", ParamType::kText, "only modes of this \"计算方式\""),
        OptionalIn("RoomType", ParamType::kText, "only modes of this room type (\"房间类型编号\")")},
       [](BusinessLogic& self, Arguments& args) {
         // RunModeInfo in slot 1 is required, so it is converted even when empty, while the four
         // filters read "" when left out. The collection goes to the method by reference and is
         // set back after it returns.
         CollectionRef run_mode_info = args.Collection(1);
         const int16_t result = self.GetRunModeOn(args.Text(0), run_mode_info, args.Text(2), args.Text(3),
                                                  args.Text(4), args.Text(5));
         args.Set(1, Value(run_mode_info));
         return Value(result);
       },
       "the billing modes in force for a room or room type at a moment, with the slot price in force",
       "16-bit 0 (also when no mode is in force). A failure ends the call with an error; records appended "
       "before it stay.",
       "Reads only."});
  // Condition is written as a literal ParamSpec: optional, by value, with 功能名称 as its one read
  // key. When left out it reads as null, and BusinessLogic::ChamberLain raises kErrObjectNotSet
  // before any provider runs.
  members.push_back(
      {2,
       "ChamberLain",
       {In("BatchCode", ParamType::kText, "not used (the list reads \"批次号\" from Condition)"),
        In("RoomCode", ParamType::kText, "not used (the list reads \"房间编号\" from Condition)"),
        ByRef("InXml", ParamType::kText,
              "the XML message: every key of Condition is appended to the message it brings (\"\" starts a new "
              "one); unchanged when the call fails",
              {}, {}),
        {"Condition", ParamType::kDictionary, false, true,
         "the function list to run and its inputs; each provider of the list adds its entry here (the "
         "demo's lists read \"批次号\", \"房间编号\", \"买单号\", \"现在时间\" and, for the previews, "
         "\"模式编号\", \"人数\", \"开始时间\", \"结束时间\", \"目标房间编号\", \"原房间编号\", \"消费模式\", "
         "\"员工编号\", \"配送编号\", \"优惠列表\", \"酒水列表\"; a call with the list's name alone adds the keys "
         "the list reads for 结账界面, 账单查询, 历史账单, 收款方式 and 截单预览, while 开房预览, 续单预览, 转房预览, "
         "换房预览, 重排预览 and 续房预览 fail with 13 at the first empty input they need, such as \"现在时间\"); "
         "each moment " + moment + ", and one that does not read fails the whole list, as does an "
         "empty one that a mode, a price or a minute count needs",
         {{"功能名称", "the list: valid rows of \"功能函数调用表\" of this name, by \"运算顺序\""}},
         {}},
        OptionalByRef("ReckoningType", ParamType::kInt16, "not used and not written")},
       [](BusinessLogic& self, Arguments& args) {
         // ReckoningType is read, as 0 when left out, only to reach the five-argument overload.
         std::string in_xml = args.Text(2);
         int16_t reckoning_type = args.Int16(4);
         const int16_t result =
             self.ChamberLain(args.Text(0), args.Text(1), in_xml, args.Dictionary(3), reckoning_type);
         args.Set(2, Value(in_xml));
         // "ReckoningType" is not written.
         return Value(result);
       },
       "runs a configured function list (a checkout screen, a preview) and writes its data sets as an XML message",
       "16-bit 0; never -1. A failure ends the call with an error, leaves InXml unchanged and keeps the "
       "entries added before it in Condition.",
       "Reads only. The lists of live tables (FB codes: \"结账界面\") show the charge segments as stored: a "
       "running segment without its fee until ForMatCharge closes it at checkout. The shapes of the entries: "
       "docs/settings.md. A list name that no valid row (\"是否有效\" '1') carries runs nothing: 0, and the "
       "message holds the host's own keys. Keys are not checked: a misspelt one (\"批次\") is left as it is and "
       "the key the list reads is added empty, so the list shows nothing of the visit."});
  // The ConditionDic and OutColl texts describe how the work reads numbers. The call function
  // itself only converts two texts and two dictionaries, all four of them required.
  members.push_back(
      {3,
       "RoomReckB",
       {In("BatchCode", ParamType::kText, "the visit (\"批次号\"); no discount record of it is read"),
        In("BuyCode", ParamType::kText, "not used"),
        In("ConditionDic", ParamType::kDictionary,
           "the host's settlement inputs, each read once as a number: a number as it is, a text by the strict "
           "conversion, blanks (spaces, tabs, line feeds) around it aside on either side (\"\\t0.8\" and "
           "\"0.8\\n\" read 0.8); a text that is no number (\"abc\", \"1,5\", \" \", \"NaN\") fails the call "
           "with 13 naming the key and the text, and a value of another kind (true, false, a list, a dictionary) "
           "with 13 naming the key and what it holds; empty or absent reads 1 for 员工折扣, 0 for the others",
           {{"员工折扣", "employee factor on the total (1: none; absent or empty reads 1, \"0\" gives 0)"},
            {"折让金额", "allowance, copied to the figure"},
            {"其它费用", "other fees, copied"},
            {"代收金额", "amount collected on behalf, copied"}}),
        ByRef("OutColl", ParamType::kDictionary,
              "the checkout figures the host holds; figures read are numbers, read as ConditionDic's are (an "
              "absent one reads 0; a text that is no number, or a value of another kind, fails the call with 13 "
              "naming the figure, before anything is written), figures written replace or are added",
              {{"房间费应收", "room fee receivable: the room stages start from it"},
               {"酒水费应收", "drinks receivable: the drinks stages start from it"},
               {"应收总额", "total receivable: the total stages start from it"},
               {"预付金额", "payments already made, for formula 实收算法"},
               {"折后总额", "read back for formula 实收算法 after it is written"}},
              {{"房间折扣", "combined room discount factor (when the room discount stage writes)"},
               {"房间折扣额", "room amount after the room discounts"},
               {"酒水折扣", "combined drinks discount factor (as 房间折扣)"},
               {"酒水折扣额", "drinks amount after the drinks discounts"},
               {"折后总额", "total after discounts, vouchers and 员工折扣, not rounded"},
               {"员工折扣", "from ConditionDic"},
               {"折让金额", "from ConditionDic"},
               {"其它费用", "from ConditionDic"},
               {"代收金额", "from ConditionDic"},
               {"抹零", "total removed by money rounding"},
               {"实收总额", "amount to collect (formula 实收算法)"}})},
       [](BusinessLogic& self, Arguments& args) {
         // OutColl in slot 3 goes to RoomReckB by reference and is set back only when the method
         // returns; a raise leaves the slot as passed.
         DictionaryRef out_coll = args.Dictionary(3);
         const int16_t result = self.RoomReckB(args.Text(0), args.Text(1), args.Dictionary(2), out_coll);
         args.Set(3, Value(out_coll));
         return Value(result);
       },
       "rounding and the amount to collect on top of checkout figures the host holds (no discount applies)",
       "16-bit 0. A failure ends the call with an error (\"运算顺序\" or \"允许折上折\" not a number, for "
       "one); figures written before it stay. A number the host gives (in ConditionDic or a figure read from "
       "OutColl) that is no number fails before anything is written.",
       "Applies no discount or voucher: no discount record of the visit is read, so the stages pass the three "
       "amounts unchanged (员工折扣 still multiplies the total) and nothing is written to \"消费优惠表\"."});
  members.push_back(
      {4,
       "ShowMe",
       {OptionalByRef("MyOut", ParamType::kCollection,
                      "needs a collection: the 38 checkout figure names are appended to it (the 37 figures "
                      "of RoomReckoning without \"欢唱费\", then \"酒水服务费比例\" and \"房间服务费比例\")"),
        OptionalByRef("MyPath", ParamType::kText, "set to the folder of the component")},
       [](BusinessLogic& self, Arguments& args) {
         // Both slots are optional and by reference. A MyOut that is left out or empty reads as
         // null, and BusinessLogic::ShowMe raises kErrObjectNotSet, so neither slot is set.
         // MyPath's incoming text is read but replaced by the folder.
         CollectionRef my_out = args.Collection(0);
         std::string my_path = args.Text(1);
         Value result = self.ShowMe(my_out, my_path);
         args.Set(0, Value(my_out));
         args.Set(1, Value(my_path));
         return result;
       },
       "the names of the checkout figures, for a host that builds its screen from them",
       "an empty value. MyOut omitted or null fails the call with 91, a text with 13; either changes nothing.",
       "Touches no database and needs no LocalConnect."});
  // The four InDate members each take one required dictionary. Their listed keys are descriptions
  // only, since the method reads the dictionary itself.
  members.push_back(InDateMember(
      5, "ForMatCharge", &BusinessLogic::ForMatCharge,
      "the room and the moment up to which its bill is priced",
      {{"关房时间", "the close time, " + moment + "; empty only when no segment is still running, and after a "
                    "running segment's start (else refused, 13)"},
       {"房间编号", "the room; its current bill (\"房间表\".\"当前买单号\") is rebuilt, in every room of the bill"}},
      "prices the charge segments of a room's current bill again up to the close time and stores them",
      "16-bit 0 (also when there is nothing to price: a room without a current bill, or no \"房间编号\" at all, "
      "a misspelt key being read as empty); -1 when writing the new segments failed (nothing changed; "
      "rovenna::LastFailure() says why). A failure on the way (an unreadable moment, for one) ends the call with "
      "an error and writes nothing; so do the refusals (13) below, each naming the segments by 序号, room, mode, "
      "start and end, and a segment priced to no piece, which would stay as stored (5, naming it so, with the "
      "period): its mode in force at no time of it, or a running or carried-on period of a day or more (a "
      "finished segment of a day or more keeps its row and fee); under 房费算法 103 a moment that no slot of the "
      "segment's mode holds fails it too (5, naming the mode and the moment).",
      "Each room of the party is charged for its own time. A running segment (开始时间 equal to 结束时间) runs "
      "until the next segment of its room begins, until the party left the room (出房时间 of the room's latest "
      "movement of the bill), or until 关房时间, whichever comes first. A room still in use (it holds the bill "
      "as 当前买单号 and its movement has no 出房时间) where no segment runs has its latest segment (by "
      "开始时间) carried on to a later 关房时间; a room the party left is not carried past its leaving. Refused "
      "(13), nothing written, where the stored rows cannot say what to charge: a running segment in a room its "
      "party left at or before the segment's start (delete that row); two segments holding the same time of one "
      "room, two running from one moment or one running inside another (delete the one written twice); and a "
      "room's latest segment carried on over time another segment of its room holds, or across a segment of "
      "another room that began where it ended or later: the party moved on without its leaving written (write the "
      "old movement's 出房时间 and 转出, free the room, and call again). Call it where a running segment ends: "
      "when a party leaves a room, at checkout before the checkout screen (ChamberLain's \"结账界面\") and "
      "RoomReckoning, and when the mode the segment runs under ends (GetRunModeOn's \"结束时间\"), since a "
      "segment is priced under its own mode only. It ends the running segments of every room of the bill: the "
      "host then writes, after this call returned, the next running segment of each room still in use (at a "
      "mode's end the row \"续房预览\" (FH0003S) gives for the mode in force from that moment) and sets "
      "\"刷新表\"; every row the host records carries as 发生时间 the component's clock when it writes it. This "
      "call reads and rewrites the bill's rows in the order of 发生时间 (rows of one moment as stored) and writes "
      "them with its own clock as 发生时间. Until a new segment runs, a later RoomReckoning (ReckoningType 0) "
      "settles the stay up to 关房时间, whatever its 现在时间. Called again when no segment runs, a later "
      "关房时间 carries the room's latest segment on to it (the demo bill closed at 20:00, then called at 20:10: "
      "0202 from 18:00 to 20:10, 390 for 360); an earlier one carries nothing and prices each segment over its "
      "own period again (0; the demo bill's keep their 135 and 360), and like every call rewrites each row it "
      "prices: a new 序号, the call's clock as 发生时间, and 是否打折, 是否补时, 是否续房, 计费分组 and 房费 back "
      "to the table's defaults. A host calling it again passes the recorded checkout moment, never \"now\". "
      "Otherwise leave the segments running: RoomReckoning and SmallBillNew carry every running segment up to "
      "the moment they are given by the same rule. A room left at the very moment its segment began has no stay "
      "to close: the host deletes that running row, or BakUpCharge cuts the room back to a moment before its "
      "start; a party put in the wrong room is undone so, not moved, whenever it is found (the README's order "
      "of calls). The fees are stored at member prices only when the thread's last RoomReckoning settled this "
      "visit with 是否会员消费 1: for a member's checkout call that RoomReckoning first, on the same thread (the "
      "demo bill at 20:00 stores 108 + 288, else 135 + 360); any other visit is priced as a non-member. The "
      "command line makes one call a process and stores ordinary prices."));
  // BakUpCharge's -1 comes from BusinessLogic::BakUpCharge, from BindOrFail or from the work; the
  // call function passes the status through unchanged.
  members.push_back(InDateMember(
      6, "BakUpCharge", &BusinessLogic::BakUpCharge, "the room and the moment to cut its bill back to",
      {{"房间编号", "the room whose segments of its current bill are cut"},
       {"现在时间", "the moment, " + moment + ": later segments are removed, one across it runs again from its "
                    "start"}},
      "cuts the charge segments of a room's current bill back to a moment",
      "16-bit 0; -1 on any failure (nothing changed; rovenna::LastFailure() says why).",
      "A moment equal to a segment's start or end changes nothing: to undo a close made by mistake, cut back to "
      "a moment before it (the demo bill closed at 20:10: at 20:10 or 18:00 nothing changes, at 20:09 its 0202 "
      "segment runs again from 18:00)."));
  members.push_back(InDateMember(
      7, "ConsumeQuery", &BusinessLogic::ConsumeQuery, "the room and the current moment",
      {{"房间编号", "the room; every room movement of its current bill is priced with its mode in \"刷新表\""},
       {"现在时间", "now, " + moment + ": the end of a movement still in its room"}},
      "refreshes the historic room fee (\"历史房费\", \"历史房费时间\" of \"消费位置明细表\") of each room "
      "movement of a room's bill",
      "16-bit 0. A failure ends the call with an error and writes nothing.",
      "Every movement of the bill, in whichever room, is priced under the mode \"刷新表\" holds for the given "
      "room: after a move from a large room to a small one, the large room's movement is priced at the small "
      "room's prices (AccountRoom prices a period under a mode of the host's choice). Under 房费算法 103 a "
      "movement is priced in that mode's own slots: one begun where no slot of the mode holds fails the call (5, "
      "naming the mode and the moment; the demo at 20:00: B01's movement from 16:30 under 0202). " +
          std::string(kVisitPrices)));
  members.push_back(InDateMember(
      8, "AccountRoom", &BusinessLogic::AccountRoom, "the period and the mode to price it with",
      {{"开始时间", "start of the period, " + moment},
       {"结束时间", "end of the period"},
       {"模式编号", "the mode"}},
      "the fee of one period under one mode (nothing stored is read or written)",
      "double: the fee. A period of 1440 minutes or more ends the call with error 5 (\"the segment fee cannot "
      "price a period of a day or more\"); so does an empty or unreadable moment, with its own error, and under "
      "房费算法 103 a moment of the period that no slot of the mode holds (5, naming the mode and the moment: the "
      "demo's 0202 from 17:00).",
      kThreadPrices));
  // All four are texts, and none is by reference, so nothing is set back. CauseDateBase is
  // optional and reads "" when left out, which the spec describes as NowDateBase.
  members.push_back(
      {9,
       "BakTableItem",
       {In("DataFountain", ParamType::kText,
           "a read-only query whose result rows are copied: one SELECT or WITH … SELECT, comments before it "
           "allowed; one that holds INTO or a word that begins a statement (DELETE, COMMIT, SET, …; a column so "
           "named is written quoted), calls load_extension or fts3_tokenizer or nests parentheses more than 1000 "
           "deep is refused (-1)"),
        In("NowDateBase", ParamType::kText,
           "the current database's name: for a SQLite file its own stem (\"venue\" for /srv/venue.db) or empty"),
        In("CauseTable", ParamType::kText, "the target table; copied columns must exist in it"),
        OptionalIn("CauseDateBase", ParamType::kText,
                   "the target database; empty: NowDateBase. For a SQLite file another name is the file "
                   "NAME.db beside it")},
       [](BusinessLogic& self, Arguments& args) {
         return Value(self.BakTableItem(args.Text(0), args.Text(1), args.Text(2), args.Text(3)));
       },
       "copies the rows of a query into a table of this or another database (an archive)",
       "16-bit 0; -1 on any failure (the query or the target refused, a name that is not the database's): "
       "nothing copied; rovenna::LastFailure() says why.",
       "Integer and numeric columns are copied as numbers, texts and moments as texts, an integer \"序号\" is "
       "left to the target; other columns are left out."});
  members.push_back(
      {10,
       "RoomReckoning",
       {In("BatchCode", ParamType::kText, "the visit (\"批次号\")"),
        In("BuyCode", ParamType::kText, "the bill being settled (\"买单号\")"),
        In("RoomCode", ParamType::kText, "the room being settled (\"房间编号\")"),
        In("Condition", ParamType::kDictionary, "the host's conditions of the settlement",
           {{"是否会员消费", "1: member prices (the slots' \"会员折后基价\"); the minimum stays the ordinary one "
                            "(387 takes \"最低消费金额\", the other algorithms the movements' \"当前最低消费\" as "
                            "the host wrote it; only SmallBillNew takes \"会员最低消费\"); stays the thread's setting "
                            "for later calls on this visit (ForMatCharge, ConsumeQuery, SmallBillNew) and for calls "
                            "without a visit (SmallReckon, AccountRoom); calls on another visit price as a "
                            "non-member"},
            {"预置时间", "the preset end, " + moment + ": where a stay ends for every ReckoningType but 0"},
            {"现在时间", "now, " + moment + ": where running segments end for ReckoningType 0"}}),
        ByRef("OutColl", ParamType::kDictionary, "receives the checkout figures; it must hold none of them", {},
              CheckoutFigureKeys()),
        OptionalByRef("ReckoningType", ParamType::kInt16,
                      "0 (or omitted): every running segment ends at 现在时间 (where the next segment of its room "
                      "begins, or at its room's 出房时间, when that comes first) and the stay at its last "
                      "segment's end (现在时间 while that segment runs, 关房时间 once ForMatCharge closed it); 1 or "
                      "any other value: running segments end at 预置时间 so, the latest segment of a room the "
                      "party is still in (its movement without 出房时间), running or closed, is carried to "
                      "预置时间 and the stay ends there, whatever 现在时间 says. Not changed")},
       [](BusinessLogic& self, Arguments& args) {
         DictionaryRef out_coll = args.Dictionary(4);
         // When left out or empty, the type reads 0, the same type that the five-argument overload
         // uses.
         int16_t reckoning_type = args.Int16(5);
         const int16_t result = self.RoomReckoning(args.Text(0), args.Text(1), args.Text(2), args.Dictionary(3),
                                                   out_coll, reckoning_type);
         args.Set(4, Value(out_coll));
         // An omitted type stays omitted: the method does not change it.
         if (!args.Variant(5).IsEmpty()) args.Set(5, Value(reckoning_type));
         return Value(result);
       },
       "the checkout figures of a stay: room fee and minimum by the venue's algorithms, drinks, service fees, "
       "rounding, payments (no discount applies)",
       "16-bit 0. A failure ends the call with an error; figures added before it stay.",
       "Prices running segments up to 现在时间 itself. " + std::string(kModeEnds) + " Applies no discount or voucher: no discount record of the "
       "visit is read (\"消费优惠表\" neither), so every discount and voucher stage passes its amount unchanged "
       "and nothing is written. Closing the bill and taking the payment are the host's writes. 实收总额 is not "
       "rounded (折后总额抹零 only puts the rounding into 抹零): a host that collects rounded amounts rounds it."});
  // InOutMember with CollectionRef reads OutColl as a collection and sets it back after the call.
  // BusinessLogic::GetAllMode hands the work its own GetRunModeOn.
  members.push_back(InOutMember(
      11, "GetAllMode", &BusinessLogic::GetAllMode,
      In("InDataDic", ParamType::kDictionary, "the period and the filters, each read as text", PeriodKeys(false)),
      ByRef("OutColl", ParamType::kCollection,
            "receives one record per mode and day window of the period, room type by room type, after the items "
            "it holds",
            {},
            {{"房间类型编号", "the room type"},
             {"房间类型名称", "its name"},
             {"模式编号", "the mode"},
             {"模式描述", "its description"},
             {"开始时间", "start of the slot in force (hour 24 written as 00 of the next day)"},
             {"结束时间", "end of the slot in force"},
             {"折前价", "基价"},
             {"折扣", "折扣"},
             {"折后价", "折后基价"},
             {"会员折后基价", "member price"},
             {"会员折扣", "member discount factor"},
             {"会员最低消费", "member minimum consumption"},
             {"人数类型", "person-count type"},
             {"标准人数", "the slot's standard number of persons"},
             {"最低使用时间", "the mode's minimum use minutes"},
             {"最低人数", "minimum number of persons"},
             {"列头", "the captions of the columns to show"}}),
      "the modes with slot prices over a period, room type by room type, sampled in each day window",
      "16-bit 0. A failure ends the call with an error; records appended before it stay."));
  // With DictionaryRef, InOutMember reads OutDic as a dictionary and sets back the reference the
  // method leaves, which is how a replaced dictionary reaches the host.
  members.push_back(InOutMember(
      12, "SmallReckon", &BusinessLogic::SmallReckon,
      In("InDic", ParamType::kDictionary, "the range and its mode",
         {{"模式编号", "the mode; empty: the default mode of 房间类型编号"},
          {"房间类型编号", "the room type whose default mode prices the range"},
          {"开始时间", "start of the range, " + moment},
          {"结束时间", "end of the range"}}),
      ByRef("OutDic", ParamType::kDictionary, "replaced by a new dictionary on success, kept on -1", {},
            {{"模式编号", "the mode that priced the range"},
             {"开始时间", "as given"},
             {"结束时间", "as given"},
             {"费用", "the fee, by the minute at the mode's slot prices"}}),
      "the fee of one time range under a mode (or a room type's default mode)",
      "16-bit 0; -1 when 开始时间 or 结束时间 is empty, or no mode is given and the room type has no default "
      "mode (OutDic kept; rovenna::LastFailure() says which).",
      kThreadPrices));
  // Same shape as SmallReckon. Both methods clear the thread's failure before binding, so
  // LastFailure after a -1 describes this call.
  members.push_back(InOutMember(
      13, "SmallBillNew", &BusinessLogic::SmallBillNew,
      In("InDic", ParamType::kDictionary, "the visit and the end of its last segment",
         {{"批次号", "the visit whose charge segments are itemised"},
          {"结束时间", "optional: the moment the bill runs up to, " + moment + ": the latest segment of a room "
                      "the party is still in ends there, running or not, and so does every other running segment, "
                      "unless the next segment of its room begins first or the party left the room (its movement's "
                      "出房时间); without it every segment keeps its stored end (a running one holds its start)"}}),
      ByRef("OutDic", ParamType::kDictionary, "replaced by a new dictionary on success, kept on -1", {},
            {{"房间消费列表", "the items, one keyed record per slot piece holding 开始时间, 结束时间, 房间费用, "
                              "是否打折, 房间编号, 最低消费金额, 模式编号 (reading another key of an item fails "
                              "with 5); the times \"yyyy/mm/dd hh:mm:ss\", a package's item and a free piece "
                              "\"yyyy-mm-dd hh:mm:ss\"; no list when 房费算法 is neither 0 nor 103"},
             {"房间费用", "the sum of the items' fees"},
             {"最低消费费用", "the sum of the items' minimums (for a member's visit \"会员最低消费\") when "
                              "最低消费算法 is 387, else 0"}}),
      "the small bill of a visit: its charge segments itemised by slot, with the room fee and the minimum",
      "16-bit 0; -1 when a segment cannot be priced: its mode has no slot in force at its start, or a walk through "
      "its slots cannot move on (OutDic kept; rovenna::LastFailure() names the segment and why).",
      "Reads the stored segments; \"结束时间\" carries them to that moment as above, each room for its own "
      "time, so a bill up to now needs no ForMatCharge. " +
          std::string(kModeEnds) + " " + std::string(kVisitPrices) +
          " A segment whose mode code reads as the number 0 (\"00\", and \"S2\" or \"0A\" too) is one item of "
          "房间费用 0 and no minimum, though the other methods price it: a mode code's leading number must not be "
          "0. A visit without a segment in \"消费计费明细表\" (one archived at its close, or a 批次号 that never "
          "existed) gives 0: no items, 房间费用 0 and 最低消费费用 0. An archived visit's segments, with the fees "
          "ForMatCharge stored, and its items are in the bill history, ChamberLain's \"历史账单\" (FZ codes: "
          "\"消费计费明细表\" and \"消费项目列表A\"; the demo bill closed at 20:00 and archived shows its segments' "
          "135 and 360 there, while SmallBillNew answers 0 with no items): a host takes a visit's small bill "
          "before it archives the visit."));
  // Another collection entry. Its spec says OutColl is replaced rather than appended to, and the
  // replacement reaches the host through InOutMember's Set.
  members.push_back(InOutMember(
      14, "GetAllModeByTime", &BusinessLogic::GetAllModeByTime,
      In("InDataDic", ParamType::kDictionary, "the start, the end and the room type, each read as text",
         PeriodKeys(true)),
      ByRef("OutColl", ParamType::kCollection,
            "replaced by the blocks of the walk: each block holds the records of the modes in force at its start "
            "(as GetRunModeOn gives them), then its outcome under \"信息\"",
            {},
            {{"信息", "the block's \"有效开始时间\", \"有效结束时间\", \"是否成功\" (成功 or 失败) and \"失败原因\" "
                      "(结束时间不一致 when its modes end at different moments; 没有有效模式 when no mode is in "
                      "force at the block's moment, a block of 信息 alone whose 有效开始时间 and 有效结束时间 are "
                      "both where it begins: room type 01 of the demo from 2026-12-14 16:00:00 to 04:00:00 the "
                      "next day gives 0101 to 18:00, 0102 to 02:00, then 没有有效模式 at 02:00; the walk ends at "
                      "a failed block)"}}),
      "the blocks of modes in force from a moment up to a requested end",
      "16-bit 0. A failure ends the call with an error and keeps OutColl as passed."));
  // The getter has no parameters, so Invoke by name picks it only for an empty argument vector.
  // Its result is the dictionary that SetLocalConnect last received.
  members.push_back({15,
                     "LocalConnect",
                     {},
                     [](BusinessLogic& self, Arguments&) { return Value(self.LocalConnect()); },
                     "reads the connection settings: the dictionary last set (no copy), nothing while unset",
                     "a dictionary, or no object.",
                     ""});
  // The setter's one parameter is a literal ParamSpec, by_ref true and optional false, carrying
  // read keys. Its call function never calls Set, so the slot keeps the host's value.
  members.push_back(
      {16,
       "LocalConnect",
       {{"Value",
         ParamType::kDictionary,
         true,
         false,
         "the connection settings, kept by reference and read at the start of every method call but ShowMe",
         {{"连接类型", "0 or absent: the file named by the setting ROVENNA_DB; 1: the keys below; 2: \"数据库对象\""},
          {"LingServerName", "type 1: empty or \"sqlite\" for a SQLite file, else an ODBC data source or driver "
                             "connection string"},
          {"LinkDataName", "type 1: the SQLite file, or the server's database"},
          {"LinkUserName", "type 1: the server's user"},
          {"LinkPassWord", "type 1: the server's password (never shown)"},
          {"Vardo", "type 1: handed to the gateway unchanged"},
          {"VardoConnection", "type 1: handed to the gateway unchanged"},
          {"IniFileName", "type 1: an odbc.ini-style file that defines the data source"},
          {"数据库对象", "type 2: the host's own DatabaseGateway"}},
         {}}},
       [](BusinessLogic& self, Arguments& args) {
         self.SetLocalConnect(args.Dictionary(0));
         return Value();
       },
       "sets the connection settings (by reference: the host may change them between calls)",
       "none.",
       "Type 1 reads the seven link keys at every binding (an absent one is added empty)."});
  return members;
}

}  // namespace

// The table is built on the first call. C++ initializes a function-local static once even when
// threads reach it together, and the table is const afterwards, so Invoke and DescribeMembers read
// it without locks.
const std::vector<Member>& MemberTable() {
  static const std::vector<Member>& table = NeverDestroyed<const std::vector<Member>>(BuildTable());
  return table;
}

}  // namespace rovenna
