#include "platform/thread_end.h"

namespace rovenna {
namespace {

// A plain flag, which nothing ends: it can still be read while the thread's
// objects end, and after.
thread_local bool state_ended = false;

}  // namespace

bool ThreadStateEnded() { return state_ended; }

void MarkThreadStateEnded() { state_ended = true; }

}  // namespace rovenna
