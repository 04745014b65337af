// The discount and voucher records of a visit, as the checkout stages ask
// for them.
//
// A record (FavourItem) is a keyed record read by field name: "优惠单号" (the
// discount ticket, key of its row in "消费优惠表"), "启用金额" (a voucher's
// activation threshold), the amounts "房费代金", "酒水费代金", "全额代金" and
// the factors "房费折扣", "酒水费折扣", "全部折扣", "全额折扣". A stage reads
// only the fields it needs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

// Appends to `favours` the records of the visit `batch_code` of one kind
// ("虚拟", "打折", "代金"), sub-kind ("让时", "员工卡", "会员卡", "券优惠",
// "其它费用", "代收费用" or empty) and target ("房费", "酒水", "全部", "全额" or
// empty), in the order they are to be applied. The second batch code, the
// empty text and the two numbers are accepted and not used.
//
// This venue keeps no source of records for the checkout: the provider only
// makes sure the thread has a database gateway and adds nothing, so every
// stage passes its amount unchanged. Returns 0.
int16_t GetFavourList(const std::string& batch_code, const std::string& batch_code_again,
                      const std::string& unused, const std::string& kind, const std::string& sub_kind,
                      const std::string& target, CollectionRef& favours, int16_t first_option,
                      int16_t second_option);

// A provider of records with the arguments of GetFavourList; the checkout
// roads take one so that another source can stand in for it.
using FavourSource =
    std::function<int16_t(const std::string& batch_code, const std::string& batch_code_again,
                          const std::string& unused, const std::string& kind, const std::string& sub_kind,
                          const std::string& target, CollectionRef& favours, int16_t first_option,
                          int16_t second_option)>;

}  // namespace rovenna
