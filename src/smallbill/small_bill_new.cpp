#include "smallbill/small_bill_new.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/get_parameter.h"
#include "common/resolve_time_window.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "platform/moment.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"
#include "smallbill/get_run_mode_list.h"
#include "smallbill/reckon_small_bill_items.h"

namespace rovenna {
namespace {

constexpr char kMinimumFromSegments[] = "387";

std::string MomentF(const std::string& text) { return FormatMoment(ToMoment(text), kMomentPattern); }

// A moment stored in `column` of a charge segment of the batch: every
// segment billed must have its start and end.
std::string SegmentMoment(const Value& row, const char* column, const std::string& batch_code) {
  return FormatMoment(RequireStoredMoment(column, row.Item(column).ToText(), batch_code), kMomentPattern);
}

// A stretch that is not charged: a SmallBillItem of fee and minimum 0.
CollectionRef MakeZeroItem(const std::string& start, const std::string& end, const std::string& room,
                           const std::string& mode) {
  CollectionRef item = Collection::New();
  item->Add(Value(start), "开始时间");
  item->Add(Value(end), "结束时间");
  item->Add(Value(int16_t{0}), "房间费用");
  item->Add(Value(int16_t{0}), "最低消费金额");
  item->Add(Value(int16_t{0}), "是否打折");
  if (!room.empty()) item->Add(Value(room), "房间编号");
  item->Add(Value(mode), "模式编号");
  return item;
}

// A piece of a time-type-3 segment: paid under its mode, free under "00".
struct CyclePiece {
  std::string start;
  std::string end;
  std::string mode;
};

// The position of the visit's latest segment (by start) among `rows`; the
// last of equal starts.
int LatestSegment(const CollectionRef& rows, const std::string& batch_code) {
  int latest = 0;
  std::string latest_start;
  for (int i = 1; i <= rows->Count(); ++i) {
    const std::string start = SegmentMoment(rows->Item(i), "开始时间", batch_code);
    if (latest == 0 || start >= latest_start) {
      latest = i;
      latest_start = start;
    }
  }
  return latest;
}

// The items of one charge segment, appended to `items`; false when it cannot
// be priced whole.
class SegmentBiller {
 public:
  SegmentBiller(const CollectionRef& mode_rows, const std::string& batch_code, CollectionRef& items)
      : mode_rows_(mode_rows), batch_code_(batch_code), items_(items) {}

  // `end_override`, when not empty, is a moment "yyyy-mm-dd hh:mm:ss".
  bool Bill(const Value& row, const std::string& end_override) {
    const std::string start = SegmentMoment(row, "开始时间", batch_code_);
    // A stored end that the input end replaces must still read.
    if (!end_override.empty()) ReadStoredMoment("结束时间", row.Item("结束时间").ToText(), batch_code_);
    std::string end = end_override.empty() ? SegmentMoment(row, "结束时间", batch_code_) : end_override;
    const std::string mode = row.Item("模式编号").ToText();
    const std::string room = row.Item("房间编号").ToText();
    const double top_up_flag = row.Item("是否补时").LeadingNumber();

    if (LeadingNumber(mode) == 0) {
      items_->Add(Value(MakeZeroItem(start, end, room, mode)));
      return true;
    }

    // A mode without a row in "模式说明表" has no minimum use time and no
    // daily window: nothing is topped up or cut at a window's end.
    double minimum_use = 0;
    std::string window_end;
    if (const Value* mode_row = FindModeRow(mode_rows_, mode)) {
      minimum_use = MinimumUseMinutesOf(*mode_row);
      std::string valid_from = ValidityStartOf(*mode_row);
      std::string valid_to = ValidityEndOf(*mode_row);
      std::string no_mode;
      ResolveTimeWindow(start, valid_from, valid_to, no_mode);
      window_end = MomentF(valid_to);
    }

    CollectionRef slots;
    GetSlotRowsAt(mode, start, slots);
    if (slots->Count() == 0) return false;
    const SlotPriceRecord slot = ReadSlotPriceRecord(slots->Item(1));
    auto top_up = [&] {
      if (minimum_use > static_cast<double>(MinutesBetween(start, end))) end = MinutesAfter(start, minimum_use);
    };

    if (LeadingNumber(slot.time_kind) != 3) {
      if (top_up_flag == 1) top_up();
      return Price(mode, start, end, room);
    }
    if (top_up_flag == 0) top_up();
    return BillCycle(slot, mode, start, end, window_end, room);
  }

 private:
  bool Price(const std::string& mode, const std::string& start, const std::string& end, const std::string& room) {
    return ReckonSmallBillItems(mode, start, end, items_, batch_code_, "", room) == 0;
  }

