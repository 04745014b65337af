#include "fees/bill_segments.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "common/thread_state.h"
#include "fees/get_stay_window.h"
#include "fees/load_charge_segments.h"
#include "platform/moment.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {

namespace {

const StayText& StayTextOf(std::optional<StayText>& kept, const char* column, const std::string& stored,
                           const std::string& batch_code) {
  if (!kept) {
    if (ReadWrittenMoment(stored)) {
      // Written "yyyy-mm-dd hh:mm:ss" or "yyyy/mm/dd hh:mm:ss": both forms are
      // the text with slashes.
      std::string written = stored;
      written[4] = written[7] = '/';
      kept = StayText{written, std::move(written)};
      return *kept;
    }
    const std::optional<Moment> moment = ReadStoredMoment(column, stored, batch_code);
    if (!moment) {
      kept = StayText{"", StayMoment(stored)};
    } else {
      std::string written = FormatMoment(*moment, kSlashMomentPattern);
      // A moment stored as "yyyy-mm-dd hh:mm:ss" or "yyyy/mm/dd hh:mm:ss" is
      // what StayMoment writes too.
      std::string dashed = written;
      std::replace(dashed.begin(), dashed.end(), '/', '-');
      std::string stay = stored == written || stored == dashed ? written : StayMoment(stored);
      kept = StayText{std::move(written), std::move(stay)};
    }
  }
  return *kept;
}

}  // namespace

const StayText& StayStartOf(const SegmentRow& row, const std::string& batch_code) {
  return StayTextOf(row.stay_start, "开始时间", row.start, batch_code);
}

const StayText& StayEndOf(const SegmentRow& row, const std::string& batch_code) {
  return StayTextOf(row.stay_end, "结束时间", row.end, batch_code);
}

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
  // Stored moments written "yyyy/mm/dd hh:mm:ss" order as the moments do,
  // the empty text first.
  for (const SegmentRow* row : rows) StayStartOf(*row, batch_code);
  auto earlier = [](const SegmentRow* a, const SegmentRow* b) {
    return a->stay_start->stored < b->stay_start->stored;
  };
  if (!std::is_sorted(rows.begin(), rows.end(), earlier)) std::stable_sort(rows.begin(), rows.end(), earlier);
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
  stay_ = StaySegments(batch_code, buy_code, now_time, preset_time, reckoning_type);
}

int SegmentsToPrice::Count() const {
  if (given_) return given_->Count();
  return stay_ ? static_cast<int>(stay_->size()) : 0;
}

const TaggedSegment& SegmentsToPrice::At(int index) const {
  if (!given_) return (*stay_)[static_cast<size_t>(index)].piece;
  read_ = ReadTaggedSegment(given_->Item(index + 1));
  return read_;
}

double FirstRowNumber(DatabaseGateway& gateway, const Statement& statement, const std::string& column) {
  const DataRowRef row = QueryFirstRow(gateway, statement);
  return row ? LeadingNumber(row->Item(column).ToText()) : 0;
}

}  // namespace rovenna
