#include "common/eval_formula.h"

#include <string>

#include "common/eval_expression.h"
#include "common/thread_state.h"
#include "platform/database_fault.h"
#include "platform/row_queries.h"
#include "rovenna/error.h"
#include "rovenna/host.h"

namespace rovenna {
namespace {

constexpr const char* kNoFormulaMessage = "没有合适的公式供您使用，请先设置好公式！";
constexpr const char* kMessageTitle = "提示";

// How a formula evaluation ended.
enum class Outcome { kEvaluated, kNoCondition, kNoResultRow, kFailed };

// The first column of the first row into `value` ("" when there is no row);
// false when the gateway reports a non-zero status.
bool ReadValue(DatabaseGateway& gateway, const Statement& statement, std::string& value) {
  value.clear();
  return QueryValueOnce(gateway, statement, value) == kGatewayOk;
}

Outcome Evaluate(const std::string& formula_name, DictionaryRef& vars, std::string& result) {
  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;

  std::string code;
  if (!ReadValue(gateway, {"SELECT 公式编号 FROM 系统公式表 WHERE 公式名称 = ?", {Value(formula_name)}}, code)) {
    return Outcome::kFailed;
  }
  std::string condition;
  if (!ReadValue(gateway, {"SELECT 条件表达式 FROM 系统公式条件表 WHERE 公式编号 = ?", {Value(code)}},
                 condition)) {
    return Outcome::kFailed;
  }
  if (condition.empty()) return Outcome::kNoCondition;

  std::string outcome;
  if (EvalExpression(condition, vars, outcome) != 0) return Outcome::kFailed;
  if (outcome == "True") {
    outcome = "1";
  } else if (outcome == "False") {
    outcome = "0";
  }

  std::string expression;
  if (!ReadValue(gateway,
                 {"SELECT 公式 FROM 系统公式结果表 WHERE 公式编号 = ? AND 表达式结果 = ?",
                  {Value(code), Value(outcome)}},
                 expression)) {
    return Outcome::kFailed;
  }
  if (expression.empty() &&
      !ReadValue(gateway, {"SELECT 公式 FROM 系统公式结果表 WHERE 公式编号 = ? AND 是否默认使用 = ?", {Value(code), Value("1")}},
                 expression)) {
    return Outcome::kFailed;
  }
  if (expression.empty() &&
      !ReadValue(gateway, {"SELECT 公式 FROM 系统公式结果表 WHERE 公式编号 = ?", {Value(code)}}, expression)) {
    return Outcome::kFailed;
  }
  if (expression.empty()) return Outcome::kNoResultRow;

  if (EvalExpression(expression, vars, result) != 0) return Outcome::kFailed;
  return Outcome::kEvaluated;
}

}  // namespace

int16_t EvalFormula(const std::string& formula_name, DictionaryRef& vars, std::string& result) {
  // A failure that raised no error of its own (a status, or an evaluation
  // that showed its own message) reads 0 with an empty description.
  int32_t number = 0;
  std::string description;
  Outcome outcome = Outcome::kFailed;
  try {
    outcome = Evaluate(formula_name, vars, result);
  } catch (const DatabaseFault&) {
    throw;  // no formula is answered from a database that failed
  } catch (const CallError& error) {
    number = error.number();
    description = error.description();
  }
  switch (outcome) {
    case Outcome::kEvaluated:
    case Outcome::kNoCondition:
      return 0;
    case Outcome::kNoResultRow:
      ShowMessage(kNoFormulaMessage, kMessageTitle);
      return -1;
    case Outcome::kFailed:
      break;
  }
  ShowMessage(std::to_string(number) + "(" + description + ")", kMessageTitle);
  return -1;
}

}  // namespace rovenna
