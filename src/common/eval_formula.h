// Named formulas of the checkout: "系统公式表" names a formula, "系统公式条件表"
// holds its condition and "系统公式结果表" the expressions the condition's
// outcome chooses among.
#pragma once

#include <cstdint>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

// Evaluates the formula named `formula_name` over `vars` into `result`, on
// the thread's gateway as the calling method bound it.
//
// The condition is evaluated first; its outcome ("True" read as "1", "False"
// as "0", any other text as it is) picks the result row answering it, else
// the row marked 是否默认使用 '1', else any row of the formula; that row's
// expression is evaluated into `result`.
//
// Returns 0 when the formula was evaluated, and also, with `result` left as
// it came and no message, when the formula has no condition (or no such
// formula exists). Returns -1 after a message titled "提示": "没有合适的公式供您
// 使用，请先设置好公式！" when no result row can be chosen, or number(description)
// of a failed query or evaluation ("0()" when it raised no error of its own).
// Never fails its caller but for a DataFault (the database failed, a read of
// a host's gateway among them), which fails the call.
int16_t EvalFormula(const std::string& formula_name, DictionaryRef& vars, std::string& result);

}  // namespace rovenna