  // Paid pieces of "最低消费时间" minutes and free pieces making up each cycle of
  // "标准消费时间" minutes, within the mode's daily window; the rest under the
  // first default mode of the mode table.
  bool BillCycle(const SlotPriceRecord& slot, const std::string& mode, const std::string& start, std::string end,
                 const std::string& window_end, const std::string& room) {
    const double cycle = LeadingNumber(slot.standard_minutes);
    const double paid = LeadingNumber(slot.min_minutes);
    // A cycle of no length would never move on.
    if (cycle <= 0) return false;

    std::vector<CyclePiece> pieces;
    std::string tail_end;
    if (!window_end.empty() && end > window_end) {
      tail_end = end;
      end = window_end;
    }
    std::string cursor = start;
    for (int count = 1;; ++count) {
      if (count > kMaxBillPieces) RaiseError(kErrOverflow);
      const bool is_paid = count % 2 == 1;
      std::string piece_end = MinutesAfter(cursor, is_paid ? paid : cycle - paid);
      const bool last = piece_end > end;
      if (last) piece_end = end;
      pieces.push_back({cursor, piece_end, is_paid ? mode : "00"});
      cursor = piece_end;
      if (last || cursor >= end) break;
    }
    if (!tail_end.empty()) {
      const Value* default_mode = nullptr;
      for (int i = 1; i <= mode_rows_->Count() && default_mode == nullptr; ++i) {
        if (IsDefaultModeRow(mode_rows_->Item(i))) default_mode = &mode_rows_->Item(i);
      }
      if (default_mode == nullptr) return false;
      pieces.push_back({window_end, tail_end, ModeCodeOf(*default_mode)});
    }

    for (const CyclePiece& piece : pieces) {
      if (LeadingNumber(piece.mode) != 0) {
        if (!Price(piece.mode, piece.start, piece.end, room)) return false;
      } else {
        items_->Add(Value(MakeZeroItem(piece.start, piece.end, room, mode)));
      }
    }
    return true;
  }

  const CollectionRef& mode_rows_;
  const std::string& batch_code_;
  CollectionRef& items_;
};

}  // namespace

int16_t SmallBillNew(DictionaryRef in_dic, DictionaryRef& out_dic) {
  if (!in_dic) RaiseError(kErrObjectNotSet, "SmallBillNew needs the dictionary InDic");
  const std::string batch_code = in_dic->Item("批次号").ToText();
  // Empty: every segment is billed to its own end.
  const std::string input_end = HostMomentText("结束时间", in_dic->Item("结束时间").ToText());
  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;
  const CollectionRef rows = QueryRowList(
      gateway, Statement{"SELECT * FROM 消费计费明细表 WHERE 批次号 = ? ORDER BY 房间编号, 开始时间", {Value(batch_code)}});
  const CollectionRef mode_rows = LoadModeRows();

  const double algorithm = LeadingNumber(GetParameter("房费算法", 0));
  if (algorithm != 0 && algorithm != 103) {
    out_dic = Dictionary::New({{"房间消费列表", Value::Nothing()},
                               {"房间费用", Value(0.0)},
                               {"最低消费费用", Value(0.0)}});
    return 0;
  }

  CollectionRef items = Collection::New();
  // Each segment's minimum, counted once however many items it gave.
  double minimum_sum = 0;
  const int latest = input_end.empty() ? 0 : LatestSegment(rows, batch_code);
  SegmentBiller biller(mode_rows, batch_code, items);
  for (int i = 1; i <= rows->Count(); ++i) {
    const int first_item = items->Count() + 1;
    if (!biller.Bill(rows->Item(i), i == latest ? input_end : std::string())) return -1;
    double segment_minimum = 0;
    for (int k = first_item; k <= items->Count(); ++k) {
      segment_minimum = std::max(segment_minimum, items->Item(k).Item("最低消费金额").LeadingNumber());
    }
    minimum_sum += segment_minimum;
  }

  double fee_sum = 0;
  for (int k = 1; k <= items->Count(); ++k) {
    const Value* fee = items->Item(k).AsCollection()->Find("房间费用");
    if (fee == nullptr) {
      RaiseError(kErrInvalidCall, "item " + std::to_string(k) + " of the small bill has no 房间费用 (" +
                                      items->Item(k).Item("模式编号").ToText() + ", " +
                                      items->Item(k).Item("开始时间").ToText() + ")");
    }
    fee_sum += fee->LeadingNumber();
  }
  const bool minimum_from_segments = LeadingNumber(GetParameter("最低消费算法", 0)) == LeadingNumber(kMinimumFromSegments);
  out_dic = Dictionary::New({{"房间消费列表", Value(items)},
                             {"房间费用", Value(Round15(fee_sum))},
                             {"最低消费费用", Value(minimum_from_segments ? Round15(minimum_sum) : 0.0)}});
  return 0;
}

}  // namespace rovenna
