/*
 * Finds a room type's default mode at a moment by running the fee engine's run-mode search and
 * scanning what it hands back.
 */
#include "modes/default_mode_at.h"

#include <optional>

#include "common/thread_state.h"
#include "modes/run_mode_search.h"

namespace rovenna {

std::optional<std::string> DefaultModeAt(const std::string& at, const std::string& room_type, int* in_force) {
  const GatewayRef gateway = ThreadGateway();
  int count = 0;
  std::optional<std::string> found;
  SearchRunModes(RunModeSearch::kFeeEngine, *gateway, at, RunModeFilters{"", "", "", room_type},
                 [&count, &found](RunModeRecord&& record) {
                   ++count;
                   // Every record in force is counted, but only the first one flagged default is
                   // kept, so later defaults are ignored.
                   if (!found && record.is_default == 1) found = record.mode_code;
                 });
  if (in_force) *in_force = count;
  return found;
}

}  // namespace rovenna
