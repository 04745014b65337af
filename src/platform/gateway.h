// The factory that binding uses to make the component's gateways.
#pragma once

#include <functional>

#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// Creates the gateways that binding uses. Tests and hosts may register their
// own factory; the default makes SQLite gateways.
using GatewayFactory = std::function<GatewayRef()>;
void SetGatewayFactory(GatewayFactory factory);
void ResetGatewayFactory();
GatewayRef CreateGateway();

}  // namespace rovenna
