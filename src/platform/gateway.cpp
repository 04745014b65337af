/*
 * Hands out gateways from a factory registered at run time when one is set, and from
 * CreateDefaultGateway when none is set or after ResetGatewayFactory.
 */
#include "platform/gateway.h"

#include <utility>

#include "platform/never_destroyed.h"
#include "rovenna/gateway.h"

namespace rovenna {
namespace {

GatewayFactory& Factory() {
  // The local static is made on first use, so registration and creation share one factory object
  // whatever order they run in.
  static GatewayFactory& factory = NeverDestroyed<GatewayFactory>();
  return factory;
}

}  // namespace

void SetGatewayFactory(GatewayFactory factory) { Factory() = std::move(factory); }
void ResetGatewayFactory() { Factory() = nullptr; }

GatewayRef CreateGateway() {
  if (Factory()) return Factory()();
  return CreateDefaultGateway();
}

}  // namespace rovenna
