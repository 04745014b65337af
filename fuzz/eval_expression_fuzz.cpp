// Feeds random expressions to the expression evaluator over a few named
// values of every kind. The evaluator must end every call with 0 or -1:
// no crash, no hang, no sanitizer report, no exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/eval_expression.h"
#include "rovenna/host.h"
#include "rovenna/value.h"

namespace {

// The first input byte picks which names the dictionary holds; the rest is
// the expression.
rovenna::DictionaryRef MakeVars(uint8_t choice) {
  using rovenna::Value;
  rovenna::DictionaryRef vars = rovenna::Dictionary::New(
      {{"a", Value(2.0)}, {"b", Value(3.0)}, {"c", Value(4.0)}, {"d", Value(5.0)}});
  if (choice & 1) vars->Add("big", Value(1e300));
  if (choice & 2) vars->Add("tiny", Value(1e-300));
  if (choice & 4) vars->Add("text", Value("12.5"));
  if (choice & 8) vars->Add("word", Value("abc"));
  if (choice & 16) vars->Add("empty", Value());
  if (choice & 32) vars->Add("short", Value(int16_t{-7}));
  if (choice & 64) vars->Add("flag", Value(true));
  if (choice & 128) vars->Add("zero", Value(0.0));
  return vars;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rovenna::SetMessageSink([](const std::string&, const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  rovenna::DictionaryRef vars = MakeVars(data[0]);
  std::string expression(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string result;
  int16_t status = rovenna::EvalExpression(expression, vars, result);
  if (status != 0 && status != -1) std::abort();
  return 0;
}
