#include "fees/bill_segments.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "common/thread_state.h"
#include "fees/load_charge_segments.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {

double CountBillSegmentRows(const CallReads& reads, const std::string& batch_code, const std::string& buy_code) {
  double count = 0;
  for (const SegmentRow& row : reads.SegmentRowsOf(batch_code)) {
    if (!row.buy_null && row.buy_code == buy_code) ++count;
  }
  return count;
}

std::vector<const SegmentRow*> BillSegmentRows(const CallReads& reads, const std::string& batch_code,
                                               const std::string& buy_code) {
  std::vector<const SegmentRow*> rows;
  for (const SegmentRow& row : reads.SegmentRowsOf(batch_code)) {
    if (!row.buy_null && row.buy_code == buy_code) rows.push_back(&row);
  }
  return rows;
}

std::vector<const SegmentRow*> InStartOrder(std::vector<const SegmentRow*> rows, const std::string& batch_code) {
  std::vector<std::pair<std::optional<Moment>, const SegmentRow*>> placed;
  placed.reserve(rows.size());
  for (const SegmentRow* row : rows) placed.emplace_back(ReadStoredMoment("开始时间", row->start, batch_code), row);
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < placed.size(); ++i) rows[i] = placed[i].second;
  return rows;
}

SegmentsToPrice::SegmentsToPrice(const std::string& batch_code, const std::string& buy_code,
                                 const std::string& now_time, const std::string& preset_time, int16_t seg_mode,
                                 const CollectionRef& segments, int16_t reckoning_type) {
  if (seg_mode != kSegModeFromBill) {
    if (!segments) RaiseError(kErrObjectNotSet);
    given_ = segments;
    return;
  }
  const GatewayRef held = ThreadGateway();
  if (CountBillSegmentRows(*ReadsOfCall(*held), batch_code, buy_code) == 0) return;
  for (const ChargeSegment& segment : StaySegments(batch_code, buy_code, now_time, preset_time, reckoning_type)) {
    stay_.push_back(segment.Piece());
  }
}

int SegmentsToPrice::Count() const { return given_ ? given_->Count() : static_cast<int>(stay_.size()); }

TaggedSegment SegmentsToPrice::At(int index) const {
  return given_ ? ReadTaggedSegment(given_->Item(index + 1)) : stay_[static_cast<size_t>(index)];
}

double FirstRowNumber(DatabaseGateway& gateway, const Statement& statement, const std::string& column) {
  const DataRowRef row = QueryFirstRow(gateway, statement);
  return row ? LeadingNumber(row->Item(column).ToText()) : 0;
}

double SlotMinimum(const SlotPriceRecord& slot, const std::function<std::string()>& heads) {
  const std::string& kind = slot.min_kind;
  if (kind != "0" && kind != "1") return 0;
  const double amount = LeadingNumber(slot.min_amount);
  if (kind == "0") return amount;
  return CheckFinite(amount * LeadingNumber(heads()));
}

}  // namespace rovenna
