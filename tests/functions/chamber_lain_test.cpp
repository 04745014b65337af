#include "functions/chamber_lain.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "functions/function_codes.h"
#include "platform/database_fault.h"
#include "platform/embedded_sql.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "rovenna/gateway.h"
#include "support/forwarding_gateway.h"
#include "support/every_method.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::ErrorOf;

// A venue whose batch P1 used the default mode 0201 of room type 02, with a
// final settlement; the function lists are added by each test.
class ChamberLainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Insert("模式说明表", {{"模式编号", "0201"}, {"房间类型编号", "02"}, {"是否默认使用", "1"}});
    db_.Insert("时段价格表", {{"模式编号", "0201"}, {"日期", "MONDAY"}, {"基价", 90}, {"折后基价", 90},
                              {"会员折后基价", 72}});
    db_.Insert("消费计费明细表", {{"批次号", "P1"}, {"模式编号", "0201"}});
    db_.Insert("消费结算表", {{"批次号", "P1"}, {"其它费用", 30}, {"是否最后结帐", "1"}});
    logic_.SetLocalConnect(db_.LocalConnect());
  }

  void List(const std::string& code, int order, const std::string& valid = "1", const std::string& name = "结账") {
    db_.Insert("功能函数调用表", {{"功能名称", name}, {"函数名称", code}, {"是否有效", valid}, {"运算顺序", order}});
  }

  // The host's condition: the list's name, the batch and the moment.
  static DictionaryRef Condition() {
    return Dictionary::New({{"功能名称", Value("结账")},
                            {"批次号", Value("P1")},
                            {"现在时间", Value("2026-12-14 20:00:00")}});
  }

  testing::TestDatabase db_;
  BusinessLogic logic_;
};

std::vector<std::string> Keys(const DictionaryRef& dictionary) { return dictionary->Keys(); }

const std::vector<std::string> kHostKeys = {"功能名称", "批次号", "现在时间"};

