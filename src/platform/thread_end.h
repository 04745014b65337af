// Whether the calling thread's state has begun to end.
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
// begun to end: the component's own objects of static storage duration (its
// member table, its settings, its statements) may be gone.
inline constexpr char kProcessStateEnded[] =
    "the component's state has ended (a call after main returned, such as from the destructor of an object of "
    "static storage duration, after the component's own objects were destroyed): nothing was done";

// Whether the process has begun to end: main has returned, or exit was
// called on the main thread. The main thread's thread_local objects end
// then, before any object of static storage duration; the last of them (made
// before main began) marks it. From then on no method call runs (CallScope
// refuses it before anything is done) and LastFailure says why.
bool ProcessStateEnded();

}  // namespace rovenna
