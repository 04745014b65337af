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

}  // namespace rovenna
