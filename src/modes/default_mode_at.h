// The room type's default mode in force at a moment: where a package ends,
// the stay runs on in it.
#pragma once

#include <optional>
#include <string>

namespace rovenna {

// The default mode of `room_type` in force at the moment text `at`: the first
// of the modes FindRunModes lists for the room type there whose "是否默认使用"
// is 1; nullopt when none is. `in_force`, when given, is set to the number of
// modes in force. Uses the thread's gateway without binding.
std::optional<std::string> DefaultModeAt(const std::string& at, const std::string& room_type, int* in_force = nullptr);

}  // namespace rovenna
