#include "common/eval_formula.h"

#include <memory>
#include <string>

#include "common/call_reads.h"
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

Outcome Evaluate(const std::string& formula_name, DictionaryRef& vars, std::string& result) {
  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);

  // Each table is read once per call; a read that fails fails the call (a
  // DatabaseFault, let through below).
  const std::string code = reads->FormulaCode(formula_name);
  const std::string condition = reads->FormulaCondition(code);
  if (condition.empty()) return Outcome::kNoCondition;

  std::string outcome;
  if (EvalExpression(condition, vars, outcome) != 0) return Outcome::kFailed;
  if (outcome == "True") {
    outcome = "1";
  } else if (outcome == "False") {
    outcome = "0";
  }

  const std::string expression = reads->FormulaExpression(code, outcome);
  if (expression.empty()) return Outcome::kNoResultRow;

  if (EvalExpression(expression, vars, result) != 0) return Outcome::kFailed;
  return Outcome::kEvaluated;
}

}  // namespace

int16_t EvalFormula(const std::string& formula_name, DictionaryRef& vars, std::string& result) {
  // A failure that raised no error of its own (an evaluation that showed its
  // own message) reads 0 with an empty description.
  int32_t number = 0;
  std::string description;
  Outcome outcome = Outcome::kFailed;
  try {
    outcome = Evaluate(formula_name, vars, result);
  } catch (const DataFault&) {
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
