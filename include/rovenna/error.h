// Failed calls as the host sees them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace rovenna {

// Error numbers of the automation platform that the component raises.
inline constexpr int32_t kErrInvalidCall = 5;
inline constexpr int32_t kErrOverflow = 6;
inline constexpr int32_t kErrSubscript = 9;
inline constexpr int32_t kErrDivisionByZero = 11;
inline constexpr int32_t kErrTypeMismatch = 13;
inline constexpr int32_t kErrObjectNotSet = 91;
inline constexpr int32_t kErrDuplicateKey = 457;
inline constexpr int32_t kErrElementNotFound = 32811;
// A column that a data row does not have, by name or position (the data
// provider's "item cannot be found").
inline constexpr int32_t kErrItemNotFound = 3265;
// A database gateway failure (the provider's generic failure code).
inline constexpr int32_t kErrGateway = -2147467259;
// A member that the object does not have, when called by name or dispatch id.
inline constexpr int32_t kErrUnknownMember = 438;
inline constexpr int32_t kErrCannotCreateObject = 429;
inline constexpr int32_t kErrArgumentNotOptional = 449;
inline constexpr int32_t kErrWrongArgumentCount = 450;

// A failure that ends the whole method call; the host sees a failed call with
// this number and description.
class CallError : public std::runtime_error {
 public:
  CallError(int32_t number, std::string description);

  int32_t number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  int32_t number_;
  std::string description_;
};

// The standard description of one of the platform's error numbers.
std::string ErrorDescription(int32_t number);

// Throws CallError with the platform's standard description of `number`.
[[noreturn]] void RaiseError(int32_t number);
[[noreturn]] void RaiseError(int32_t number, std::string description);

}  // namespace rovenna
