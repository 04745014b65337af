#include "smallbill/small_bill_new.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/call_reads.h"
#include "common/mode_window.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/tagged_segment.h"
#include "common/thread_state.h"
#include "fees/running_segment_ends.h"
#include "platform/kind_of_value.h"
#include "platform/moment.h"
#include "platform/named_error.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"
#include "smallbill/get_run_mode_list.h"
#include "smallbill/reckon_small_bill_items.h"

namespace rovenna {
namespace {

constexpr char kMinimumFromSegments[] = "387";

// A charge segment of the visit as the small bill reads it.
struct BillSegment {
  std::string buy;    // "买单号"
  std::string room;   // "房间编号"
  std::string mode;   // "模式编号"
  std::string start;  // "开始时间" as stored
  std::string end;    // "结束时间" as stored
  double top_up_flag = 0;  // "是否补时"
};

// The visit's charge segments by room, then by start as read (InStartOrder),
// then stored order.
std::vector<BillSegment> ReadBillSegments(DatabaseGateway& gateway, const std::string& batch_code) {
  const CollectionRef stored =
      QueryRowList(gateway, Statement{"SELECT 房间编号, 模式编号, 开始时间, 结束时间, 买单号, 是否补时 FROM 消费计费明细表 "
                                      "WHERE 批次号 = ? ORDER BY 房间编号, 序号",
                                      {Value(batch_code)}});
  // The rooms keep the database's order; within a room the starts decide.
  std::map<std::string, size_t> room_place;
  for (int i = 1; i <= stored->Count(); ++i) {
    room_place.try_emplace(stored->Item(i).Item("房间编号").ToText(), room_place.size());
  }
  const CollectionRef rows = InStartOrder(stored, batch_code);
  std::vector<BillSegment> segments;
  segments.reserve(static_cast<size_t>(rows->Count()));
  for (int i = 1; i <= rows->Count(); ++i) {
    const std::vector<Value>& values = RowValues(rows->Item(i), 6);
    segments.push_back({values[4].ToText(), values[0].ToText(), values[1].ToText(), values[2].ToText(),
                        values[3].ToText(), values[5].LeadingNumber()});
  }
  std::stable_sort(segments.begin(), segments.end(), [&room_place](const BillSegment& a, const BillSegment& b) {
    return room_place.at(a.room) < room_place.at(b.room);
  });
  return segments;
}

// A stretch that is not charged: a SmallBillItem of fee and minimum 0.
SmallBillItem ZeroItem(const Moment& start, const Moment& end, const std::string& room, const std::string& mode) {
  const Value zero(int16_t{0});
  return {SmallBillItem::Keys::kZero,
          FormatMoment(start, kMomentPattern),
          FormatMoment(end, kMomentPattern),
          zero,
          zero,
          zero,
          room,
          mode};
}

// A piece of a time-type-3 segment: paid under its mode, free under "00".
struct CyclePiece {
  Moment start;
  Moment end;
  std::string mode;
};

// Where a segment of the visit is billed from and to when the small bill runs
// up to a moment; none: as stored.
struct BilledPeriod {
  std::optional<Moment> start;
  std::optional<Moment> end;
  bool held_whole = false;  // no time of its own: no item
};

// The periods of the visit's segments when the small bill runs up to
// `input_end`: the segment that takes the stay's end (the last to begin in a
// room the party is still in) ends there, running or not; every other running
// segment runs up to it too, unless the next segment of its room begins first
// or the party left the room, and begins where no earlier segment of its room
// holds the time.
std::vector<BilledPeriod> PeriodsUpTo(const CallReads& reads, const std::vector<BillSegment>& segments,
                                      const Moment& input_end, const std::string& batch_code) {
  std::vector<SegmentSpan> spans;
  spans.reserve(segments.size());
  for (const BillSegment& segment : segments) {
    spans.push_back({segment.buy, segment.room, false, ReadStoredMoment("开始时间", segment.start, batch_code),
                     ReadStoredMoment("结束时间", segment.end, batch_code)});
  }
  const RoomsLeft rooms_left(reads, batch_code);
  const std::vector<std::optional<RunningPeriod>> running = RunningPeriods(spans, rooms_left, input_end);
  const std::optional<size_t> stay_last = StayLastSegment(spans, rooms_left, running);
  const size_t last = stay_last ? *stay_last : segments.size();
  std::vector<BilledPeriod> periods(segments.size());
  for (size_t i = 0; i < segments.size(); ++i) {
    // A running segment held whole by an earlier one of its room is billed
    // as nothing.
    periods[i].held_whole = HeldWhole(spans[i], running[i]);
    if (running[i] && running[i]->from > *spans[i].start) periods[i].start = running[i]->from;
    if (last == i) {
      periods[i].end = input_end;
    } else if (running[i]) {
      // A stop before the start (the bill run up to a moment before the
      // segment began) leaves it without time.
      periods[i].end = std::max(running[i]->to, running[i]->from);
    }
  }
  return periods;
}

// The items of one charge segment, appended to `items`; false when it cannot
// be priced whole.
class SegmentBiller {
 public:
  SegmentBiller(const CallReads& reads, const std::string& batch_code, std::vector<SmallBillItem>& items)
      : reads_(reads), modes_(SmallBillModes(reads)), batch_code_(batch_code), items_(items) {}

