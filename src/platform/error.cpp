/*
 * Turns the component's error numbers into fixed descriptions and builds the quoted pieces that
 * messages name values with. Names are wrapped in double quotes and values are cut to forty
 * characters by ShownText. The Raise functions throw a CallError, or a DataFault from
 * RaiseNamedDataFault, whose message is the number's description, then ": ", then what the caller
 * named, unless the caller gives a whole description of its own.
 */
#include "platform/named_error.h"

namespace rovenna {

// The base is built before the members, so it takes its copy of `description` before the member
// moves the same string away.
CallError::CallError(int32_t number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

// A number outside the switch, kErrItemNotFound among them, gets the general application-defined
// text; callers that need a better one pass their own description to RaiseError.
std::string ErrorDescription(int32_t number) {
  switch (number) {
    case kErrInvalidCall: return "Invalid procedure call or argument";
    case kErrOverflow: return "Overflow";
    case kErrSubscript: return "Subscript out of range";
    case kErrDivisionByZero: return "Division by zero";
    case kErrTypeMismatch: return "Type mismatch";
    case kErrObjectNotSet: return "Object variable or With block variable not set";
    case kErrDuplicateKey: return "This key is already associated with an element of this collection";
    case kErrElementNotFound: return "Element not found";
    case kErrUnknownMember: return "Object doesn't support this property or method";
    case kErrCannotCreateObject: return "ActiveX component can't create object";
    case kErrArgumentNotOptional: return "Argument not optional";
    case kErrWrongArgumentCount: return "Wrong number of arguments or invalid property assignment";
    default: return "Application-defined or object-defined error";
  }
}

namespace {

constexpr size_t kShownCharacters = 40;

// The bytes of the first `count` UTF-8 characters of `text` (all of it when
// shorter).
size_t PrefixBytes(std::string_view text, size_t count) {
  // A byte starts a character unless its top two bits are 10 (a UTF-8 continuation byte). The
  // index of the start of character number `count` (counted from zero) is therefore where the
  // prefix ends.
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (characters == count) return i;
      ++characters;
    }
  }
  // Fewer than `count + 1` character starts: the whole text fits.
  return text.size();
}

}  // namespace

// A text of 45 ASCII characters shows as its first 40 characters in quotes with "…" before the
// closing quote. A text of 40 or fewer shows whole, with no mark. A cut never splits a multi-byte
// character.
std::string ShownText(std::string_view text) {
  const size_t shown = PrefixBytes(text, kShownCharacters);
  std::string out = "\"" + std::string(text.substr(0, shown));
  if (shown < text.size()) out += "…";
  return out + "\"";
}

// An empty kind gives only the quoted name (`"x"`); kind "column" gives `column "x"`. The name is
// not shortened.
std::string QuotedName(std::string_view kind, std::string_view name) {
  std::string out = kind.empty() ? std::string() : std::string(kind) + " ";
  return out + "\"" + std::string(name) + "\"";
}

std::string NamedValue(std::string_view name, std::string_view value) { return NamedValue("", name, value); }

// For example `column "a" = "text"`; only the value is shortened.
std::string NamedValue(std::string_view kind, std::string_view name, std::string_view value) {
  return QuotedName(kind, name) + " = " + ShownText(value);
}

// Reads as `column "c" = "t" in "k" = "v"`, the row's key quoted without a kind.
std::string NamedColumnIn(std::string_view column, std::string_view text, std::string_view row_key,
                          std::string_view row_value) {
  return NamedValue("column", column, text) + " in " + NamedValue(row_key, row_value);
}

void RaiseDuplicateError(std::string_view kind, std::string_view name) {
  RaiseNamedError(kErrDuplicateKey, QuotedName(kind, name));
}

// The name is appended bare, without quotes or shortening.
void RaiseNoColumn(const std::string& name) {
  RaiseError(kErrItemNotFound, "Item cannot be found in the collection corresponding to the requested name: " + name);
}

// Gives the same message form as RaiseNamedDataFault; the two differ only in the type thrown.
void RaiseNamedError(int32_t number, std::string_view what) {
  throw CallError(number, ErrorDescription(number) + ": " + std::string(what));
}

void RaiseNamedDataFault(int32_t number, std::string_view what) {
  throw DataFault(number, ErrorDescription(number) + ": " + std::string(what));
}

void RaiseError(int32_t number) { throw CallError(number, ErrorDescription(number)); }

void RaiseError(int32_t number, std::string description) { throw CallError(number, std::move(description)); }

}  // namespace rovenna
