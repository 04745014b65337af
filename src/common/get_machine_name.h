// The name of the computer the component runs on.
#pragma once

#include <string>

namespace rovenna {

// The registered computer-name provider's name when one is registered (""
// when it fails), otherwise the operating system's computer name. Never fails.
std::string GetMachineName();

}  // namespace rovenna
