#include "common/get_parameter.h"

#include "common/call_reads.h"
#include "common/thread_state.h"
#include "platform/row_queries.h"
#include "rovenna/gateway.h"

namespace rovenna {

std::string GetParameter(const std::string& param_key, int16_t mode, const std::string& tail,
                         const std::vector<Value>& tail_params) {
  if (mode != 0 && mode != 3) return "";

  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;
  if (mode == 0) return ReadsOfCall(gateway)->Parameter(param_key);

  // The expression and its source clause come from the calling code; every
  // value in them travels in `tail_params`.
  const Statement statement{gateway.Dialect().SelectFirstRow(param_key + " " + tail), tail_params};
  // No row leaves the value empty; a read that fails fails the call.
  std::string value;
  QueryValueOnce(gateway, statement, value);
  return value;
}

}  // namespace rovenna
