#include "fees/bill_segments.h"

#include "common/thread_state.h"
#include "fees/load_charge_segments.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
double CountBillSegmentRows(DatabaseGateway& gateway, const std::string& batch_code, const std::string& buy_code) {
  std::string count;
  QueryValueOnce(gateway,
                 Statement{"SELECT count(*) AS 数量 FROM 消费计费明细表 WHERE 批次号 = ? AND 买单号 = ?",
                           {Value(batch_code), Value(buy_code)}},
                 count);
  return LeadingNumber(count);
}

CollectionRef SegmentsToPrice(const std::string& batch_code, const std::string& buy_code, const std::string& now_time,
                              const std::string& preset_time, int16_t seg_mode, const CollectionRef& segments,
                              int16_t reckoning_type) {
  if (seg_mode != kSegModeFromBill) {
    if (!segments) RaiseError(kErrObjectNotSet);
    return segments;
  }
  CollectionRef list = Collection::New();
  if (CountBillSegmentRows(*ThreadGateway(), batch_code, buy_code) != 0) {
    GetStaySegments(batch_code, buy_code, now_time, preset_time, list, reckoning_type);
  }
  return list ? list : Collection::New();
}

double FirstRowNumber(DatabaseGateway& gateway, const Statement& statement, const std::string& column) {
  const DataRowRef row = QueryFirstRow(gateway, statement);
  return row ? LeadingNumber(row->Item(column).ToText()) : 0;
}

double SlotMinimum(DatabaseGateway& gateway, const SlotPriceRecord& slot, const Statement& heads) {
  const std::string& kind = slot.min_kind;
  if (kind != "0" && kind != "1") return 0;
  const double amount = LeadingNumber(slot.min_amount);
  if (kind == "0") return amount;
  std::string count;
  QueryValueOnce(gateway, heads, count);
  return CheckFinite(amount * LeadingNumber(count));
}

}  // namespace rovenna