std::vector<std::string> HostKeysAnd(std::vector<std::string> more) {
  std::vector<std::string> keys = kHostKeys;
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

TEST_F(ChamberLainTest, RunsTheValidRowsInNumericOrderAndWritesTheWholeDictionary) {
  List("FB2001S", 10);  // "10" would sort before "2" as text
  List("FB1009S", 9);
  List("FB0000S", 2);
  List("FB0002S", 1, "0");                      // switched off
  List("FB0011S", 3, "1", "另一个列表");        // another list
  DictionaryRef condition = Condition();
  std::string in_xml;
  EXPECT_EQ(logic_.ChamberLain("", "", in_xml, condition), 0);
  EXPECT_EQ(Keys(condition), HostKeysAnd({"模式列表", "其它费用", "房间编号", "参数列表"}));
  EXPECT_EQ(in_xml.find("<PrgMsg PrgName=\"计算_计算_Click\" PrgCmd=\"Succeed\" SubCmd=\"\">\r\n"
                        "<功能名称 Type=\"0\" Value=\"结账\"/>\r\n"
                        "<批次号 Type=\"0\" Value=\"P1\"/>\r\n"
                        "<现在时间 Type=\"0\" Value=\"2026-12-14 20:00:00\"/>\r\n"
                        "<模式列表 Type=\"2\" Caption1=\"模式编号\" Caption2=\"是否默认使用\">\r\n"
                        "<模式列表List1 Value1=\"0201\" Value2=\"1\"/>\r\n</模式列表>\r\n"
                        "<其它费用 Type=\"0\" Value=\"30\"/>\r\n"
                        "<房间编号 Type=\"0\" Value=\"\"/>\r\n"
                        "<参数列表 Type=\"2\" Caption1=\"参数关键字\" Caption2=\"结果\">\r\n"),
            0u)
      << in_xml;
}

TEST_F(ChamberLainTest, CodesAreComparedExactlyAndUnknownOnesAreSkipped) {
  List("fb0000s", 1);
  List("FB0000S ", 2);
  List("FB9999S", 3);
  List("FB1009S", 4);
  DictionaryRef condition = Condition();
  std::string in_xml;
  EXPECT_EQ(logic_.ChamberLain("", "", in_xml, condition), 0);
  EXPECT_EQ(Keys(condition), HostKeysAnd({"其它费用"}));
}

TEST_F(ChamberLainTest, TheModeListWrittenFirstIsReadByTheSlotPrices) {
  List("FB0000S", 1);
  List("FB0001S", 2);
  DictionaryRef condition = Condition();
  std::string in_xml;
  EXPECT_EQ(logic_.ChamberLain("", "", in_xml, condition), 0);
  // Of the five days around Monday 现在时间 only the Monday has a row.
  EXPECT_EQ(condition->Item("时段价格表").Item("数据").Count(), 1);
}

TEST_F(ChamberLainTest, AWholeCallDuplicateFailsTheCallKeepingEarlierEntriesAndTheMessage) {
  // The slot prices run first: their read adds "模式列表" empty and they stop;
  // the mode list then cannot add its entry.
  List("FB0001S", 1);
  List("FB2001S", 2);
  List("FB0000S", 3);
  List("FB1009S", 4);
  DictionaryRef condition = Condition();
  std::string in_xml = "<earlier/>";
  EXPECT_EQ(ErrorOf([&] { logic_.ChamberLain("", "", in_xml, condition); }), kErrDuplicateKey);
  EXPECT_EQ(in_xml, "<earlier/>");
  EXPECT_EQ(Keys(condition), HostKeysAnd({"模式列表", "房间编号", "参数列表"}));
  EXPECT_TRUE(condition->Item("模式列表").IsEmpty());
}

TEST_F(ChamberLainTest, AnEntryOnlyDuplicateIsSkippedAndTheListGoesOn) {
  List("FB2001S", 1);
  List("FB2001S", 2);
  List("FB1009S", 3);
  DictionaryRef condition = Condition();
  std::string in_xml;
  EXPECT_EQ(logic_.ChamberLain("", "", in_xml, condition), 0);
  EXPECT_EQ(Keys(condition), HostKeysAnd({"房间编号", "参数列表", "其它费用"}));
  EXPECT_EQ(in_xml.find("<参数列表 "), in_xml.rfind("<参数列表 "));
}

TEST_F(ChamberLainTest, AHostValueUnderAProvidersKeyIsReadOrFailsItsAdd) {
  List("FB0001S", 1);
  DictionaryRef condition = Condition();
  CollectionRef modes = Collection::New();
  modes->Add(Value(MakeRecord({{"模式编号", Value("0201")}, {"是否默认使用", Value("1")}})));
  condition->Add("模式列表", Value(MakeResultEntry(modes, Collection::New())));
  std::string in_xml;
  EXPECT_EQ(logic_.ChamberLain("", "", in_xml, condition), 0);
  EXPECT_EQ(condition->Item("时段价格表").Item("数据").Count(), 1);

  List("FB1009S", 2);
  DictionaryRef with_fee = Condition();
  with_fee->Add("其它费用", Value("host"));
  EXPECT_EQ(ErrorOf([&] { logic_.ChamberLain("", "", in_xml, with_fee); }), kErrDuplicateKey);
}

TEST_F(ChamberLainTest, AnAbsentListNameIsAddedEmptyAndSelectsNoRows) {
  List("FB1009S", 1);
  DictionaryRef condition = Dictionary::New({{"批次号", Value("P1")}});
  std::string in_xml;
  EXPECT_EQ(logic_.ChamberLain("", "", in_xml, condition), 0);
  EXPECT_EQ(in_xml, "<PrgMsg PrgName=\"计算_计算_Click\" PrgCmd=\"Succeed\" SubCmd=\"\">\r\n"
                    "<批次号 Type=\"0\" Value=\"P1\"/>\r\n"
                    "<功能名称 Type=\"0\" Value=\"\"/>\r\n"
                    "</PrgMsg>");
}

TEST_F(ChamberLainTest, WithoutAConditionTheCallFails) {
  std::string in_xml = "x";
  EXPECT_EQ(ErrorOf([&] { logic_.ChamberLain("", "", in_xml); }), kErrObjectNotSet);
  EXPECT_EQ(in_xml, "x");
}

TEST_F(ChamberLainTest, AFailedStatementEndsAnEntryOnlyProviderOrTheWholeCall) {
  List("FB0000S", 1);
  List("FB0001S", 2);
  List("FB1009S", 3);
  db_.Execute("DROP TABLE 时段价格表");
  DictionaryRef condition = Condition();
  std::string in_xml;
  EXPECT_EQ(logic_.ChamberLain("", "", in_xml, condition), 0);
  EXPECT_EQ(Keys(condition), HostKeysAnd({"模式列表", "其它费用"}));

  db_.Execute("DROP TABLE 消费结算表");
  DictionaryRef again = Condition();
  EXPECT_EQ(ErrorOf([&] { logic_.ChamberLain("", "", in_xml, again); }), kErrGateway);
  EXPECT_EQ(Keys(again), HostKeysAnd({"模式列表"}));

  db_.Execute("DROP TABLE 功能函数调用表");
  EXPECT_EQ(ErrorOf([&] { logic_.ChamberLain("", "", in_xml, Condition()); }), kErrGateway);
}

// A host's gateway whose reads of one table fail, as a statement that fails
// or as the database itself failing.
class FailingTableGateway : public testing::ForwardingGateway {
 public:
  FailingTableGateway(GatewayRef inner, std::string table, bool database_fails)
      : ForwardingGateway(std::move(inner)), table_(std::move(table)), database_fails_(database_fails) {}
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator) override {
    FailOnTable(statement);
    return ForwardingGateway::QueryRows(statement, rows, names, types, spare, separator);
  }
  int16_t QueryValue(const Statement& statement, std::string& value, int32_t option) override {
    FailOnTable(statement);
    return ForwardingGateway::QueryValue(statement, value, option);
  }

 private:
  void FailOnTable(const Statement& statement) const {
    if (statement.sql.find(table_) == std::string::npos) return;
    if (database_fails_) throw DatabaseFault("database 'venue.db': disk I/O error");
    RaiseError(kErrGateway, "database: no such table: " + table_);
  }

  std::string table_;
  bool database_fails_;
};

