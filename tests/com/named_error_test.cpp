// A conversion or duplicate that fails a call says which key, parameter,
// figure or column held which text, beside the platform's error number.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/embedded_sql.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FixedClock;
using testing::TestDatabase;

// The demo bill, settled at the demo's moment.
void SettleDemoBill(BusinessLogic& logic, DictionaryRef figures = Dictionary::New()) {
  // The status is dropped: each case is judged only by the error text the call raises. The fresh
  // `figures` default is made anew on every call, and "预置时间" is given the same demo moment as
  // "现在时间" and the fixed clock.
  logic.RoomReckoning("P20261214001", "M20261214001", "B01",
                      Dictionary::New({{"是否会员消费", Value("0")},
                                       {"现在时间", Value("2026-12-14 20:00:00")},
                                       {"预置时间", Value("2026-12-14 20:00:00")}}),
                      figures);
}

// One case: a statement that spoils the demo venue, the call that must then fail, and the error
// number and description it must raise. The test joins these as "number: description" and compares
// that whole text.
struct NamedErrorCase {
  std::string what;
  // Only a non-empty statement is run, so "" leaves the demo as loaded.
  std::string change;  // a statement run on the demo venue first ("" for none)
  // Gets an object already bound to the demo database; cases about the connection bind it again
  // inside the call.
  std::function<void(BusinessLogic&)> call;
  int32_t number;
  std::string description;
};

// 45 characters, more than the 40 the expected description keeps before "…", so the shortening
// shows.
const std::string kLongText(45, 'x');

