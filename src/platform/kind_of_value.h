// What a value holds, as a message names it, and the text read from a value
// named by what holds it.
#pragma once

#include <string>
#include <string_view>

#include "rovenna/value.h"

namespace rovenna {

// What a value holds, as a message names it: "an empty value", "a text",
// "a number", "a boolean", "no object", "a dictionary", "a collection",
// "a data row" or "a gateway".
std::string KindOfValue(const Value& value);

// A value of a kind that does not serve, named: `what` (QuotedName's form, or
// more), what it holds (shown, shortened as NamedValue shows it, where it
// has a text) and what was needed: `"员工折扣" holds a boolean (True), not a
// number`, `"消费模式" holds an empty value, not a collection of planned
// segments`.
std::string HeldKind(std::string_view what, const Value& value, std::string_view needed);

// The value as text (Value::ToText); an object or no object fails the call
// naming `what` (QuotedName's form, or more) and what it holds: `Type
// mismatch: "批次号" holds a dictionary, not a text` (no object: error 91).
std::string NamedText(const Value& value, std::string_view what);

// The text the host gives under `key` of `dictionary`, read as Item reads it
// (an absent key is added empty) and named as NamedText names it: `Type
// mismatch: "房间编号" holds a dictionary, not a text`.
std::string KeyText(Dictionary& dictionary, const std::string& key);

}  // namespace rovenna
