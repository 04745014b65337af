#include "common/thread_state.h"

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

}  // namespace rovenna