  bool Bill(const BillSegment& segment, const BilledPeriod& period) {
    const std::optional<Moment>& end_override = period.end;
    const Moment stored_start = RequireStoredMoment("开始时间", segment.start, batch_code_);
    const Moment start = period.start ? *period.start : stored_start;
    // A stored end that the input end replaces must still read.
    if (end_override) ReadStoredMoment("结束时间", segment.end, batch_code_);
    Moment end = end_override ? *end_override : RequireStoredMoment("结束时间", segment.end, batch_code_);
    const std::string& mode = segment.mode;
    const std::string& room = segment.room;

    if (LeadingNumber(mode) == 0) {
      items_.push_back(ZeroItem(start, end, room, mode));
      return true;
    }

    // A mode without a row in "模式说明表" has no minimum use time and no
    // daily window: nothing is topped up or cut at a window's end.
    double minimum_use = 0;
    std::optional<Moment> window_end;
    if (const SmallBillMode* mode_row = FindSmallBillMode(modes_, mode)) {
      minimum_use = mode_row->minimum_use;
      const WrittenPoint end_point = PlaceModeWindow(*mode_row->row, start).end;
      const std::optional<Moment> placed_end = end_point.DashedMoment();
      window_end = placed_end ? *placed_end : ToMoment(end_point.Text());
    }

    const std::vector<const SlotRow*>& slots = SlotRowsInForceAt(reads_, mode, start);
    if (slots.empty()) {
      NoteFailure(NoSlotAt(mode, FormatMoment(start, kMomentPattern)));
      return false;
    }
    const SlotPriceRecord& slot = slots.front()->record;
    auto top_up = [&] {
      if (minimum_use > static_cast<double>(MinutesBetween(start, end))) {
        end = AddFractionalMinutes(start, minimum_use);
      }
    };

    if (LeadingNumber(slot.time_kind) != 3) {
      if (segment.top_up_flag == 1) top_up();
      return Price(mode, start, end, room);
    }
    if (segment.top_up_flag == 0) top_up();
    return BillCycle(slot, mode, start, end, window_end, room);
  }

 private:
  bool Price(const std::string& mode, const Moment& start, const Moment& end, const std::string& room) {
    return ReckonSegmentItems(reads_, mode, start, end, batch_code_, room, items_);
  }

  // Paid pieces of "最低消费时间" minutes and free pieces making up each cycle of
  // "标准消费时间" minutes, within the mode's daily window; the rest under the
  // first default mode of the mode table.
  bool BillCycle(const SlotPriceRecord& slot, const std::string& mode, const Moment& start, Moment end,
                 const std::optional<Moment>& window_end, const std::string& room) {
    const double cycle = LeadingNumber(slot.standard_minutes);
    const double paid = LeadingNumber(slot.min_minutes);
    // A cycle of no length would never move on.
    if (cycle <= 0) {
      NoteFailure(NamedValue("标准消费时间", slot.standard_minutes) + " of " + NamedValue("模式编号", mode) +
                  " gives a cycle of no length");
      return false;
    }

    std::vector<CyclePiece> pieces;
    std::optional<Moment> tail_end;
    if (window_end && end > *window_end) {
      tail_end = end;
      end = *window_end;
    }
    Moment cursor = start;
    for (int count = 1;; ++count) {
      CountInt16(static_cast<size_t>(count), "paid and free pieces of one charge segment");
      const bool is_paid = count % 2 == 1;
      Moment piece_end = AddFractionalMinutes(cursor, is_paid ? paid : cycle - paid);
      const bool last = piece_end > end;
      if (last) piece_end = end;
      pieces.push_back({cursor, piece_end, is_paid ? mode : "00"});
      cursor = piece_end;
      if (last || cursor >= end) break;
    }
    if (tail_end) {
      const auto default_mode = std::find_if(modes_.begin(), modes_.end(),
                                             [](const SmallBillMode& row) { return row.is_default == "1"; });
      if (default_mode == modes_.end()) {
        NoteFailure("no mode of \"模式说明表\" is a default (\"是否默认使用\" 1) to bill the stay past the window");
        return false;
      }
      pieces.push_back({*window_end, *tail_end, default_mode->code});
    }

    for (const CyclePiece& piece : pieces) {
      if (LeadingNumber(piece.mode) != 0) {
        if (!Price(piece.mode, piece.start, piece.end, room)) return false;
      } else {
        items_.push_back(ZeroItem(piece.start, piece.end, room, mode));
      }
    }
    return true;
  }