TEST_F(ChamberLainTest, AFailingDatabasePassesEveryGuardAndFailsTheCall) {
  List("FB0000S", 1);
  List("FB0001S", 2);  // entry only
  List("FB1009S", 3);  // whole call
  struct Case {
    const char* name;
    const char* table;
    bool database_fails;
    int32_t error;
    std::vector<std::string> added_keys;
  };
  const std::vector<Case> cases = {
      {"a failed statement of an entry-only provider", "时段价格表", false, 0, {"模式列表", "其它费用"}},
      {"the database failing under an entry-only provider", "时段价格表", true, kErrGateway, {"模式列表"}},
      {"the database failing under a whole-call provider", "消费结算表", true, kErrGateway, {"模式列表", "时段价格表"}},
  };
  for (const Case& c : cases) {
    auto gateway = std::make_shared<FailingTableGateway>(db_.gateway(), c.table, c.database_fails);
    logic_.SetLocalConnect(Dictionary::New({{"连接类型", Value(2)}, {"数据库对象", Value(GatewayRef(gateway))}}));
    DictionaryRef condition = Condition();
    std::string in_xml = "<earlier/>";
    EXPECT_EQ(ErrorOf([&] { logic_.ChamberLain("", "", in_xml, condition); }), c.error) << c.name;
    EXPECT_EQ(Keys(condition), HostKeysAnd(c.added_keys)) << c.name;
    EXPECT_EQ(in_xml == "<earlier/>", c.error != 0) << c.name;
  }
}

