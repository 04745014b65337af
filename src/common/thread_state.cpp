#include "common/thread_state.h"

#include "platform/text_rules.h"

namespace rovenna {

ThreadState& CurrentThread() {
  thread_local ThreadState state;
  return state;
}

GatewayRef ThreadGatewayRef() {
  ThreadState& state = CurrentThread();
  if (!state.gateway) state.gateway = CreateGateway();
  return state.gateway;
}

DatabaseGateway& ThreadGateway() { return *ThreadGatewayRef(); }

double MemberPricingFlag() { return LeadingNumber(CurrentThread().member_pricing_flag); }

}  // namespace rovenna
