/*
 * Names what a Value holds in message words, and reads a value as text, failing with a message
 * that names the value and what it holds.
 */
#include "platform/kind_of_value.h"

#include "platform/named_error.h"
#include "rovenna/error.h"

namespace rovenna {

std::string KindOfValue(const Value& value) {
  switch (value.kind()) {
    case ValueKind::kEmpty: return "an empty value";
    case ValueKind::kText: return "a text";
    case ValueKind::kDouble:
    case ValueKind::kInt16: return "a number";
    case ValueKind::kBool: return "a boolean";
    case ValueKind::kNothing: return "no object";
    // Objects fall through to the tests below: dictionary first, then collection, then data row,
    // and any other object is named a gateway.
    case ValueKind::kObject: break;
  }
  if (value.IsDictionary()) return "a dictionary";
  if (value.IsCollection()) return "a collection";
  if (value.IsDataRow()) return "a data row";
  return "a gateway";
}

std::string HeldKind(std::string_view what, const Value& value, std::string_view needed) {
  std::string out = std::string(what) + " holds " + KindOfValue(value);
  // Text, number and boolean values have a printable form, so it is shown in parentheses; empty
  // values and objects are named by kind only.
  if (value.IsText()) {
    out += " (" + ShownText(value.text()) + ")";
  } else if (value.IsNumber() || value.kind() == ValueKind::kBool) {
    out += " (" + value.ToText() + ")";
  }
  return out + ", not " + std::string(needed);
}

std::string NamedText(const Value& value, std::string_view what) {
  // No object is tested first, so it raises kErrObjectNotSet; any other object raises a type
  // mismatch. Everything else converts with ToText.
  if (value.IsNothing()) RaiseNamedError(kErrObjectNotSet, HeldKind(what, value, "a text"));
  if (value.IsObject()) RaiseNamedError(kErrTypeMismatch, HeldKind(what, value, "a text"));
  return value.ToText();
}

// Item is called on the dictionary itself, so reading an absent key adds it empty, and an empty
// value reads as text.
std::string KeyText(Dictionary& dictionary, const std::string& key) {
  return NamedText(dictionary.Item(key), QuotedName("", key));
}

}  // namespace rovenna