TEST_F(ChamberLainTest, ListsOf32767RowsOrMoreOverflow) {
  List("FB1009S", 0);
  const std::string fill =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
      "INSERT INTO 功能函数调用表 (功能名称, 函数名称, 是否有效, 运算顺序) SELECT '结账', 'X', '1', i FROM n";
  db_.Execute(fill, {Value(32766)});  // 32767 rows: every provider runs, then the position overflows
  DictionaryRef condition = Condition();
  std::string in_xml;
  EXPECT_EQ(ErrorOf([&] { logic_.ChamberLain("", "", in_xml, condition); }), kErrOverflow);
  EXPECT_TRUE(condition->Exists("其它费用"));

  List("X", 30000);  // 32768 rows: nothing runs
  DictionaryRef more = Condition();
  EXPECT_EQ(ErrorOf([&] { logic_.ChamberLain("", "", in_xml, more); }), kErrOverflow);
  EXPECT_FALSE(more->Exists("其它费用"));
  EXPECT_EQ(in_xml, "");
}

TEST_F(ChamberLainTest, LateBindingWritesTheMessageBackAndLeavesTheTypeAlone) {
  List("FB1009S", 1);
  DictionaryRef condition = Condition();
  std::vector<Value> args = {Value("B"), Value("R"), Value(""), Value(condition), Value(int16_t{7})};
  EXPECT_EQ(logic_.Invoke(2, args).ToText(), "0");
  EXPECT_NE(args[2].ToText().find("<其它费用 Type=\"0\" Value=\"30\"/>"), std::string::npos);
  EXPECT_EQ(args[4].ToText(), "7");
  EXPECT_TRUE(condition->Exists("其它费用"));  // the host's own dictionary
  auto members = DescribeMembers();
  ASSERT_GE(members.size(), 2u);
  EXPECT_EQ(members[1].name, "ChamberLain");
  EXPECT_EQ(members[1].parameters,
            (std::vector<std::string>{"BatchCode", "RoomCode", "InXml", "Condition", "ReckoningType"}));
}

// Codes of the two halves that add under one key: the guard of the code that
// meets the present key decides, and the first entry always stays.
struct SharedKeyCase {
  const char* name;
  std::vector<std::string> codes;        // the list, in order
  int32_t error;                         // of the ChamberLain call, 0 when it returns
  std::vector<std::string> added_keys;   // after the host's keys
  std::string kept_key;                  // the first entry under the shared key
  std::string kept_first_caption;
  int kept_rows;
};

// A case prints as its name in the test log.
void PrintTo(const SharedKeyCase& c, std::ostream* os) { *os << c.name; }

class ChamberLainSharedKeyTest : public ChamberLainTest, public ::testing::WithParamInterface<SharedKeyCase> {};

