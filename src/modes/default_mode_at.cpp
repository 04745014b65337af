#include "modes/default_mode_at.h"

#include "common/run_mode_record.h"
#include "modes/find_run_modes.h"
#include "rovenna/value.h"

namespace rovenna {

std::optional<std::string> DefaultModeAt(const std::string& at, const std::string& room_type, int* in_force) {
  CollectionRef modes = Collection::New();
  FindRunModes(at, modes, "", "", "", room_type);
  if (in_force) *in_force = modes->Count();
  for (int i = 1; i <= modes->Count(); ++i) {
    const RunModeRecord mode = ReadRunModeRecord(modes->Item(i));
    if (mode.is_default == 1) return mode.mode_code;
  }
  return std::nullopt;
}

}  // namespace rovenna
