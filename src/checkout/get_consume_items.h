// The drinks items and the payments of a bill, as the checkout reads them.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/row_set.h"
#include "rovenna/value.h"

namespace rovenna {

// Replaces `items` by a new list of rows of "消费项目明细表" and returns 0;
// refuses (-1, `items` untouched) when `buy_code` and `room_code` are both
// empty. Every code given filters the rows: "批次号" = `batch_code`,
// "买单号" = `buy_code`, "房间编号" = `room_code`; a non-empty `entry_code`
// keeps the rows whose "入帐编号" is it when `in_out` is "In", the others
// for any other `in_out`.
//
// `kind` 0: every column of the items of consumption type '0' to '3';
// 1: the items sold ('0' and '2'); 2: a drinks listing joined with
// "酒水区域表" (names and unit words), ordered by type and time; 3: the main
// items summed per drink, the ordered ones ('0', '2', labelled '零点') before
// the complimentary ones ('1', '3', labelled '赠送'). Another kind queries
// nothing and leaves the new list empty.
int16_t GetConsumeItems(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                        CollectionRef& items, int16_t kind, const std::string& entry_code,
                        const std::string& in_out);

// The rows GetConsumeItems gives for kind 0 (same filter, same rows in the
// same order) as a row set, with only `columns` of them when some are named
// (every column when none); an empty set when `buy_code` and `room_code` are
// both empty.
RowSetRef ConsumeItemSet(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                         const std::vector<std::string>& columns = {});

// The positions of the items sold in a set of ConsumeItemSet: those of
// 消费类型 '0' or '2', in order, the rows kind 1 gives for the same filters.
std::vector<size_t> ItemsSoldIn(const RowSet& items);

// The payments of the bill (`batch_code`, `buy_code`) in "收银收款明细表":
// when `payments` holds a list, every payment row with its method's
// "支付方式名称" and "执行汇率" is appended to it; `total` is always the sum of
// "换算金额" (0 without payments). Returns 0.
int16_t GetPayments(const std::string& batch_code, const std::string& buy_code, CollectionRef& payments,
                    double& total);

}  // namespace rovenna
