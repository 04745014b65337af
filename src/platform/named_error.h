// Errors that name what was wrong: the key, parameter, figure, column or
// argument and the text it held, beside the platform's error number. For the
// component's own code; a host sees only the CallError they raise. What a
// value of the host holds is named by platform/kind_of_value.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rovenna/error.h"

namespace rovenna {

// How a message names a key, parameter, figure, column or argument: `"员工折扣"`,
// `figure "房间费应收"` (an empty `kind` names the key alone).
std::string QuotedName(std::string_view kind, std::string_view name);

// A text as a message shows it: `"2026-02-30"`, shortened to its first 40
// characters (and "…") so that a long text does not flood the message.
std::string ShownText(std::string_view text);

// How a message names what was wrong: `"现在时间" = "2026-02-30"`, the value
// shown as ShownText shows it.
std::string NamedValue(std::string_view name, std::string_view value);
// The same after what holds the value: `parameter "运算顺序" = "x"`,
// `column "基价" = "abc"` (an empty `kind` names the key alone).
std::string NamedValue(std::string_view kind, std::string_view name, std::string_view value);
// A stored value named with the row that holds it: `column "开始时间" =
// "x" in "批次号" = "P1"`, `column "基价类型" = "0.0" in "模式编号" = "0202"`.
std::string NamedColumnIn(std::string_view column, std::string_view text, std::string_view row_key,
                          std::string_view row_value);

// Throws CallError with `number` and the platform's standard description of
// it, followed by what was wrong: `Type mismatch: "现在时间" = "x" is not a
// moment` from (kErrTypeMismatch, NamedValue(...) + " is not a moment").
[[noreturn]] void RaiseNamedError(int32_t number, std::string_view what);

// Throws CallError with kErrDuplicateKey, naming what was added twice:
// `figure "房间费应收"` from ("figure", "房间费应收").
[[noreturn]] void RaiseDuplicateError(std::string_view kind, std::string_view name);

// Throws CallError with kErrItemNotFound for a row that has no column
// `name`, as a data row's Item by name does.
[[noreturn]] void RaiseNoColumn(const std::string& name);

// A failure of what the call reads rather than of its input or its own work:
// the database itself failed (DatabaseFault, platform/gateway.h), a value it
// holds cannot be read (a charge segment's moment that is no moment), a
// moment the host gave cannot be read (ReadHostMoment, platform/moment.h), or
// there is more of it than a 16-bit count holds (CountInt16,
// platform/text_rules.h). No guard takes it for "nothing found": a provider's
// guard, the formula engine's message box and any catch that turns a failure
// into "no entry" or "no row" let it through, so the call fails rather than
// answer around it.
// (The methods that answer -1 for any failure still do.)
class DataFault : public CallError {
 public:
  using CallError::CallError;
};

// RaiseNamedError, as a DataFault: a stored value at fault.
[[noreturn]] void RaiseNamedDataFault(int32_t number, std::string_view what);

}  // namespace rovenna
