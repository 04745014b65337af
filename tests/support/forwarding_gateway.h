// A gateway that hands every call to an inner gateway; a test derives from it
// and overrides the few calls it notes or answers itself. The host's own
// wrapper (rovenna::GatewayWrapper) under the name the tests use.
#pragma once

#include "rovenna/gateway.h"

namespace rovenna::testing {

class ForwardingGateway : public GatewayWrapper {
 public:
  using GatewayWrapper::GatewayWrapper;
};

}  // namespace rovenna::testing
