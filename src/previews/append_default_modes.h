// The default modes that complete a "模式列表" entry when none of its modes
// is a default mode of its room type (HoldsDefaultMode tells).
#pragma once

#include <string>
#include <vector>

#include "entries/mode_list_entry.h"
#include "rovenna/value.h"

namespace rovenna {

// Appends to `rows` the default modes ("是否默认使用" the text '1') of the room
// types of `modes` in "模式说明表", in one statement over all those types;
// with no room type found, over the single empty room type. Every code travels
// as a bound value.
void AppendDefaultModesOfTypes(const std::vector<std::string>& modes, CollectionRef& rows);

// Appends to `rows` the default modes of the room type of `mode` (a null
// room type read as the empty one), from the call's mode rows.
void AppendDefaultModesByType(const std::string& mode, CollectionRef& rows);

}  // namespace rovenna
