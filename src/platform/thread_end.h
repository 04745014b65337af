// The end of a thread's state and of the process's: whether each has begun,
// how it is marked, and what a call fails with once it has.
#pragma once

namespace rovenna {

// What a method call on a thread whose state has ended fails with (object
// not set, 91): the state it would work with is gone.
inline constexpr char kThreadStateEnded[] =
    "the calling thread's state has ended (a call from the end of the thread, such as the destructor of a "
    "thread_local object, after the component's own objects of the thread were destroyed): nothing was done";

// Whether one of the objects that the component keeps for the calling thread
// in a thread_local has ended: each marks it as it ends, whatever the order
// in which the thread's objects end. From then on no method call runs on
// the thread (CallScope refuses it before anything is done), and what may be
// read outside a call (LastFailure, ClockNow) is read without them.
bool ThreadStateEnded();
void MarkThreadStateEnded();

// Inside a catch (...) block: whether what it handles is no exception of
// C++ but the unwinding of a thread that is cancelled (pthread_cancel) or
// ends itself (pthread_exit). A handler must let that go on (throw;): one
// that swallows it aborts the process. Every catch (...) that does not
// rethrow what it caught asks this first, and so does NoteCurrentFailure
// (common/thread_state.h) for the handlers that hand it what they caught.
bool UnwindingEndedThread();

// What a method call fails with (object not set, 91) once the process has
// begun to end: what the libraries the component uses hold may be going.
inline constexpr char kProcessStateEnded[] =
    "the component's state has ended (a call once the process has begun to end, after main returned or exit was "
    "called, such as from the destructor of an object of static storage duration): nothing was done";

// Whether the process has begun to end: main has returned, exit or
// quick_exit was called on any thread (also the exit that ends the process
// as its last thread ends, after the main thread ended itself with
// pthread_exit), or the library was unloaded. The main thread's end is
// marked as its thread_local objects end (main returns or exit is called on
// it), before any handler of exit runs; any other end, by the handler of
// exit and quick_exit that WatchProcessEnd registers. From then on no
// method call runs (CallScope refuses it before anything is done) and
// LastFailure says why. The end of any other thread is no end of the
// process, also that of a thread that loaded the library (dlopen). A call
// that runs before the mark, or is running as it is set, finds the
// component's own objects of static storage duration whole: none is ever
// destroyed (each is made by NeverDestroyed, platform/never_destroyed.h).
bool ProcessStateEnded();

// Registers, at its first call in the process, the handler of exit and
// quick_exit that marks the process's end: it runs before the handlers and
// the destructors of the host's objects of static storage duration
// registered before it, and before the libraries' own teardown. Asked
// before ProcessStateEnded wherever a call may be the process's first
// (RefuseCallAfterEnd, LastFailure).
void WatchProcessEnd();

}  // namespace rovenna
