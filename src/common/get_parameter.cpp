#include "common/get_parameter.h"

#include <memory>

#include "common/thread_state.h"
#include "platform/call_memo.h"
#include "platform/call_scope.h"
#include "platform/row_queries.h"
#include "rovenna/gateway.h"

namespace rovenna {

std::string GetParameter(const std::string& param_key, int16_t mode, const std::string& tail,
                         const std::vector<Value>& tail_params) {
  if (mode != 0 && mode != 3) return "";

  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;
  // A call looks the same parameter up many times: within a call scope its
  // value is kept with the call's reads (and forgotten with them) under the
  // gateway and the key, without the statement built again.
  std::string kept_key;
  if (mode == 0 && InCallScope()) {
    const DatabaseGateway* address = &gateway;
    kept_key = "GetParameter";
    kept_key.append(reinterpret_cast<const char*>(&address), sizeof address);
    kept_key += param_key;
    if (const std::shared_ptr<const void> kept = FindWorkedOut(kept_key)) {
      return *static_cast<const std::string*>(kept.get());
    }
  }
  Statement statement;
  if (mode == 0) {
    statement.sql = gateway.Dialect().SelectFirstRow("结果 FROM 参数表 WHERE 参数关键字 = ? AND 条件类型 = ?");
    statement.params = {Value(param_key), Value("0")};
  } else {
    // The expression and its source clause come from the calling code; every
    // value in them travels in `tail_params`.
    statement.sql = gateway.Dialect().SelectFirstRow(param_key + " " + tail);
    statement.params = tail_params;
  }
  // The status is not looked at: a query that only reports failure leaves
  // the value empty, as no row does.
  std::string value;
  const int16_t status = QueryValueOnce(gateway, statement, value);
  if (!kept_key.empty() && status == kGatewayOk) KeepWorkedOut(kept_key, std::make_shared<const std::string>(value));
  return value;
}

}  // namespace rovenna
