// What the component adds to the gateway interface of include/rovenna/gateway.h:
// the row queries its procedures share and the factory that binding uses.
#pragma once

#include <functional>

#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// The rows the statement returns (QueryRows without its names and types), as
// a list that is empty when there are none. A gateway that is not open fails
// the call (it raises); a status that only reports failure finds no row.
CollectionRef QueryRowList(DatabaseGateway& gateway, const Statement& statement);

// The first row the statement returns, or null when it returns none.
DataRowRef QueryFirstRow(DatabaseGateway& gateway, const Statement& statement);

// Creates the gateways that binding uses. Tests and hosts may register their
// own factory; the default makes SQLite gateways.
using GatewayFactory = std::function<GatewayRef()>;
void SetGatewayFactory(GatewayFactory factory);
void ResetGatewayFactory();
GatewayRef CreateGateway();

}  // namespace rovenna