// Built afresh on each call, so every case gets new dictionaries and collections rather than ones
// an earlier call may have filled.
std::vector<NamedErrorCase> Cases() {
  // Groups, in order: texts that fail a conversion, a duplicate figure, stored moments that are no
  // moment, keys that hold an object, a missing dictionary or collection, and venue settings that
  // cannot price a stay.
  return {
      {"a parameter that is no number", "UPDATE 参数表 SET 结果 = 'x' WHERE 参数关键字 = '运算顺序'",
       [](BusinessLogic& logic) { SettleDemoBill(logic); }, kErrTypeMismatch,
       "Type mismatch: parameter \"运算顺序\" = \"x\""},
      {"another parameter", "UPDATE 参数表 SET 结果 = '1,0' WHERE 参数关键字 = '允许折上折'",
       [](BusinessLogic& logic) { SettleDemoBill(logic); }, kErrTypeMismatch,
       "Type mismatch: parameter \"允许折上折\" = \"1,0\""},
      {"a slot price that is no number", "UPDATE 时段价格表 SET 基价 = 'abc' WHERE 模式编号 = '0202'",
       [](BusinessLogic& logic) { SettleDemoBill(logic); }, kErrTypeMismatch,
       "Type mismatch: column \"基价\" = \"abc\""},
      {"a long text is shortened", "UPDATE 时段价格表 SET 折扣 = '" + kLongText + "' WHERE 模式编号 = '0202'",
       [](BusinessLogic& logic) { SettleDemoBill(logic); }, kErrTypeMismatch,
       "Type mismatch: column \"折扣\" = \"" + std::string(40, 'x') + "…\""},
      {"a parameter past the range of a number", "UPDATE 参数表 SET 结果 = '1e400' WHERE 参数关键字 = '运算顺序'",
       [](BusinessLogic& logic) { SettleDemoBill(logic); }, kErrOverflow,
       "Overflow: parameter \"运算顺序\" = \"1e400\""},
      {"a drinks amount that is no number", "UPDATE 消费项目明细表 SET 酒水金额 = 'n/a'",
       [](BusinessLogic& logic) { SettleDemoBill(logic); }, kErrTypeMismatch,
       "Type mismatch: column \"酒水金额\" = \"n/a\""},
      {"a mode setting that is no number", "UPDATE 变价表 SET 内容 = 'z' WHERE 描述码 = 'f'",
       [](BusinessLogic& logic) { SettleDemoBill(logic); }, kErrTypeMismatch,
       "Type mismatch: \"首段价格持续\" = \"z\""},
      {"a figure the host already holds", "",
       [](BusinessLogic& logic) { SettleDemoBill(logic, Dictionary::New({{"房间费应收", Value(1.0)}})); },
       kErrDuplicateKey, "This key is already associated with an element of this collection: figure \"房间费应收\""},
      {"a stored segment start that is no moment (checkout)",
       "UPDATE 消费计费明细表 SET 开始时间 = '2026-13-14 18:00:00'",
       [](BusinessLogic& logic) { SettleDemoBill(logic); }, kErrTypeMismatch,
       "Type mismatch: column \"开始时间\" = \"2026-13-14 18:00:00\" in \"批次号\" = \"P20261214001\" is not a moment"},
      {"a stored segment start that is no moment (rebuild)",
       "UPDATE 消费计费明细表 SET 开始时间 = '2026-13-14 18:00:00'",
       [](BusinessLogic& logic) { logic.ForMatCharge(Dictionary::New({{"房间编号", Value("B01")}})); },
       kErrTypeMismatch,
       "Type mismatch: column \"开始时间\" = \"2026-13-14 18:00:00\" in \"批次号\" = \"P20261214001\" is not a moment"},
      {"a stored entering moment that is no moment", "UPDATE 消费位置明细表 SET 进房时间 = '18:61'",
       [](BusinessLogic& logic) {
         // The visit's stored "进房时间" is the spoiled one, so the description names the column, its
         // text and the "批次号" of the row it came from.
         logic.ConsumeQuery(
             Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value("2026-12-14 20:00:00")}}));
       },
       kErrTypeMismatch, "Type mismatch: column \"进房时间\" = \"18:61\" in \"批次号\" = \"P20261214001\" is not a moment"},
      {"a mode look-up moment that is no moment", "",
       [](BusinessLogic& logic) {
         // An empty collection, so the only fault in this call is the moment.
         CollectionRef modes = Collection::New();
         // February has no 30th day; the error names the parameter "NowTime" itself, since the
         // moment comes as an argument and not from a key.
         logic.GetRunModeOn("2026-02-30", modes, "B01");
       },
       kErrTypeMismatch, "Type mismatch: \"NowTime\" = \"2026-02-30\" is not a moment"},
      {"a mode list start that is no moment", "",
       [](BusinessLogic& logic) {
         // An empty collection, so the only fault is the start key.
         CollectionRef modes = Collection::New();
         // The same impossible date as a dictionary key: the description names "开始时间" instead of a
         // parameter.
         logic.GetAllMode(Dictionary::New({{"开始时间", Value("2026-02-30")}}), modes);
       },
       kErrTypeMismatch, "Type mismatch: \"开始时间\" = \"2026-02-30\" is not a moment"},
      {"a host object that is no gateway", "",
       [](BusinessLogic& logic) {
         // Type "2" takes its database from "数据库对象"; here that key holds a text, which the
         // expected description says holds no gateway.
         logic.SetLocalConnect(Dictionary::New({{"连接类型", Value("2")}, {"数据库对象", Value("x")}}));
         // The expected error comes from this pair of calls: binding, then a call that needs the
         // database.
         logic.ForMatCharge(Dictionary::New({{"房间编号", Value("B01")}}));
       },
       kErrTypeMismatch, "Type mismatch: \"数据库对象\" holds no database gateway"},
      // A key read as a text that holds an object, in every method that
      // reads one.
      {"an object where a close reads its room", "",
       [](BusinessLogic& logic) { logic.ForMatCharge(Dictionary::New({{"房间编号", Value(Dictionary::New())}})); },
       kErrTypeMismatch, "Type mismatch: \"房间编号\" holds a dictionary, not a text"},
      {"an object where the historic fees read the moment", "",
       [](BusinessLogic& logic) {
         // The room key is valid, so only the moment is wrong; the description names the kind it
         // held, "a collection".
         logic.ConsumeQuery(Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value(Collection::New())}}));
       },
       kErrTypeMismatch, "Type mismatch: \"现在时间\" holds a collection, not a text"},
      {"an object where a period's fee reads its mode", "",
       [](BusinessLogic& logic) {
         // Start and end are valid moments an hour apart, so the dictionary under "模式编号" is the
         // only fault.
         logic.AccountRoom(Dictionary::New({{"开始时间", Value("2026-12-14 18:00:00")},
                                            {"结束时间", Value("2026-12-14 19:00:00")},
                                            {"模式编号", Value(Dictionary::New())}}));
       },
       kErrTypeMismatch, "Type mismatch: \"模式编号\" holds a dictionary, not a text"},
      {"an object where the mode list reads a count", "",
       [](BusinessLogic& logic) {
         // An empty collection, so the only fault is the count key.
         CollectionRef modes = Collection::New();
         // "进场人数" is read as a text; a collection there is named as such.
         logic.GetAllMode(Dictionary::New({{"进场人数", Value(Collection::New())}}), modes);
       },
       kErrTypeMismatch, "Type mismatch: \"进场人数\" holds a collection, not a text"},
      {"an object where the mode blocks read a room type", "",
       [](BusinessLogic& logic) {
         // An empty collection, so the only fault is the room type key.
         CollectionRef blocks = Collection::New();
         // Only the room type key is given, and it holds a dictionary.
         logic.GetAllModeByTime(Dictionary::New({{"房间类型编号", Value(Dictionary::New())}}), blocks);
       },
       kErrTypeMismatch, "Type mismatch: \"房间类型编号\" holds a dictionary, not a text"},
      {"an object where the small bill reads its visit", "",
       [](BusinessLogic& logic) {
         // An empty dictionary, so the only fault is the visit key.
         DictionaryRef bill = Dictionary::New();
         // "批次号" holds a dictionary where the visit is read as a text.
         logic.SmallBillNew(Dictionary::New({{"批次号", Value(Dictionary::New())}}), bill);
       },
       kErrTypeMismatch, "Type mismatch: \"批次号\" holds a dictionary, not a text"},
      {"an object where a range's fee reads its mode", "",
       [](BusinessLogic& logic) {
         // An empty dictionary, so the only fault is the mode key.
         DictionaryRef fee = Dictionary::New();
         // Only the mode key is given, as a collection, and the description names that key.
         logic.SmallReckon(Dictionary::New({{"模式编号", Value(Collection::New())}}), fee);
       },
       kErrTypeMismatch, "Type mismatch: \"模式编号\" holds a collection, not a text"},
      {"an object where the checkout reads the member flag", "",
       [](BusinessLogic& logic) {
         // An empty dictionary, so the only fault is the member flag.
         DictionaryRef figures = Dictionary::New();
         // Only the member flag is given, and it holds a dictionary.
         logic.RoomReckoning("P20261214001", "M20261214001", "B01",
                             Dictionary::New({{"是否会员消费", Value(Dictionary::New())}}), figures);
       },
       kErrTypeMismatch, "Type mismatch: \"是否会员消费\" holds a dictionary, not a text"},
      {"an object where the checkout reads its moment", "",
       [](BusinessLogic& logic) {
         // An empty dictionary, so the only fault is the moment.
         DictionaryRef figures = Dictionary::New();
         // The member flag is a valid "0", so only the moment under "现在时间" is wrong.
         logic.RoomReckoning("P20261214001", "M20261214001", "B01",
                             Dictionary::New({{"是否会员消费", Value("0")}, {"现在时间", Value(Collection::New())}}),
                             figures);
       },
       kErrTypeMismatch, "Type mismatch: \"现在时间\" holds a collection, not a text"},
      {"an object among the connection settings", "",
       [](BusinessLogic& logic) {
         // Type "1" with "LinkDataName", as in the loaded library module, but holding a dictionary
         // instead of a database path.
         logic.SetLocalConnect(Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value(Dictionary::New())}}));
         // The expected error comes from this pair of calls: binding, then a call that needs the
         // database.
         logic.ForMatCharge(Dictionary::New({{"房间编号", Value("B01")}}));
       },
       kErrTypeMismatch, "Type mismatch: \"LinkDataName\" holds a dictionary, not a text"},
      // A dictionary or collection the host does not give.
      {"no dictionary to close", "", [](BusinessLogic& logic) { logic.ForMatCharge(nullptr); }, kErrObjectNotSet,
       "Object variable or With block variable not set: ForMatCharge needs the dictionary InDate"},
      {"no dictionary for the historic fees", "", [](BusinessLogic& logic) { logic.ConsumeQuery(nullptr); },
       kErrObjectNotSet, "Object variable or With block variable not set: ConsumeQuery needs the dictionary InDate"},
      {"no dictionary for a period's fee", "", [](BusinessLogic& logic) { logic.AccountRoom(nullptr); },
       kErrObjectNotSet, "Object variable or With block variable not set: AccountRoom needs the dictionary InDate"},
      {"no conditions to settle", "",
       [](BusinessLogic& logic) {
         // An empty dictionary for the figures, so only the conditions are missing.
         DictionaryRef figures = Dictionary::New();
         // A null Condition: the description names the parameter by its declared name,
         // "Condition".
         logic.RoomReckoning("P20261214001", "M20261214001", "B01", nullptr, figures);
       },
       kErrObjectNotSet, "Object variable or With block variable not set: RoomReckoning needs the dictionary Condition"},
      {"no figures to settle into", "",
       [](BusinessLogic& logic) {
         // Left unset, unlike the others, so the call has nowhere to put its figures.
         DictionaryRef figures;
         // The conditions are complete, so only OutColl is missing, and the description names it.
         logic.RoomReckoning("P20261214001", "M20261214001", "B01",
                             Dictionary::New({{"是否会员消费", Value("0")}, {"现在时间", Value("2026-12-14 20:00:00")}}),
                             figures);
       },
       kErrObjectNotSet, "Object variable or With block variable not set: RoomReckoning needs the dictionary OutColl"},
      {"no dictionary for the mode list", "",
       [](BusinessLogic& logic) {
         // An empty collection, so only the dictionary is missing.
         CollectionRef modes = Collection::New();
         // A null InDataDic is named as the missing dictionary.
         logic.GetAllMode(nullptr, modes);
       },
       kErrObjectNotSet, "Object variable or With block variable not set: GetAllMode needs the dictionary InDataDic"},
      {"no collection for the mode list", "",
       [](BusinessLogic& logic) {
         // Left unset, so the mode list has no collection to fill.
         CollectionRef modes;
         // The start is a valid moment, so only OutColl is missing.
         logic.GetAllMode(Dictionary::New({{"开始时间", Value("2026-12-14 20:00:00")}}), modes);
       },
       kErrObjectNotSet, "Object variable or With block variable not set: GetAllMode needs the collection OutColl"},
      {"no dictionary for the mode blocks", "",
       [](BusinessLogic& logic) {
         // An empty collection, so only the dictionary is missing.
         CollectionRef blocks = Collection::New();
         // A null InDataDic for the mode blocks is named the same way as for GetAllMode.
         logic.GetAllModeByTime(nullptr, blocks);
       },
       kErrObjectNotSet,
       "Object variable or With block variable not set: GetAllModeByTime needs the dictionary InDataDic"},
      {"no collection for the modes in force", "",
       [](BusinessLogic& logic) {
         // Left unset: the moment and room are valid, so only RunModeInfo is missing.
         CollectionRef modes;
         // With a valid moment and room, only the missing collection can fail this call.
         logic.GetRunModeOn("2026-12-14 20:00:00", modes, "B01");
       },
       kErrObjectNotSet, "Object variable or With block variable not set: GetRunModeOn needs the collection RunModeInfo"},
      // A venue setting that cannot price a stay.
      {"a basic time unit no stay can be lengthened to", "UPDATE 参数表 SET 结果 = '1e300' WHERE 参数关键字 = '基本时间单位'",
       [](BusinessLogic& logic) { SettleDemoBill(logic); }, kErrOverflow,
       "Overflow: parameter \"基本时间单位\" = \"1e300\" lengthens a stay by more than 100000000 minutes"},
      {"a tier price of 0", "UPDATE 时段价格表 SET 基价类型 = '9', 基价 = 0 WHERE 模式编号 = '0202'",
       [](BusinessLogic& logic) { SettleDemoBill(logic); }, kErrDivisionByZero,
       "Division by zero: a piece priced by tiers at the hourly price \"基价\" 0"},
  };
}

