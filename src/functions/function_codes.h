// The seventy function codes that a row of "功能函数调用表" may name, with the
// provider each runs and the guard that applies when the provider fails.
#pragma once

#include <array>
#include <string_view>

#include "entries/result_entry.h"

namespace rovenna {

enum class ProviderGuard {
  kWholeCall,  // a failure ends the ChamberLain call
  kEntryOnly,  // a failure leaves the provider's entry out; the list goes on
};

struct FunctionCodeEntry {
  std::string_view code;      // e.g. "FB0000S"; compared exactly
  std::string_view name;      // the provider's name
  std::string_view entry_key; // the key its entry is added under
  ProviderGuard guard;
  DataProvider provider;      // null while the provider is not built: skipped
};

// The codes in the order the dispatcher compares them.
const std::array<FunctionCodeEntry, 70>& FunctionCodes();

// The entry of `code` (exact comparison), or null when no code matches.
const FunctionCodeEntry* FindFunctionCode(std::string_view code);

}  // namespace rovenna
