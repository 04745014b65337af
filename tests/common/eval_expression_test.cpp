#include "common/eval_expression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::Message;
using testing::MessageRecorder;

const Message kFailureMessage{"除数为零！计算失败！", "提示"};

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// "a > a > ... > a" with `values` operands.
std::string ComparisonChain(int values) {
  std::string out = "a";
  for (int i = 1; i < values; ++i) out += " > a";
  return out;
}

class EvalExpressionTest : public ::testing::Test {
 protected:
  DictionaryRef vars_ = Dictionary::New({{"a", Value(2.0)}, {"b", Value(3.0)}, {"c", Value(4.0)}, {"d", Value(5.0)}});
  MessageRecorder recorder_;
};

TEST_F(EvalExpressionTest, ReducesInItsOwnOrder) {
  struct Case {
    std::string expression;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"2 * 3 + 4 * 5", "26"},
      {"1 + 2 * 3 * 4 - 5", "20"},
      {"10 - 2 - 3", "5"},
      {"8 / 2 / 2", "2"},
      {"a + b * c * d - c", "58"},
      {"a + b * ( c + d )", "29"},
      {"( a + b ) * c", "20"},
      {"a × b ÷ c", "1.5"},
      // Unary minus as the first token or after "(" only.
      {"- a + 10", "8"},
      {"( - a ) * b", "-6"},
      {"a * ( - b )", "-6"},
      // A comparison waits for the value on its right; an adding operator
      // after it is applied last and its sum is the result.
      {"a + b > c", "True"},
      {"a + b * c > d", "True"},
      {"a * b > c + d", "9"},
      {"a * b > ( c + d )", "False"},
      {"d > a > c", "False"},
      {"a < b", "True"},
      {"a = a", "True"},
      {"a <= a", "True"},
      {"a >= b", "False"},
      {"a <> b", "True"},
      // A bracket drops the comparison inside it.
      {"( a > b )", "2"},
      // Values pass through their 15-digit texts.
      {"1 / 3 * 3", "0.999999999999999"},
      {"a", "2"},
      {"  a + b  ", "5"},
      {"0", "0"},
      // Two blanks make an empty operand worth 0.
      {"a  +  b", "2"},
      {"2号", "2"},
      {"-3 + a", "2"},
      {"1E+15 * 10", "1E+16"},
      // Each "+" reduces the previous one, so long sums fit the stacks.
      {"1" + Repeat(" + 1", 29), "30"},
      {Repeat("( ", 21) + "a" + Repeat(" )", 21), "2"},
      {ComparisonChain(21), "False"},
  };
  for (const Case& c : cases) {
    std::string result = "untouched";
    EXPECT_EQ(EvalExpression(c.expression, vars_, result), 0) << c.expression;
    EXPECT_EQ(result, c.expected) << c.expression;
  }
  EXPECT_TRUE(recorder_.messages().empty());
}

TEST_F(EvalExpressionTest, EveryFailureShowsTheOneMessageAndLeavesTheResult) {
  vars_->Add("word", Value("abc"));
  vars_->Add("blank", Value(""));
  const std::vector<std::string> failures = {
      "",
      "   ",
      "a * - b",         // the minus reduces "*" with one value only
      "a + + b",
      "a / 0",
      "0 / 0",
      "a ÷ ( b - b )",
      ")",
      "a )",
      "word + 1",        // a text that is not a number
      "blank",
      "1E+300 * 1E+300",  // beyond the range of a double
      "1E+999",
      Repeat("( ", 22) + "a" + Repeat(" )", 22),
      ComparisonChain(22),
      // The final pass would read value slot 21.
      Repeat("( ", 20) + "a + b",
  };
  for (size_t i = 0; i < failures.size(); ++i) {
    const std::string& expression = failures[i];
    std::string result = "untouched";
    EXPECT_EQ(EvalExpression(expression, vars_, result), -1) << expression;
    EXPECT_EQ(result, "untouched") << expression;
    ASSERT_EQ(recorder_.messages().size(), i + 1) << expression;
    EXPECT_EQ(recorder_.messages().back(), kFailureMessage) << expression;
  }
}

TEST_F(EvalExpressionTest, AFailureInTheFinalPassKeepsWhatItWroteBefore) {
  // The final pass writes a + b, then reaches "/" with 0 / 0.
  std::string result = "untouched";
  EXPECT_EQ(EvalExpression("a + ( b / 0", vars_, result), -1);
  EXPECT_EQ(result, "5");
  EXPECT_EQ(recorder_.messages(), std::vector<Message>{kFailureMessage});
}

TEST_F(EvalExpressionTest, AddsNumberLiteralsAndNamesItReads) {
  std::string result;
  ASSERT_EQ(EvalExpression("missing + 12.5 + -3", vars_, result), 0);
  EXPECT_EQ(result, "12.5");
  ASSERT_NE(vars_->Find("12.5"), nullptr);
  EXPECT_TRUE(vars_->Find("12.5")->IsNumber());
  EXPECT_EQ(vars_->Find("12.5")->number(), 12.5);
  // A negative literal is not a number literal: it is read as a name.
  ASSERT_NE(vars_->Find("-3"), nullptr);
  EXPECT_TRUE(vars_->Find("-3")->IsEmpty());
  ASSERT_NE(vars_->Find("missing"), nullptr);
  EXPECT_TRUE(vars_->Find("missing")->IsEmpty());
  // "0" is never added as a literal.
  ASSERT_EQ(EvalExpression("0", vars_, result), 0);
  EXPECT_TRUE(vars_->Find("0")->IsEmpty());
}

TEST_F(EvalExpressionTest, ReadsNamesFromTheDictionaryFirst) {
  vars_->Add("5", Value(7.0));
  vars_->Add("text", Value(" 12.5 "));
  vars_->Add("short", Value(int16_t{4}));
  std::string result;
  ASSERT_EQ(EvalExpression("5 + 1", vars_, result), 0);
  EXPECT_EQ(result, "8");
  ASSERT_EQ(EvalExpression("text * short", vars_, result), 0);
  EXPECT_EQ(result, "50");
  EXPECT_TRUE(recorder_.messages().empty());
}

TEST_F(EvalExpressionTest, AMissingDictionaryFailsWithTheMessage) {
  DictionaryRef none;
  std::string result = "untouched";
  EXPECT_EQ(EvalExpression("a + b", none, result), -1);
  EXPECT_EQ(result, "untouched");
  EXPECT_EQ(recorder_.messages(), std::vector<Message>{kFailureMessage});
}

}  // namespace
}  // namespace rovenna
