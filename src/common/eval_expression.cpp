#include "common/eval_expression.h"

#include <array>
#include <cstddef>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "common/record_view.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"
#include "rovenna/host.h"

namespace rovenna {
namespace {

constexpr size_t kSlots = 21;

// Ends an evaluation; caught at the top of EvalExpression, like any
// CallError raised on the way.
class EvaluationFailure : public std::exception {};

[[noreturn]] void Fail() { throw EvaluationFailure(); }

enum class TokenClass { kOperand, kOpen, kMultiplying, kAdding, kClose, kComparison };

TokenClass ClassOf(const std::string& token) {
  // Every operator is one or two bytes long ("×" and "÷" are two in UTF-8).
  if (token.size() == 1) {
    switch (token[0]) {
      case '(': return TokenClass::kOpen;
      case '*':
      case '/': return TokenClass::kMultiplying;
      case '+':
      case '-': return TokenClass::kAdding;
      case ')': return TokenClass::kClose;
      case '<':
      case '>':
      case '=': return TokenClass::kComparison;
      default: return TokenClass::kOperand;
    }
  }
  if (token.size() == 2) {
    if (token == "×" || token == "÷") return TokenClass::kMultiplying;
    if (token == "<=" || token == ">=" || token == "<>") return TokenClass::kComparison;
  }
  return TokenClass::kOperand;
}

int Precedence(const std::string& token) {
  switch (ClassOf(token)) {
    case TokenClass::kOpen: return 4;
    case TokenClass::kMultiplying: return 3;
    case TokenClass::kAdding: return 2;
    case TokenClass::kClose: return 1;
    case TokenClass::kComparison:
    case TokenClass::kOperand: break;
  }
  return 0;
}

bool IsArithmetic(const std::string& op) {
  TokenClass c = ClassOf(op);
  return c == TokenClass::kAdding || c == TokenClass::kMultiplying;
}

// a op b for an adding or multiplying operator. Division by zero (0/0 too)
// fails; a result beyond the range of a double fails with an overflow.
double Apply(const std::string& op, double a, double b) {
  double r = 0;
  if (op == "+") {
    r = a + b;
  } else if (op == "-") {
    r = a - b;
  } else if (op == "*" || op == "×") {
    r = a * b;
  } else {
    if (b == 0) Fail();
    r = a / b;
  }
  return CheckFinite(r);
}

bool Compare(const std::string& op, double a, double b) {
  if (op == "<") return a < b;
  if (op == ">") return a > b;
  if (op == "=") return a == b;
  if (op == "<=") return !(a > b);
  if (op == ">=") return !(a < b);
  return a != b;  // "<>"
}

// 21 slots of texts and the count of slots in use. Reaching past the last
// slot fails the evaluation.
class SlotStack {
 public:
  size_t count() const { return count_; }

  void Push(std::string text) {
    if (count_ >= kSlots) Fail();
    slots_[count_++] = std::move(text);
  }
  // Takes the top text off; its slot is left empty, as the final pass may
  // read slots past the count.
  std::string Pop() {
    if (count_ == 0) Fail();
    std::string top = std::move(slots_[--count_]);
    slots_[count_].clear();
    return top;
  }
  std::string& At(size_t slot) {
    if (slot >= kSlots) Fail();
    return slots_[slot];
  }
  std::string& Top() {
    if (count_ == 0) Fail();
    return slots_[count_ - 1];
  }

 private:
  std::array<std::string, kSlots> slots_;
  size_t count_ = 0;
};

class Evaluator {
 public:
  Evaluator(DictionaryRef& vars, std::string& result) : vars_(vars), result_(result) {}

  void Run(const std::string& expression) {
    if (!vars_) RaiseError(kErrObjectNotSet);
    std::vector<std::string> tokens = Tokens(expression);
    AddNumberLiterals(tokens);
    for (size_t i = 0; i < tokens.size(); ++i) TakeToken(tokens[i], i == 0);
    ClosingReduction();
    FinalPass();
  }

 private:
  static std::vector<std::string> Tokens(const std::string& expression) {
    std::string text = Trim(expression);
    if (text.empty()) Fail();
    std::vector<std::string> tokens;
    size_t start = 0;
    for (;;) {
      size_t blank = text.find(' ', start);
      if (blank == std::string::npos) {
        tokens.push_back(text.substr(start));
        return tokens;
      }
      tokens.push_back(text.substr(start, blank - start));
      start = blank + 1;
    }
  }

