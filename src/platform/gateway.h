// The factory that binding uses to make the component's gateways.
#pragma once

#include <functional>

#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// Creates the gateways that binding uses. Code built in this tree (the
// tests) may register its own factory; no installed header declares it, so a
// host passes its own gateway through the connection settings instead. The
// default makes SQLite gateways.
using GatewayFactory = std::function<GatewayRef()>;
void SetGatewayFactory(GatewayFactory factory);
void ResetGatewayFactory();
GatewayRef CreateGateway();

}  // namespace rovenna
