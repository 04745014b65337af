// A mode's daily window ("有效开始时间", "有效结束时间" of "模式说明表") and
// its price type ("基价类型" of "时段价格表") are read one way by every
// method: one stay of the demo venue (B01's open visit at 20:00, its evening
// under 0202) gets the same figures from each, or each refuses it naming the
// mode, the column and the text, and writes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_rules.h"
#include "rovenna/business_logic.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::ErrorTextOf;
using testing::FixedClock;
using testing::TestDatabase;

constexpr char kNow[] = "2026-12-14 20:00:00";

// What a method answers for the stay, as text: a figure of the whole stay
// (16:30 to 20:00), of its evening under 0202 (18:00 to 20:00), or what it
// lists.
struct Method {
  const char* name;
  bool prices;  // reads "基价类型" (the others list the mode or place a segment)
  std::function<std::string(BusinessLogic&, TestDatabase&)> answer;
};

DictionaryRef Input(std::vector<std::pair<std::string, std::string>> texts) {
  DictionaryRef in = Dictionary::New();
  for (auto& [key, text] : texts) in->Set(key, Value(text));
  return in;
}

const std::vector<Method>& Methods() {
  static const std::vector<Method> methods = {
      {"RoomReckoning", true,
       [](BusinessLogic& logic, TestDatabase&) {
         DictionaryRef figures = Dictionary::New();
         logic.RoomReckoning("P20261214001", "M20261214001", "B01",
                             Input({{"是否会员消费", "0"}, {"现在时间", kNow}, {"预置时间", kNow}}), figures);
         return figures->Item("房间费应收").ToText();
       }},
      {"AccountRoom", true,
       [](BusinessLogic& logic, TestDatabase&) {
         return NumberText(logic.AccountRoom(
             Input({{"开始时间", "2026-12-14 18:00:00"}, {"结束时间", kNow}, {"模式编号", "0202"}})));
       }},
      {"ConsumeQuery", true,
       [](BusinessLogic& logic, TestDatabase& db) {
         logic.ConsumeQuery(Input({{"房间编号", "B01"}, {"现在时间", kNow}}));
         return db.Scalar("SELECT 历史房费 FROM 消费位置明细表 WHERE 房间编号 = 'B01'");
       }},
      {"ForMatCharge", true,
       [](BusinessLogic& logic, TestDatabase& db) {
         logic.ForMatCharge(Input({{"房间编号", "B01"}, {"关房时间", kNow}}));
         return db.Scalar("SELECT sum(房间费应收) FROM 消费计费明细表 WHERE 买单号 = 'M20261214001'");
       }},
      {"SmallBillNew", true,
       [](BusinessLogic& logic, TestDatabase&) {
         DictionaryRef bill = Dictionary::New();
         const int16_t status = logic.SmallBillNew(Input({{"批次号", "P20261214001"}, {"结束时间", kNow}}), bill);
         return status == 0 ? bill->Item("房间费用").ToText() : "-1";
       }},
      {"SmallReckon", true,
       [](BusinessLogic& logic, TestDatabase&) {
         DictionaryRef out = Dictionary::New();
         logic.SmallReckon(Input({{"模式编号", "0202"}, {"开始时间", "2026-12-14 18:00:00"}, {"结束时间", kNow}}),
                           out);
         return out->Item("费用").ToText();
       }},
      {"GetRunModeOn", false,
       [](BusinessLogic& logic, TestDatabase&) {
         CollectionRef modes = Collection::New();
         logic.GetRunModeOn(kNow, modes, "B01");
         std::string listed;
         for (int i = 1; i <= modes->Count(); ++i) {
           listed += modes->Item(i).Item("模式编号").ToText() + " " + modes->Item(i).Item("基价类型").ToText() + ";";
         }
         return listed;
       }},
      {"开房预览", false,
       [](BusinessLogic& logic, TestDatabase&) {
         DictionaryRef condition = Input({{"功能名称", "开房预览"}, {"人数", "6"}, {"房间编号", "B02"},
                                          {"模式编号", "0202"}, {"开始时间", kNow},
                                          {"结束时间", "2026-12-14 22:00:00"}, {"现在时间", kNow}});
         std::string in_xml;
         logic.ChamberLain("", "", in_xml, condition);
         const Value* entry = condition->Find("消费计费明细表");
         if (entry == nullptr) return std::string("no segment");
         const Value& row = entry->Item("数据").AsCollection()->Item(1);
         return row.Item("模式编号").ToText() + " " + row.Item("结束时间").ToText();
       }},
  };
  return methods;
}

// What the methods that could write hold: every row of the two tables.
std::vector<std::vector<std::string>> Written(TestDatabase& db) {
  std::vector<std::vector<std::string>> rows = db.Rows("SELECT * FROM 消费计费明细表 ORDER BY 序号");
  for (auto& row : db.Rows("SELECT * FROM 消费位置明细表 ORDER BY 序号")) rows.push_back(std::move(row));
  return rows;
}

// The demo's answers, which every setting that reads as the demo's gives.
const std::vector<std::string> kDemoAnswers = {
    "495", "360", "495", "495", "495", "360", "0202 0;", "0202 2026/12/14 22:00:00"};

