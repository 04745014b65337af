// The expression evaluator of the formula engine: the small infix
// expressions the venue stores in its formula tables.
#pragma once

#include <cstdint>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

// Evaluates `expression` (tokens separated by single blanks) over the named
// values of `vars` and writes the value, or "True"/"False" after a
// comparison, into `result`.
//
// The evaluator works with two stacks of 21 slots, reduces once per incoming
// operator, once more at the end (a multiplying operator on top), and then
// applies what is left on the operator stack from left to right. Every value
// passes through its 15-digit number text between steps.
//
// `vars` is changed: tokens that begin with a positive number are added with
// that number (unless already present), and names read but absent are added
// with an empty value (worth 0). A name whose value is a non-numeric text
// fails.
//
// Returns 0 after a complete evaluation. Any failure (empty expression, a
// stack beyond 21 slots, too few values for an operator, ")" with no
// operator, a non-numeric operand, division by zero, overflow) shows
// "除数为零！计算失败！" titled "提示" and returns -1; `result` then keeps what
// the final pass had written into it before the failure.
int16_t EvalExpression(const std::string& expression, DictionaryRef& vars, std::string& result);

}  // namespace rovenna
