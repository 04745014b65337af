// Billing parameters of "参数表" and free scalar look-ups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rovenna/value.h"

namespace rovenna {

// Mode 0: "参数表"."结果" for the key (条件类型 '0'; the first row of the
// key, from the call's reads); mode 3: the scalar expression `param_key`
// over the source clause `tail` (a FROM ... WHERE ... clause composed by the calling code, whose
// values travel in `tail_params`); other modes: "" without a query.
std::string GetParameter(const std::string& param_key, int16_t mode, const std::string& tail = "",
                         const std::vector<Value>& tail_params = {});

}  // namespace rovenna
