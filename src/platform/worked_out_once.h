// A result worked out once per call from the call's reads.
#pragma once

#include <memory>
#include <string>

#include "platform/call_memo.h"

namespace rovenna {

// A result that a procedure works out from the call's reads and its
// arguments alone, remembered and forgotten with the reads (see
// QueryRowsOnce): within one call, `work` runs once per `key` (which names
// the procedure and every input). A failure is not remembered.
template <typename T, typename Work>
T WorkedOutOnce(const std::string& key, Work work) {
  if (std::shared_ptr<const void> kept = FindWorkedOut(key)) return *static_cast<const T*>(kept.get());
  T result = work();
  KeepWorkedOut(key, std::make_shared<const T>(result));
  return result;
}

}  // namespace rovenna
