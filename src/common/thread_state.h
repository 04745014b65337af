// What each thread keeps from call to call: its database gateway, the member
// pricing flag and the statement builder of the last rebuilt row.
#pragma once

#include <memory>
#include <string>

#include "platform/statement_builder.h"

namespace rovenna {

struct ThreadState {
  GatewayRef gateway;
  // Set only by the checkout from its condition "是否会员消费"; "" reads as 0.
  std::string member_pricing_flag;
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
// the ordinary prices, 1 the member prices, any other value neither.
double MemberPricingFlag();

// For the methods that answer -1 rather than fail (ForMatCharge's writing,
// BakUpCharge, BakTableItem): ClearFailure at the start of the call;
// NoteFailure keeps why for LastFailure() and gives -1; NoteCurrentFailure,
// inside a catch block, keeps the description of the error being handled.
void ClearFailure();
int16_t NoteFailure(std::string reason);
int16_t NoteCurrentFailure();

}  // namespace rovenna