// One setting of mode 0202: `column` of its row of "模式说明表" (the window)
// or of its rows of "时段价格表" ("基价类型") set to `text` (a null when none).
struct SettingCase {
  const char* name;
  const char* column;
  std::optional<std::string> text;
  bool refused;                 // every method that reads it refuses it; else it reads as the demo's
  const char* rows_also = "";  // narrows the slot rows changed
  // What the methods that read "基价类型" by its leading number (GetRunModeOn,
  // the preview) give where that is not the demo's 0, by method.
  std::map<std::string, std::string> listing = {};
};

void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

bool IsPriceType(const SettingCase& c) { return std::string(c.column) == "基价类型"; }

void Apply(TestDatabase& db, const SettingCase& c) {
  const std::string table = IsPriceType(c) ? "时段价格表" : "模式说明表";
  db.Execute("UPDATE " + table + " SET " + c.column + " = ? WHERE 模式编号 = '0202'" + c.rows_also,
             {c.text ? Value(*c.text) : Value()});
}

std::string Refusal(const SettingCase& c) {
  const std::string named = "column \"" + std::string(c.column) + "\" = \"" + c.text.value_or("") +
                            "\" in \"模式编号\" = \"0202\"";
  if (IsPriceType(c)) {
    return "5: Invalid procedure call or argument: " + named + " is no price type (\"0\", \"1\", \"2\" or \"9\")";
  }
  return "13: Type mismatch: " + named + " is no time of day";
}

const std::vector<SettingCase>& Cases() {
  static const std::vector<SettingCase> cases = {
      {"TheDemosCode", "基价类型", "0", false},
      // Readable window times written otherwise read as the demo's.
      {"WindowStartWithoutSeconds", "有效开始时间", "18:00", false},
      {"WindowEndWithAOneDigitHour", "有效结束时间", "2:00:00", false},
      {"EmptyWindowStart", "有效开始时间", "", true},
      {"EmptyWindowEnd", "有效结束时间", "", true},
      {"WindowStartNoTime", "有效开始时间", "x", true},
      {"WindowEndPastTheDaysEnd", "有效结束时间", "24:30:00", true},
      {"PriceTypeZeroPointZero", "基价类型", "0.0", true},
      {"PriceTypeWithABlank", "基价类型", " 0", true},
      {"PriceTypeNoNumber", "基价类型", "x", true},
      {"PriceTypeEmpty", "基价类型", "", true},
      {"PriceTypeNull", "基价类型", std::nullopt, true},
      {"PriceTypeThree", "基价类型", "3", true, "", {{"GetRunModeOn", "0202 3;"}, {"开房预览", "0202 2026-12-14 20:00:00"}}},
      // The row of another day refuses the mode as much as the row in force.
      {"PriceTypeOfAnotherDay", "基价类型", "0.0", true, " AND 日期 = 'SUNDAY'"},
  };
  return cases;
}

class ModeSettingsTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(ModeSettingsTest, EveryMethodGivesTheSameFiguresOrTheSameRefusalAndWritesNothing) {
  const SettingCase& c = GetParam();
  FixedClock clock(kNow);
  for (size_t i = 0; i < Methods().size(); ++i) {
    const Method& method = Methods()[i];
    SCOPED_TRACE(method.name);
    TestDatabase db(testing::DemoTemplate());
    Apply(db, c);
    BusinessLogic logic;
    logic.SetLocalConnect(db.LocalConnect());
    const auto before = Written(db);
    std::string answer;
    const std::string outcome = ErrorTextOf([&] { answer = method.answer(logic, db); });
    // A method that only lists the slot reads "基价类型" by its leading number.
    if (!c.refused || (IsPriceType(c) && !method.prices)) {
      EXPECT_EQ(outcome, "returned");
      const auto listed = c.listing.find(method.name);
      EXPECT_EQ(answer, listed != c.listing.end() ? listed->second : kDemoAnswers[i]);
    } else {
      EXPECT_EQ(outcome, Refusal(c));
      EXPECT_EQ(Written(db), before);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, ModeSettingsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SettingCase>& info) { return info.param.name; });

// The known codes are read as themselves by every method: none refuses them
// as no price type (what each then makes of them is its own pricing rule).
TEST(ModeSettings, TheKnownPriceTypesAreReadAsThemselvesByEveryMethod) {
  FixedClock clock(kNow);
  for (const char* code : {"0", "1", "2", "9"}) {
    for (const Method& method : Methods()) {
      SCOPED_TRACE(std::string(code) + " " + method.name);
      TestDatabase db(testing::DemoTemplate());
      db.Execute("UPDATE 时段价格表 SET 基价类型 = ? WHERE 模式编号 = '0202'", {Value(code)});
      BusinessLogic logic;
      logic.SetLocalConnect(db.LocalConnect());
      const std::string outcome = ErrorTextOf([&] { method.answer(logic, db); });
      EXPECT_EQ(outcome.find("基价类型"), std::string::npos) << outcome;
    }
  }
}

}  // namespace
}  // namespace rovenna
