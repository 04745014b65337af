#include "functions/charge_detail_table.h"

#include <string>

#include "common/tagged_segment.h"
#include "entries/entry_fields.h"
#include "entries/result_entry.h"
#include "functions/batch_tables.h"

namespace rovenna {
namespace {

int16_t ChargeDetailTable(DictionaryRef& condition, const BatchTables& tables) {
  const std::string batch_code = ReadInput(condition, "批次号");
  // In stored order, then by start as read: the form a start is written in
  // does not move its row.
  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  QueryEntryRows(Statement{"SELECT " + ChargeSegmentSelect() + " FROM " + tables.charge + " WHERE 批次号 = ? ORDER BY 序号",
                           {Value(batch_code)}},
                 &rows, &captions);
  AddEntry(condition, "消费计费明细表", Value(MakeResultEntry(InStartOrder(rows, batch_code), captions)));
  return 0;
}

}  // namespace

int16_t GetChargeDetailTable(DictionaryRef& condition) { return ChargeDetailTable(condition, kLiveTables); }

int16_t GetHisChargeDetailTable(DictionaryRef& condition) { return ChargeDetailTable(condition, kHistoryTables); }

}  // namespace rovenna
