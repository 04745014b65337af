// What each thread keeps from call to call: its database gateway, the member
// pricing flag and the statement builder of the last rebuilt row.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/statement_builder.h"
#include "platform/thread_owner.h"

namespace rovenna {

struct ThreadState {
  ThreadState() = default;
  // Marks the thread's state ended (platform/thread_end.h).
  ~ThreadState();
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;

  // The thread's gateway, owned by the platform's owner of the thread, which
  // lets it go when the thread ends in an order that reaches nothing already
  // gone (platform/thread_owner.h); this state's own end leaves it alone.
  GatewayRef& gateway = ThreadGatewaySlot();
  // Set only by the checkout from its condition "是否会员消费"; "" reads as 0.
  std::string member_pricing_flag;
  // The visit (批次号) of the checkout that set the flag.
  std::string member_pricing_visit;
  // The visit the running call works on (VisitOfCall); none for a call
  // without one.
  std::optional<std::string> call_visit;
  std::shared_ptr<SqlStatementBuilder> statement_builder;
  // Why the last call of a method that answers -1 for a failure did so.
  std::string last_failure;
};

ThreadState& CurrentThread();

// The thread's gateway, shared; a thread that has none gets a new, unopened
// one. Only the shared reference is handed out: the next binding replaces the
// thread's gateway, and a caller that goes on using the one it holds (as
// GetAllMode does after its inner calls bind again) keeps it alive.
GatewayRef ThreadGateway();

// The thread's member pricing flag read as a number ("" reads 0): 0 selects
// the ordinary prices, 1 the member prices, any other value neither. The
// flag belongs to the visit whose checkout set it: a call that works on
// another visit (VisitOfCall) reads 0, its guests pay as non-members; a call
// without a visit reads the flag as set.
double MemberPricingFlag();

// The visit (批次号) a call works on, for as long as it lives: the member
// prices of the thread's last checkout apply to that visit only when that
// checkout was of it. Set once at the start of a call, as soon as the call
// knows its visit.
class VisitOfCall {
 public:
  explicit VisitOfCall(std::string batch_code);
  ~VisitOfCall();
  VisitOfCall(const VisitOfCall&) = delete;
  VisitOfCall& operator=(const VisitOfCall&) = delete;

 private:
  std::optional<std::string> previous_;
};

// For the methods that answer -1 (ForMatCharge's writing, BakUpCharge,
// BakTableItem, SmallReckon, SmallBillNew): ClearFailure at the start of the
// call; NoteFailure keeps why for LastFailure() and gives -1;
// NoteCurrentFailure, inside a catch block, keeps the description of the
// error being handled (the unwinding of a thread that is cancelled or ends
// itself is no failure: it goes on, rethrown); FailureNoted is what was last
// kept.
void ClearFailure();
int16_t NoteFailure(std::string reason);
int16_t NoteCurrentFailure();
const std::string& FailureNoted();

}  // namespace rovenna
