/*
 * Tests EvalFormula, which finds a formula by name in 系统公式表, evaluates its condition from 系统公式条件表
 * with the caller's variables, then evaluates a chosen row of 系统公式结果表 into the result. The fixture
 * binds a TestDatabase on construction. AddFormula writes formula F1, named 公式, with its condition
 * and result rows. The fixture's recorder captures the messages shown, which the tests compare
 * with the messages defined here.
 */
#include "common/eval_formula.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::ErrorOf;
using testing::Message;
using testing::MessageRecorder;
using testing::TestDatabase;

const Message kEvaluationFailed{"除数为零！计算失败！", "提示"};
// The gateway error shown after an evaluation failure: number 0 with an empty description in the
// brackets.
const Message kNoStatusError{"0()", "提示"};
const Message kNoFormula{"没有合适的公式供您使用，请先设置好公式！", "提示"};

struct ResultRow {
  std::string outcome;  // 表达式结果
  std::string formula;  // 公式
  std::string by_default;  // 是否默认使用
};

class EvalFormulaTest : public ::testing::Test {
 protected:
  EvalFormulaTest() { db_.Bind(); }

  // Empties all three tables, so each case's F1 is the only formula.
  void ClearFormulas() {
    db_.Execute("DELETE FROM 系统公式表");
    db_.Execute("DELETE FROM 系统公式条件表");
    db_.Execute("DELETE FROM 系统公式结果表");
  }

  // Formula "公式" with code "F1": its condition (none when empty) and result rows.
  void AddFormula(const std::string& condition, const std::vector<ResultRow>& rows) {
    db_.Insert("系统公式表", {{"公式编号", "F1"}, {"公式名称", "公式"}});
    if (!condition.empty()) db_.Insert("系统公式条件表", {{"公式编号", "F1"}, {"条件表达式", condition}});
    for (const ResultRow& row : rows) {
      db_.Insert("系统公式结果表", {{"公式编号", "F1"},
                                    {"表达式结果", row.outcome},
                                    {"公式", row.formula},
                                    {"是否默认使用", row.by_default}});
    }
  }

  TestDatabase db_;
  MessageRecorder recorder_;
  DictionaryRef vars_ = Dictionary::New({{"a", Value(2.0)}, {"b", Value(3.0)}, {"c", Value(4.0)}, {"d", Value(5.0)}});
};

TEST_F(EvalFormulaTest, TheOutcomeChoosesTheResultRowThenTheDefaultThenAnyRow) {
  struct Case {
    const char* what;
    std::string condition;
    std::vector<ResultRow> rows;
    std::string expected;
  };
  // Worked picks: "b > a" is True, read as outcome 1, which gives a + 100 = 102. "a + b" is 5 and
  // matches the row "5", which gives b * 10 = 30. With no row "5", the default row gives b * 100 =
  // 300. An empty formula on the matching row falls to the default, d = 5. With neither a match
  // nor a default, the only row gives c * 100 = 400.
  const std::vector<Case> cases = {
      {"True reads 1", "b > a", {{"1", "a + 100", "0"}, {"0", "a + 200", "1"}}, "102"},
      {"False reads 0", "a > b", {{"1", "a + 100", "0"}, {"0", "a + 200", "1"}}, "202"},
      {"an arithmetic outcome", "a + b", {{"1", "a", "1"}, {"5", "b * 10", "0"}}, "30"},
      {"the default row", "a + b", {{"1", "a", "0"}, {"0", "b * 100", "1"}}, "300"},
      {"an empty formula on the outcome row", "b > a", {{"1", "", "0"}, {"0", "d", "1"}}, "5"},
      {"any row", "b > a", {{"0", "c * 100", "0"}}, "400"},
  };
  for (const Case& c : cases) {
    ClearFormulas();
    AddFormula(c.condition, c.rows);
    std::string result = "untouched";
    EXPECT_EQ(EvalFormula("公式", vars_, result), 0) << c.what;
    EXPECT_EQ(result, c.expected) << c.what;
  }
  EXPECT_TRUE(recorder_.messages().empty());
}

