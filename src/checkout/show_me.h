// ShowMe: the names of the checkout figures and the component's folder.
#pragma once

#include <string>

#include "rovenna/value.h"

namespace rovenna {

// Appends the 38 checkout figure names, without keys, to `my_out` (after the
// items it holds; a null collection fails the call before anything is
// changed) and sets `my_path` to the folder of the running program's file
// (no trailing separator except for the root). Touches no database and no
// per-thread state. Returns an empty value.
Value ShowMe(CollectionRef& my_out, std::string& my_path);

// The full path of the folder holding the component's file.
std::string ComponentFolder();

}  // namespace rovenna
