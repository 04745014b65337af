#include "platform/thread_end.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>

namespace rovenna {
namespace {

// A plain flag, which nothing ends: it can still be read while the thread's
// objects end, and after.
thread_local bool state_ended = false;

// Set once, never cleared, and never destroyed.
std::atomic<bool> process_ended{false};

void MarkProcessEnded() { process_ended.store(true, std::memory_order_release); }

// Whether the calling thread is the process's main thread, the one that
// runs main (Linux gives it the process's own id).
bool OnMainThread() { return gettid() == getpid(); }

// Made on the main thread as the program starts, before main and before any
// thread_local object of the component on that thread: it ends after them,
// as the main thread's objects end when main returns or exit is called on
// it, and before the objects of static storage duration end.
struct MainThreadEnd {
  ~MainThreadEnd() {
    MarkThreadStateEnded();
    MarkProcessEnded();
  }
};

void WatchMainThread() {
  thread_local MainThreadEnd watch;  // made as control passes here
  (void)watch;
}

// The library's static start-up runs on the main thread, unless a host
// loads it (dlopen) from another thread: that thread's end is no end of the
// process, and the main thread is then not watched (the handlers below
// mark its end).
[[maybe_unused]] const bool main_thread_watched = OnMainThread() && (WatchMainThread(), true);

}  // namespace

bool ThreadStateEnded() { return state_ended; }

void MarkThreadStateEnded() { state_ended = true; }

// The unwinding of an ending thread is a foreign exception to C++, which no
// exception_ptr can hold.
bool UnwindingEndedThread() { return std::current_exception() == nullptr; }

bool ProcessStateEnded() { return process_ended.load(std::memory_order_acquire); }

void WatchProcessEnd() {
  // exit (on any thread, and as the last thread ends after the main thread
  // ended itself) and quick_exit run their handlers last registered first:
  // these, registered at the component's first call, run before the
  // handlers and the destructors of the host's objects registered before it.
  static const bool handlers_registered =
      std::atexit(MarkProcessEnded) == 0 && std::at_quick_exit(MarkProcessEnded) == 0;
  (void)handlers_registered;
}

}  // namespace rovenna