TEST_F(EvalFormulaTest, WithoutAResultRowItShowsTheNoFormulaMessage) {
  AddFormula("b > a", {});
  std::string result = "untouched";
  EXPECT_EQ(EvalFormula("公式", vars_, result), -1);
  EXPECT_EQ(result, "untouched");
  EXPECT_EQ(recorder_.messages(), std::vector<Message>{kNoFormula});
}

// An unknown name, a formula with no condition row, and an empty condition all return 0 without
// writing the result or showing anything.
TEST_F(EvalFormulaTest, WithoutAConditionNothingIsEvaluatedAndNothingShown) {
  db_.Insert("系统公式表", {{"公式编号", "F2"}, {"公式名称", "空条件"}});
  db_.Insert("系统公式条件表", {{"公式编号", "F2"}, {"条件表达式", ""}});
  db_.Insert("系统公式结果表", {{"公式编号", "F2"}, {"表达式结果", "1"}, {"公式", "a"}, {"是否默认使用", "1"}});
  AddFormula("", {{"1", "a", "1"}});
  for (const char* name : {"未知公式", "公式", "空条件"}) {
    std::string result = "untouched";
    EXPECT_EQ(EvalFormula(name, vars_, result), 0) << name;
    EXPECT_EQ(result, "untouched") << name;
  }
  EXPECT_TRUE(recorder_.messages().empty());
}

TEST_F(EvalFormulaTest, AnEvaluationFailureShowsTheEvaluatorsMessageThenZeroWithEmptyBrackets) {
  struct Case {
    const char* what;
    std::string condition;
    std::string formula;
    std::string expected_result;
  };
  const std::vector<Case> cases = {
      {"in the condition", "a / 0", "a", "untouched"},
      {"in the chosen expression", "b > a", "a / 0", "untouched"},
      {"after the final pass wrote a value", "b > a", "a + ( b / 0", "5"},
  };
  for (const Case& c : cases) {
    ClearFormulas();
    AddFormula(c.condition, {{"1", c.formula, "1"}});
    // This recorder is declared per case, and each case expects exactly its own two messages in
    // it.
    MessageRecorder recorder;
    std::string result = "untouched";
    EXPECT_EQ(EvalFormula("公式", vars_, result), -1) << c.what;
    EXPECT_EQ(result, c.expected_result) << c.what;
    // The evaluator's own message comes first, then the empty gateway error "0()".
    EXPECT_EQ(recorder.messages(), (std::vector<Message>{kEvaluationFailed, kNoStatusError})) << c.what;
  }
}

TEST_F(EvalFormulaTest, AFailedQueryShowsItsStatusOrItsErrorUnlessTheDatabaseFailed) {
  AddFormula("b > a", {{"1", "a", "1"}});
  std::string result = "untouched";

  // No database to read (here: never opened) fails the call, showing nothing.
  CurrentThread().gateway = std::make_shared<SqliteGateway>();
  EXPECT_EQ(ErrorOf([&] { EvalFormula("公式", vars_, result); }), kErrGateway);
  EXPECT_TRUE(recorder_.messages().empty());

  // A failing statement raises the gateway's error: number(description).
  db_.Bind();
  // With the result table dropped, the statement fails after the condition has been read. The
  // message is the gateway's number followed by its description in brackets, naming the table.
  db_.Execute("DROP TABLE 系统公式结果表");
  EXPECT_EQ(EvalFormula("公式", vars_, result), -1);
  EXPECT_EQ(result, "untouched");
  ASSERT_EQ(recorder_.messages().size(), 1u);
  const Message& shown = recorder_.messages().back();
  EXPECT_EQ(shown.title, "提示");
  const std::string prefix = std::to_string(kErrGateway) + "(database: ";
  EXPECT_EQ(shown.text.substr(0, prefix.size()), prefix) << shown.text;
  EXPECT_NE(shown.text.find("系统公式结果表"), std::string::npos) << shown.text;
  EXPECT_EQ(shown.text.back(), ')');
}

}  // namespace
}  // namespace rovenna
