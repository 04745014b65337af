#include "common/get_parameter.h"

#include "common/thread_state.h"

namespace rovenna {

std::string GetParameter(const std::string& param_key, int16_t mode, const std::string& tail,
                         const std::vector<Value>& tail_params) {
  if (mode != 0 && mode != 3) return "";

  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;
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
  QueryValueOnce(gateway, statement, value);
  return value;
}

}  // namespace rovenna
