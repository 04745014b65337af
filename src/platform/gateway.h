// The factory that binding uses to make the component's gateways.
#pragma once

#include <functional>

#include "rovenna/value.h"

// TRANSITIONAL
#include "platform/backend_support.h"
#include "platform/call_memo.h"
#include "platform/call_scope.h"
#include "platform/database_fault.h"
#include "platform/idle_connections.h"
#include "platform/read_only_query.h"
#include "platform/row_queries.h"
#include "platform/statement_text.h"
#include "platform/worked_out_once.h"

namespace rovenna {

// Creates the gateways that binding uses. Tests and hosts may register their
// own factory; the default makes SQLite gateways.
using GatewayFactory = std::function<GatewayRef()>;
void SetGatewayFactory(GatewayFactory factory);
void ResetGatewayFactory();
GatewayRef CreateGateway();

}  // namespace rovenna