TEST_P(ChamberLainSharedKeyTest, TheFirstEntryStaysAndTheLaterCodesGuardDecides) {
  const SharedKeyCase& c = GetParam();
  db_.Insert("消费项目明细表", {{"批次号", "P1"}, {"酒水编号", "J1"}, {"酒水数量", 2}, {"消费类型", "0"}});
  db_.Insert("支付类型表", {{"支付类型编号", "1"}, {"支付类型名称", "现金类"}});
  db_.Insert("支付方式表", {{"支付方式编号", "01"}, {"支付方式名称", "现金"}, {"支付类型编号", "1"}});
  for (size_t i = 0; i < c.codes.size(); ++i) List(c.codes[i], static_cast<int>(i + 1));
  DictionaryRef condition = Condition();
  std::string in_xml = "<earlier/>";
  EXPECT_EQ(ErrorOf([&] { logic_.ChamberLain("", "", in_xml, condition); }), c.error);
  if (c.error != 0) EXPECT_EQ(in_xml, "<earlier/>");
  if (c.error == 0) EXPECT_EQ(in_xml.find("<" + c.kept_key + " "), in_xml.rfind("<" + c.kept_key + " "));
  EXPECT_EQ(Keys(condition), HostKeysAnd(c.added_keys));
  const Value kept = condition->Item(c.kept_key);
  ASSERT_TRUE(kept.IsCollection());
  EXPECT_EQ(kept.Item("Caption").Item(1).ToText(), c.kept_first_caption);
  EXPECT_EQ(kept.Item("数据").Count(), c.kept_rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChamberLainSharedKeyTest,
    ::testing::Values(
        // Entry only: the second item list stops at its add, the list goes on.
        SharedKeyCase{"ItemListTwice", {"FB1003S", "FB1003S", "FB1009S"}, 0, {"消费项目列表A", "其它费用"},
                      "消费项目列表A", "酒水编号", 1},
        // Whole call: the room base info meets the pay methods' entry under
        // "房间基本信息" (read "房间编号" first) and the call fails.
        SharedKeyCase{"PayMethodsThenRoomBaseInfo", {"FA3001S", "FB1008S", "FB1009S"}, kErrDuplicateKey,
                      {"房间基本信息", "房间编号"}, "房间基本信息", "支付方式编号", 1}),
    [](const ::testing::TestParamInfo<SharedKeyCase>& info) { return std::string(info.param.name); });

// The demo's two screens send each read once: the checkout screen reads the
// slot rows of both modes and five days, the mode rows and the price changes
// from the call's reads, the two algorithm lists share their figures and the
// minimum list reads the segments it weighs for row 139 once; the opening
// preview builds its delivery list once for the four item lists.
TEST(ChamberLainReadsTest, TheDemoScreensSendEachReadOnce) {
  struct Case {
    const char* screen;
    DictionaryRef condition;
    int64_t statements;
  };
  const Case cases[] = {
      {"结账界面",
       Dictionary::New({{"功能名称", Value("结账界面")},
                        {"批次号", Value("P20261214001")},
                        {"房间编号", Value("B01")},
                        {"买单号", Value("M20261214001")},
                        {"现在时间", Value("2026-12-14 20:00:00")}}),
       21},
      {"开房预览",
       Dictionary::New({{"功能名称", Value("开房预览")},
                        {"人数", Value("6")},
                        {"房间编号", Value("B02")},
                        {"模式编号", Value("0202")},
                        {"开始时间", Value("2026-12-14 20:00:00")},
                        {"结束时间", Value("2026-12-14 22:00:00")},
                        {"现在时间", Value("2026-12-14 20:00:00")},
                        {"员工编号", Value("9001")},
                        {"配送编号", Value("PS01")}}),
       12},
  };
  for (const Case& c : cases) {
    testing::TestDatabase db;
    ASSERT_EQ(db.gateway()->ExecuteScript(kDemoSql), 0);
    const testing::LanguageScope english("en");
    const testing::FixedClock clock("2026-12-14 20:00:00");
    BusinessLogic logic;
    logic.SetLocalConnect(db.LocalConnect());
    std::string in_xml;
    int16_t reckoning_type = 0;
    DictionaryRef condition = c.condition;
    const int64_t before = db.gateway()->StatementCount();
    ASSERT_EQ(logic.ChamberLain("", "", in_xml, condition, reckoning_type), 0) << c.screen;
    EXPECT_EQ(db.gateway()->StatementCount() - before, c.statements) << c.screen;
  }
}

// The moments a demo screen's providers read, set to one text: "24:00:00"
// gives the message of the next day's 00:00:00; a text that is no moment, or
// has no date, and an empty one where a figure needs it, fail the whole list
// naming the key; an empty one that has a meaning of its own keeps it.
struct HostMomentCase {
  const char* name;
  const char* screen;
  std::vector<std::string> keys;  // set to `text` ("消费模式.开始时间": the planned segment's start)
  const char* text;
  const char* same_as;            // the list answers with the message this text gives (null: no comparison)
  const char* shows;              // a piece of the message (null when the call fails)
  const char* error;              // the call's error, "13: ..." (null when it answers)
};

void PrintTo(const HostMomentCase& c, std::ostream* os) { *os << c.name; }

// The demo's open visit as each screen asks about it, at 20:00 of its day,
// the moments of `c.keys` set to `text`.
DictionaryRef ScreenCondition(const HostMomentCase& c, const char* text) {
  std::map<std::string, std::string> moments = testing::DemoListMoments();
  for (const std::string& key : c.keys) moments[key] = text;
  const std::string screen = c.screen;
  testing::ListKind kind = testing::ListKind::kVisit;
  if (screen == "开房预览") kind = testing::ListKind::kOpening;
  if (screen == "续单预览") kind = testing::ListKind::kContinuing;
  if (screen == "转房预览" || screen == "换房预览" || screen == "续房预览") kind = testing::ListKind::kMove;
  if (screen == "重排预览") kind = testing::ListKind::kPlan;
  return testing::ListCondition(screen, kind, moments);
}

// The demo venue at 20:00 of its day, reached through BusinessLogic, for a
// table of cases.
template <typename Case>
class DemoVenueTest : public ::testing::TestWithParam<Case> {
 protected:
  DemoVenueTest() {
    EXPECT_EQ(db_.gateway()->ExecuteScript(kDemoSql), 0);
    logic_.SetLocalConnect(db_.LocalConnect());
  }

  testing::TestDatabase db_;
  const testing::LanguageScope english_{"en"};
  const testing::FixedClock clock_{"2026-12-14 20:00:00"};
  BusinessLogic logic_;
};

class ChamberLainHostMomentTest : public DemoVenueTest<HostMomentCase> {
 protected:
  // The call's message from the first entry on (the host's own keys, which
  // come first, are echoed as given), or its error.
  std::string Run(const HostMomentCase& c, const char* text, std::string& error) {
    DictionaryRef condition = ScreenCondition(c, text);
    const int host_keys = condition->Count();
    std::string in_xml;
    error = testing::ErrorTextOf([&] { logic_.ChamberLain("", "", in_xml, condition); });
    size_t from = 0;
    for (int line = 0; line <= host_keys && from != std::string::npos; ++line) {
      from = in_xml.find("\r\n", from);
      if (from != std::string::npos) from += 2;
    }
    return from == std::string::npos ? in_xml : in_xml.substr(from);
  }
};

TEST_P(ChamberLainHostMomentTest, EveryMomentIsReadByTheHostReader) {
  const HostMomentCase& c = GetParam();
  std::string error;
  const std::string message = Run(c, c.text, error);
  if (c.error) {
    EXPECT_EQ(error, c.error);
    return;
  }
  ASSERT_EQ(error, "returned");
  if (c.same_as) {
    std::string same_error;
    EXPECT_EQ(message, Run(c, c.same_as, same_error));
    EXPECT_EQ(same_error, "returned");
  }
  EXPECT_NE(message.find(c.shows), std::string::npos) << message;
}

constexpr char kMidnight[] = "2026-12-14 24:00:00";
constexpr char kNextDay[] = "2026-12-15 00:00:00";

INSTANTIATE_TEST_SUITE_P(
    Cases, ChamberLainHostMomentTest,
    ::testing::Values(
        // The opening at 24:00 is priced as at the next day's 00:00.
        HostMomentCase{"OpenAtMidnight", "开房预览", {"现在时间", "开始时间"}, kMidnight, kNextDay,
                       "<房费算法列表List2 Value1=\"1\" Value2=\"180\"", nullptr},
        HostMomentCase{"OpenPerHeadAtMidnight", "开房预览", {"现在时间", "开始时间"}, kMidnight, kNextDay,
                       "<最低消费算法列表List8 Value1=\"209\" Value2=\"2400\"", nullptr},
        HostMomentCase{"OpenNowNoMoment", "开房预览", {"现在时间"}, "abc", nullptr, nullptr,
                       "13: Type mismatch: \"现在时间\" = \"abc\" is not a moment"},
        HostMomentCase{"OpenNowEmpty", "开房预览", {"现在时间"}, "", nullptr, nullptr,
                       "13: Type mismatch: \"现在时间\" = \"\" is not a moment"},
        HostMomentCase{"OpenStartWithoutDate", "开房预览", {"开始时间"}, "20:00:00", nullptr, nullptr,
                       "13: Type mismatch: \"开始时间\" = \"20:00:00\" is a time of day without a date"},
        HostMomentCase{"OpenStartEmpty", "开房预览", {"开始时间"}, "", nullptr, nullptr,
                       "13: Type mismatch: \"开始时间\" = \"\" is not a moment"},
        HostMomentCase{"ContinueAtMidnight", "续单预览", {"现在时间", "开始时间"}, kMidnight, kNextDay,
                       "<时段价格 Type=\"0\" Value=\"180\"/>", nullptr},
        // The slot prices of the five days around the next day.
        HostMomentCase{"CheckoutAtMidnight", "结账界面", {"现在时间"}, kMidnight, kNextDay,
                       "Value21=\"2026-12-17\"/>", nullptr},
        HostMomentCase{"CheckoutNowEmpty", "结账界面", {"现在时间"}, "", nullptr, nullptr,
                       "13: Type mismatch: \"现在时间\" = \"\" is not a moment"},
        HostMomentCase{"BillQueryNowWithoutDate", "账单查询", {"现在时间"}, "20:00:00", nullptr, nullptr,
                       "13: Type mismatch: \"现在时间\" = \"20:00:00\" is a time of day without a date"},
        HostMomentCase{"ChangeAtMidnight", "换房预览", {"现在时间"}, kMidnight, kNextDay,
                       "<时段价格 Type=\"0\" Value=\"180\"/>", nullptr},
        HostMomentCase{"ChangeNowEmpty", "换房预览", {"现在时间"}, "", nullptr, nullptr,
                       "13: Type mismatch: \"现在时间\" = \"\" is not a moment"},
        HostMomentCase{"TransferAtMidnight", "转房预览", {"现在时间"}, kMidnight, kNextDay,
                       "<时段价格 Type=\"0\" Value=\"180\"/>", nullptr},
        HostMomentCase{"TransferLastStartNoMoment", "转房预览", {"最后开始时间"}, "abc", nullptr, nullptr,
                       "13: Type mismatch: \"最后开始时间\" = \"abc\" is not a moment"},
        HostMomentCase{"ExtendAtMidnight", "续房预览", {"现在时间", "开始时间"}, kMidnight, kNextDay,
                       "<时段价格 Type=\"0\" Value=\"180\"/>", nullptr},
        HostMomentCase{"ExtendStartEmpty", "续房预览", {"开始时间"}, "", nullptr, nullptr,
                       "13: Type mismatch: \"开始时间\" = \"\" is not a moment"},
        HostMomentCase{"PlanAtMidnight", "重排预览", {"现在时间", "消费模式.开始时间"}, kMidnight, kNextDay,
                       "<时段价格 Type=\"0\" Value=\"180\"/>", nullptr},
        HostMomentCase{"PlannedStartWithoutDate", "重排预览", {"消费模式.开始时间"}, "20:00:00", nullptr, nullptr,
                       "13: Type mismatch: \"开始时间\" = \"20:00:00\" is a time of day without a date"},
        HostMomentCase{"CutAtMidnight", "截单预览", {"现在时间"}, kMidnight, kNextDay,
                       "<房间基本信息List2 Value1=\"P20261214001\" Value2=\"M20261214001\" Value3=\"B01\" "
                       "Value4=\"1\" Value5=\"2026-12-14 18:00:00\"",
                       nullptr},
        // An empty cut cuts nothing: every time is shown empty.
        HostMomentCase{"CutWithoutMoment", "截单预览", {"现在时间"}, "", nullptr,
                       "<消费计费明细表List2 Value1=\"P20261214001\"", nullptr},
        HostMomentCase{"CutNoMoment", "截单预览", {"现在时间"}, "abc", nullptr, nullptr,
                       "13: Type mismatch: \"现在时间\" = \"abc\" is not a moment"}),
    [](const ::testing::TestParamInfo<HostMomentCase>& info) { return std::string(info.param.name); });

// A host value of a kind that does not serve, where a demo screen's list
// reads a text or a collection: the whole list fails naming the key, what it
// holds and what was needed.
struct HostKindCase {
  const char* name;
  const char* screen;
  const char* key;
  Value (*value)();  // null: the key is left out
  const char* error;
};

void PrintTo(const HostKindCase& c, std::ostream* os) { *os << c.name; }

CollectionRef ListOf(Value item) {
  CollectionRef list = Collection::New();
  list->Add(std::move(item));
  return list;
}

class ChamberLainHostKindTest : public DemoVenueTest<HostKindCase> {};

TEST_P(ChamberLainHostKindTest, TheListFailsNamingTheKeyAndWhatItHolds) {
  const HostKindCase& c = GetParam();
  DictionaryRef condition = ScreenCondition({c.name, c.screen, {}, "", nullptr, nullptr, nullptr}, "");
  if (c.value) {
    condition->Set(c.key, c.value());
  } else {
    condition->Remove(c.key);
  }
  std::string in_xml = "<kept/>";
  EXPECT_EQ(testing::ErrorTextOf([&] { logic_.ChamberLain("", "", in_xml, condition); }), c.error);
  EXPECT_EQ(in_xml, "<kept/>");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChamberLainHostKindTest,
    ::testing::Values(
        HostKindCase{"PlanWithoutSegments", "重排预览", "消费模式", nullptr,
                     "13: Type mismatch: \"消费模式\" holds an empty value, not a collection of planned segments"},
        HostKindCase{"PlanOfAText", "重排预览", "消费模式", [] { return Value("0202"); },
                     "13: Type mismatch: \"消费模式\" holds a text (\"0202\"), not a collection of planned segments"},
        HostKindCase{"PlannedSegmentANumber", "重排预览", "消费模式", [] { return Value(ListOf(Value(1))); },
                     "13: Type mismatch: a segment of \"消费模式\" holds a number (1), not a dictionary or a keyed "
                     "record"},
        HostKindCase{"PlannedModeADictionary", "重排预览", "消费模式",
                     [] { return Value(ListOf(Value(Dictionary::New({{"模式编号", Value(Dictionary::New())}})))); },
                     "13: Type mismatch: \"模式编号\" of a planned segment holds a dictionary, not a text"},
        HostKindCase{"ListNameADictionary", "结账界面", "功能名称", [] { return Value(Dictionary::New()); },
                     "13: Type mismatch: \"功能名称\" holds a dictionary, not a text"},
        HostKindCase{"BatchCodeAList", "结账界面", "批次号", [] { return Value(Collection::New()); },
                     "13: Type mismatch: \"批次号\" holds a collection, not a text"},
        HostKindCase{"BatchCodeNoObject", "续房预览", "批次号", [] { return Value::Nothing(); },
                     "91: Object variable or With block variable not set: \"批次号\" holds no object, not a "
                     "text"}),
    [](const ::testing::TestParamInfo<HostKindCase>& info) { return std::string(info.param.name); });

TEST(FunctionCodes, SeventyDistinctCodesOfTheDocumentedForm) {
  std::vector<std::string_view> seen;
  for (const FunctionCodeEntry& entry : FunctionCodes()) {
    ASSERT_EQ(entry.code.size(), 7u);
    EXPECT_EQ(entry.code.front(), 'F');
    EXPECT_EQ(entry.code.back(), 'S');
    EXPECT_EQ(std::find(seen.begin(), seen.end(), entry.code), seen.end()) << entry.code;
    seen.push_back(entry.code);
    EXPECT_EQ(FindFunctionCode(entry.code), &entry);
  }
  EXPECT_EQ(FindFunctionCode("fb0000s"), nullptr);
}

}  // namespace
}  // namespace rovenna
