#include "platform/thread_end.h"

#include <atomic>
#include <exception>

namespace rovenna {
namespace {

// A plain flag, which nothing ends: it can still be read while the thread's
// objects end, and after.
thread_local bool state_ended = false;

// Set once, never cleared, and never destroyed.
std::atomic<bool> process_ended{false};

// Made on the main thread as the program starts, before main and before any
// thread_local object of the component on that thread: it ends after them,
// as the main thread's objects end when main returns or exit is called on
// it, and before the objects of static storage duration end.
struct MainThreadEnd {
  ~MainThreadEnd() {
    MarkThreadStateEnded();
    process_ended.store(true, std::memory_order_release);
  }
};

bool WatchMainThread() {
  thread_local MainThreadEnd watch;  // made as control passes here
  (void)watch;
  return true;
}

[[maybe_unused]] const bool main_thread_watched = WatchMainThread();

}  // namespace

bool ThreadStateEnded() { return state_ended; }

void MarkThreadStateEnded() { state_ended = true; }

// The unwinding of an ending thread is a foreign exception to C++, which no
// exception_ptr can hold.
bool UnwindingEndedThread() { return std::current_exception() == nullptr; }

bool ProcessStateEnded() { return process_ended.load(std::memory_order_acquire); }

}  // namespace rovenna