  const CallReads& reads_;
  const std::vector<SmallBillMode>& modes_;
  const std::string& batch_code_;
  std::vector<SmallBillItem>& items_;
};

}  // namespace

int16_t SmallBillNew(DictionaryRef in_dic, DictionaryRef& out_dic) {
  if (!in_dic) RaiseError(kErrObjectNotSet, "SmallBillNew needs the dictionary InDic");
  const std::string batch_code = KeyText(*in_dic, "批次号");
  const VisitOfCall visit(batch_code);
  // None: every segment is billed to its own end.
  const std::optional<Moment> input_end = ReadHostMoment("结束时间", KeyText(*in_dic, "结束时间"));
  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  const std::vector<BillSegment> segments = ReadBillSegments(*held, batch_code);
  SmallBillModes(*reads);

  const double algorithm = LeadingNumber(reads->Parameter("房费算法"));
  if (algorithm != 0 && algorithm != 103) {
    out_dic = Dictionary::New({{"房间消费列表", Value::Nothing()},
                               {"房间费用", Value(0.0)},
                               {"最低消费费用", Value(0.0)}});
    return 0;
  }

  std::vector<SmallBillItem> items;
  // Each segment's minimum, counted once however many items it gave.
  double minimum_sum = 0;
  const std::vector<BilledPeriod> periods =
      input_end ? PeriodsUpTo(*reads, segments, *input_end, batch_code) : std::vector<BilledPeriod>(segments.size());
  SegmentBiller biller(*reads, batch_code, items);
  for (size_t i = 0; i < segments.size(); ++i) {
    const size_t first_item = items.size();
    if (periods[i].held_whole) continue;
    if (!biller.Bill(segments[i], periods[i])) {
      return NoteFailure("charge segment " + std::to_string(i + 1) + " of " + std::to_string(segments.size()) +
                         " of " + NamedValue("批次号", batch_code) + " (" + NamedValue("模式编号", segments[i].mode) +
                         ", " + NamedValue("开始时间", segments[i].start) + ") cannot be priced: " + FailureNoted());
    }
    double segment_minimum = 0;
    for (size_t k = first_item; k < items.size(); ++k) {
      segment_minimum = std::max(segment_minimum, items[k].minimum.LeadingNumber());
    }
    minimum_sum += segment_minimum;
  }

  double fee_sum = 0;
  CollectionRef records = Collection::New();
  for (size_t k = 0; k < items.size(); ++k) {
    const SmallBillItem& item = items[k];
    if (!item.fee) {
      RaiseError(kErrInvalidCall, "item " + std::to_string(k + 1) + " of the small bill has no 房间费用 (" + item.mode +
                                      ", " + item.start + ")");
    }
    fee_sum += item.fee->LeadingNumber();
    records->Add(Value(WriteSmallBillItem(item)));
  }
  const bool minimum_from_segments =
      LeadingNumber(reads->Parameter("最低消费算法")) == LeadingNumber(kMinimumFromSegments);
  out_dic = Dictionary::New({{"房间消费列表", Value(records)},
                             {"房间费用", Value(Round15(fee_sum))},
                             {"最低消费费用", Value(minimum_from_segments ? Round15(minimum_sum) : 0.0)}});
  return 0;
}

}  // namespace rovenna