  // A token that begins with a positive number and is not yet a name of
  // `vars` stands for that number.
  void AddNumberLiterals(const std::vector<std::string>& tokens) {
    for (const std::string& token : tokens) {
      double number = LeadingNumber(token);
      if (number > 0 && !vars_->Exists(token)) vars_->Add(token, Value(number));
    }
  }

  void TakeToken(const std::string& token, bool first) {
    const TokenClass token_class = ClassOf(token);
    if (token_class == TokenClass::kOperand) {
      after_bracket_ = false;
      values_.Push(OperandText(token));
      after_value_ = true;
      return;
    }
    after_value_ = false;
    if (token == "-") {
      // A minus that opens the expression or follows "(" is unary: it gets
      // an implicit left operand 0 and keeps the after-bracket flag.
      if (first || after_bracket_) values_.Push("0");
    } else {
      after_bracket_ = token_class == TokenClass::kOpen;
    }
    switch (token_class) {
      case TokenClass::kAdding:
      case TokenClass::kMultiplying:
      case TokenClass::kComparison:
        TakeOperator(token);
        return;
      case TokenClass::kOpen:
        operators_.Push(token);
        return;
      case TokenClass::kClose:
        TakeClose();
        return;
      case TokenClass::kOperand:
        return;
    }
  }

  // An operator first reduces an arithmetic operator on top of the same or a
  // higher level and takes its slot; on a comparison or "(" it is stacked.
  // A comparison ranks below every arithmetic operator.
  void TakeOperator(const std::string& op) {
    if (operators_.count() > 0 && IsArithmetic(operators_.Top()) && Precedence(op) <= Precedence(operators_.Top())) {
      Reduce(operators_.Top());
      operators_.Top() = op;
    } else {
      operators_.Push(op);
    }
  }

  // Unwinds the operator stack down to the nearest "(" (or to the bottom),
  // applying the arithmetic operators and dropping comparisons.
  void TakeClose() {
    if (operators_.count() == 0) Fail();
    while (operators_.count() > 0) {
      const std::string op = operators_.Pop();
      if (op == "(") break;
      if (IsArithmetic(op)) Reduce(op);
    }
    after_value_ = true;
  }

  // The value of a name, read from `vars` (an absent name is added empty and
  // counts 0), as the number text of 0 plus the value.
  std::string OperandText(const std::string& name) {
    const Value& value = vars_->Item(name);
    return NumberText(CheckFinite(0 + NumberOf(value, "", name)));
  }

  // Applies `op` to the two top values; the result takes the lower one's slot.
  void Reduce(const std::string& op) {
    if (values_.count() < 2) Fail();
    const std::string right = values_.Pop();
    std::string& left = values_.Top();
    left = NumberText(Apply(op, LeadingNumber(left), LeadingNumber(right)));
  }

  // A multiplying operator left on top of a lower one is applied once more
  // when the expression ends with a value.
  void ClosingReduction() {
    size_t g = operators_.count();
    if (!after_value_ || g <= 1) return;
    std::string op = operators_.Top();
    if (ClassOf(op) != TokenClass::kMultiplying || Precedence(operators_.At(g - 2)) >= Precedence(op)) return;
    Reduce(op);
    operators_.Pop();
  }

  // What is left on the operator stack, left to right: operator slot m works
  // on value slots m and m+1.
  void FinalPass() {
    bool compared = false;
    for (size_t m = 0; m < operators_.count(); ++m) {
      std::string op = operators_.At(m);
      if (IsArithmetic(op)) {
        double a = LeadingNumber(values_.At(m));
        double b = LeadingNumber(values_.At(m + 1));
        std::string text = NumberText(Apply(op, a, b));
        values_.At(0) = text;
        values_.At(m + 1) = text;
        operators_.At(m).clear();
        result_ = values_.At(0);
      } else if (ClassOf(op) == TokenClass::kComparison) {
        bool outcome = Compare(op, LeadingNumber(values_.At(m)), LeadingNumber(values_.At(m + 1)));
        result_ = outcome ? "True" : "False";
        compared = true;
      }
    }
    if (!compared) result_ = values_.At(0);
  }

  DictionaryRef& vars_;
  std::string& result_;
  SlotStack operators_;
  SlotStack values_;
  bool after_bracket_ = false;
  bool after_value_ = false;
};

}  // namespace

int16_t EvalExpression(const std::string& expression, DictionaryRef& vars, std::string& result) {
  try {
    Evaluator(vars, result).Run(expression);
    return 0;
  } catch (const EvaluationFailure&) {
  } catch (const CallError&) {
  }
  ShowMessage("除数为零！计算失败！", "提示");
  return -1;
}

}  // namespace rovenna
