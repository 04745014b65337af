/*
 * Forwards to the platform's ComputerName and adds nothing of its own.
 */
#include "common/get_machine_name.h"

#include "platform/settings.h"

namespace rovenna {

std::string GetMachineName() { return ComputerName(); }

}  // namespace rovenna
