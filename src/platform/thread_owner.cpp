#include "platform/thread_owner.h"

#include "platform/thread_end.h"

namespace rovenna {
namespace {

// Set when the thread's owner begins to end. A plain flag, which nothing
// ends: it can still be read while the thread's objects end.
thread_local bool thread_ending = false;

ThreadOwner& OwnerOfThread() {
  thread_local ThreadOwner owner;
  return owner;
}

}  // namespace

ThreadOwner* ThreadOwner::OfThread() { return thread_ending ? nullptr : &OwnerOfThread(); }

ThreadOwner::~ThreadOwner() {
  thread_ending = true;
  MarkThreadStateEnded();
}

GatewayRef& ThreadGatewaySlot() { return OwnerOfThread().gateway; }

}  // namespace rovenna
