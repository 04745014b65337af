// Process-wide platform settings that are not part of the host interface.
#pragma once

#include <string>

#include "rovenna/host.h"

namespace rovenna {

// The database file that a connection opened with seven empty texts reaches
// (the setting ROVENNA_DB), or "" when unset.
std::string DefaultDatabasePath();

// The computer's name: the registered provider's when one is registered (its
// failure gives ""), otherwise the operating system's host name.
std::string ComputerName();

}  // namespace rovenna
