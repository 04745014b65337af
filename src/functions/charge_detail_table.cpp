#include "functions/charge_detail_table.h"

#include <string>

#include "entries/entry_fields.h"
#include "functions/batch_tables.h"

namespace rovenna {
namespace {

int16_t ChargeDetailTable(DictionaryRef& condition, const BatchTables& tables) {
  const std::string batch_code = ReadInput(condition, "批次号");
  const Statement statement{"SELECT " + ChargeSegmentSelect() + " FROM " + tables.charge +
                                " WHERE 批次号 = ? ORDER BY 开始时间",
                            {Value(batch_code)}};
  AddEntry(condition, "消费计费明细表", Value(QueryResultEntry(statement)));
  return 0;
}

}  // namespace

int16_t GetChargeDetailTable(DictionaryRef& condition) { return ChargeDetailTable(condition, kLiveTables); }

int16_t GetHisChargeDetailTable(DictionaryRef& condition) { return ChargeDetailTable(condition, kHistoryTables); }

}  // namespace rovenna
