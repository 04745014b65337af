#include "common/thread_state.h"

#include "platform/gateway.h"
#include "platform/text_rules.h"

namespace rovenna {

ThreadState& CurrentThread() {
  thread_local ThreadState state;
  return state;
}

GatewayRef ThreadGateway() {
  ThreadState& state = CurrentThread();
  if (!state.gateway) state.gateway = CreateGateway();
  return state.gateway;
}

double MemberPricingFlag() { return LeadingNumber(CurrentThread().member_pricing_flag); }

}  // namespace rovenna
