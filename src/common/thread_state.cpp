/*
 * Keeps per-thread state behind free functions: a gateway made on first use, the member pricing
 * flag gated by the call's visit, and the last failure of methods that answer -1. VisitOfCall
 * installs its visit and restores the previous one when destroyed, so nested calls each see their
 * own visit.
 */
#include "common/thread_state.h"

#include <exception>
#include <utility>

#include "platform/gateway.h"
#include "platform/thread_end.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {

ThreadState::~ThreadState() { MarkThreadStateEnded(); }

ThreadState& CurrentThread() {
  thread_local ThreadState state;
  return state;
}

GatewayRef ThreadGateway() {
  ThreadState& state = CurrentThread();
  if (!state.gateway) state.gateway = CreateGateway();
  return state.gateway;
}

double MemberPricingFlag() {
  const ThreadState& state = CurrentThread();
  // A flag set for visit A reads 0 in a call on visit B. With no call visit, the flag applies as
  // set.
  if (state.call_visit && *state.call_visit != state.member_pricing_visit) return 0;
  return LeadingNumber(state.member_pricing_flag);
}

VisitOfCall::VisitOfCall(std::string batch_code)
    : previous_(std::exchange(CurrentThread().call_visit, std::move(batch_code))) {}

VisitOfCall::~VisitOfCall() { CurrentThread().call_visit = std::move(previous_); }

void ClearFailure() { CurrentThread().last_failure.clear(); }

const std::string& FailureNoted() { return CurrentThread().last_failure; }

int16_t NoteFailure(std::string reason) {
  CurrentThread().last_failure = std::move(reason);
  return -1;
}

int16_t NoteCurrentFailure() {
  try {
    // Rethrows the exception being handled, so this may only run inside a catch block; with no
    // active exception, std::terminate is called.
    throw;
  } catch (const CallError& error) {
    return NoteFailure(error.description());
  } catch (const std::exception& error) {
    return NoteFailure(error.what());
  } catch (...) {
    if (UnwindingEndedThread()) throw;  // the thread goes on ending
    return NoteFailure("an unknown failure");
  }
}

}  // namespace rovenna
