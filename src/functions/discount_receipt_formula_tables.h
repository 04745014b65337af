// The discounts and payments of one batch and the venue's formula tables.
#pragma once

#include <cstdint>

#include "entries/result_entry.h"

namespace rovenna {

// Reads "批次号" and adds, under "消费优惠表", the batch's discounts (19
// captions; "是否存储" is 1 on every row).
int16_t GetDiscountTable(DictionaryRef& condition);

// Reads "批次号" and adds, under "收银收款明细表", the batch's payments whose
// payment method is in "支付方式表", with the method's name and rate (21
// captions).
int16_t GetReceiptTable(DictionaryRef& condition);

// Add every row of "系统公式表", "系统公式条件表" and "系统公式结果表" under
// the table's name; they read no input.
int16_t GetFormulaTable(DictionaryRef& condition);
int16_t GetFormulaConditionTable(DictionaryRef& condition);
int16_t GetFormulaResultTable(DictionaryRef& condition);

}  // namespace rovenna
