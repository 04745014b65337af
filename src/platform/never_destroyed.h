// Objects of static storage duration that are never destroyed.
#pragma once

#include <utility>

namespace rovenna {

// Makes a T from `args` that lives as long as the process, never destroyed:
// a call that runs as the process ends (a handler of exit, the end of a
// thread, the destructor of a host's object of static storage duration)
// finds it whole. Every object of static storage duration of the component
// that has a destructor to run is made so (see ProcessStateEnded,
// thread_end.h):
//   static const std::string& kTimed = NeverDestroyed<const std::string>("0");
// An aggregate made with braces is passed whole: NeverDestroyed<const
// Statement>(Statement{sql, {}}).
template <typename T, typename... Args>
T& NeverDestroyed(Args&&... args) {
  return *new T(std::forward<Args>(args)...);
}

}  // namespace rovenna