// Each case gets its own clock, database and object, so a spoiled table or a new binding never
// carries over into the next case.
TEST(NamedError, NamesWhatHeldWhichTextAndKeepsTheNumber) {
  for (const NamedErrorCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    // Declared before the database and the object, so the fixed moment lasts until both are gone.
    FixedClock clock("2026-12-14 20:00:00");
    TestDatabase db;
    // ASSERT ends the whole test on a failed load, skipping every case after it.
    ASSERT_EQ(db.gateway()->ExecuteScript(kDemoSql), 0);
    // The spoiling statement runs after the demo data is in and before the object is bound.
    if (!c.change.empty()) db.Execute(c.change);
    BusinessLogic logic;
    // Bound here after the change, so the call reads the spoiled venue.
    logic.SetLocalConnect(db.LocalConnect());
    // The expected text is the decimal number, ": ", then the description, e.g. "13: Type
    // mismatch: parameter \"运算顺序\" = \"x\"" when kErrTypeMismatch is 13, as the refusals of the
    // mode settings show.
    EXPECT_EQ(testing::ErrorTextOf([&] { c.call(logic); }), std::to_string(c.number) + ": " + c.description);
  }
}

// BakUpCharge answers -1 rather than fail: LastFailure() names the key.
TEST(NamedError, ACutBackThatFailsSaysWhichKeyHeldWhat) {
  // The fixed clock and the freshly loaded demo match the named-error cases above.
  FixedClock clock("2026-12-14 20:00:00");
  TestDatabase db;
  ASSERT_EQ(db.gateway()->ExecuteScript(kDemoSql), 0);
  BusinessLogic logic;
  logic.SetLocalConnect(db.LocalConnect());
  // The room key holds a collection; the call returns -1 instead of raising.
  EXPECT_EQ(logic.BakUpCharge(Dictionary::New({{"房间编号", Value(Collection::New())}})), -1);
  // LastFailure() keeps the description alone, with no number before it.
  EXPECT_EQ(LastFailure(), "Type mismatch: \"房间编号\" holds a collection, not a text");
  // A second failure replaces the first: LastFailure() then tells only of the null dictionary.
  EXPECT_EQ(logic.BakUpCharge(nullptr), -1);
  EXPECT_EQ(LastFailure(), "Object variable or With block variable not set: BakUpCharge needs the dictionary InDate");
}

}  // namespace
}  // namespace rovenna
