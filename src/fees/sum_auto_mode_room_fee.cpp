#include "fees/sum_auto_mode_room_fee.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/billing_codes.h"
#include "common/call_reads.h"
#include "common/get_parameter.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "fees/bill_segments.h"
#include "fees/reckon_minute_fee.h"
#include "fees/reckon_segment_fee.h"
#include "fees/running_segment_ends.h"
#include "modes/default_mode_at.h"
#include "platform/moment.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// One stretch of the bill with the mode that prices it.
struct AutoModePiece {
  std::string start;  // "yyyy-mm-dd hh:mm:ss"
  std::string end;
  std::string mode_code;
};

// `moment` plus `minutes` (a fraction of a minute as seconds), written
// "yyyy-mm-dd hh:mm:ss".
std::string AddMinutesText(const std::string& moment, double minutes) {
  return FormatMoment(AddFractionalMinutes(ToMoment(moment), CheckFinite(minutes)), kMomentPattern);
}

// The first slot row of the mode for the day of `now`: the rows dated that
// day, else the rows of its weekday; null when neither has one.
const SlotRow* TodaySlotRow(const CallReads& reads, const std::string& mode_code, const Moment& now) {
  return DaySlotRow(reads, mode_code, now, false);
}

// A moment stored in `column` of a segment of the bill, "yyyy-mm-dd hh:mm:ss".
std::string SegmentMomentText(std::string_view stored, const char* column, const std::string& batch_code) {
  return StoredMomentText(column, stored, batch_code);
}

std::string RoomTypeOfRoom(DatabaseGateway& gateway, const std::string& room_code) {
  std::string room_type;
  QueryValueOnce(gateway,
                 Statement{"SELECT 房间类型表.房间类型编号 FROM 房间表"
                           " JOIN 房间类型表 ON 房间表.房间类型编号 = 房间类型表.房间类型编号"
                           " WHERE 房间表.房间编号 = ?",
                           {Value(room_code)}},
                 room_type);
  return room_type;
}

}  // namespace

int16_t SumAutoModeRoomFee(const std::string& batch_code, const std::string& buy_code, const std::string& now_time,
                           const std::string& preset_time, double& room_fee, int16_t reckoning_type) {
  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;
  // In the order of their starts as moments, whatever form each is stored in.
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(gateway);
  const std::vector<const SegmentRow*> rows = InStartOrder(WrittenRowMoments::Of(*reads, batch_code),
                                                          BillSegmentRows(*reads, batch_code, buy_code), batch_code);
  const int count = static_cast<int>(rows.size());
  if (count == 0) return 0;
  // The modes price by the day of the current time; the preset time ends the
  // stay unless the type is 0.
  const Moment now = RequireHostMoment("现在时间", now_time);
  const std::string preset = reckoning_type != 0 ? FormatMoment(RequireHostMoment("预置时间", preset_time), kMomentPattern)
                                                 : HostMomentText("预置时间", preset_time);
  // Where each segment ends: a running one where it stops, as every pricing
  // of the bill reads it; the last, in a room the party is still in, takes
  // the stay's end below.
  const RoomsLeft rooms_left(*reads, batch_code);
  const std::vector<SegmentSpan> spans = SegmentSpans(WrittenRowMoments::Of(*reads, batch_code), rows, batch_code);
  const std::vector<std::optional<RunningPeriod>> periods =
      RunningPeriods(spans, rooms_left, StayPricedUntil(now_time, preset_time, reckoning_type));
  const size_t last = StayLastSegment(spans, rooms_left, periods).value_or(rows.size());
  auto start_of = [&](size_t i) {
    if (periods[i]) return FormatMoment(periods[i]->from, kMomentPattern);
    return SegmentMomentText(rows[i]->start, "开始时间", batch_code);
  };
  auto end_of = [&](size_t i) {
    if (periods[i]) return FormatMoment(std::max(periods[i]->to, periods[i]->from), kMomentPattern);
    return SegmentMomentText(rows[i]->end, "结束时间", batch_code);
  };

  // First pass: the bill's segments as the pieces that price them.
  std::vector<AutoModePiece> pieces;
  for (int i = 1; i <= count; ++i) {
    const SegmentRow& segment = *rows[static_cast<size_t>(i - 1)];
    // A running segment held whole by an earlier one of its room charges
    // nothing of its own.
    if (HeldWhole(spans[static_cast<size_t>(i - 1)], periods[static_cast<size_t>(i - 1)])) continue;
    const std::string mode_code(segment.mode_code);
    const SlotRow* basis_row = TodaySlotRow(*reads, mode_code, now);
    if (!basis_row) continue;
    const SlotPriceRecord basis = basis_row->record;
    const PriceType price_type = SlotPriceType(*reads, mode_code, *basis_row);
    const std::string start = start_of(static_cast<size_t>(i - 1));
    const std::string end = end_of(static_cast<size_t>(i - 1));

    if (price_type == PriceType::kFlat) {
      const std::string used_to = reckoning_type != 0 ? preset : end;
      const double package_minutes = StrictPackageMinutes(basis);
      if (static_cast<double>(MinutesBetween(start, used_to)) > package_minutes) {
        const std::string block_end = AddMinutesText(start, package_minutes);
        pieces.push_back({start, block_end, mode_code});
        const std::string rest_end = reckoning_type == 1 && preset > end ? preset : end;
        const std::string room_type = RoomTypeOfRoom(gateway, std::string(segment.room_code));
        // A package that ends where the room type has no default mode cannot
        // be continued: its rest would go unpriced, so the call fails rather
        // than give a room fee short of it.
        const std::optional<std::string> default_mode = DefaultModeAt(block_end, room_type);
        if (!default_mode) {
          RaiseError(kErrInvalidCall, "no default mode of room type " + room_type + " is in force at " + block_end +
                                          ", where the package of mode " + mode_code + " ends");
        }
        pieces.push_back({block_end, rest_end, *default_mode});
      } else {
        pieces.push_back({start, reckoning_type == 1 ? preset : end, mode_code});
      }
    } else if (price_type == PriceType::kPerMinute) {
      std::string piece_end = end;
      if (static_cast<size_t>(i - 1) == last) {
        // The last segment runs to the bill's end, and a stay shorter than
        // one basic time unit is charged as one unit unless the bill's latest
        // movement is a continuation.
        // The bill's latest movement: by "发生时间" as read, the last
        // recorded of equal moments.
        const CollectionRef movements = InMomentOrder(
            QueryRowList(gateway, Statement{"SELECT 操作类型, 发生时间 FROM 消费位置明细表 "
                                            "WHERE 批次号 = ? AND 买单号 = ? ORDER BY 序号",
                                            {Value(batch_code), Value(buy_code)}}),
            "发生时间", batch_code);
        const std::string operation =
            movements->Count() == 0 ? std::string() : movements->Item(movements->Count()).Item("操作类型").ToText();
        const std::string stay_start = SegmentMomentText(rows.front()->start, "开始时间", batch_code);
        const std::string stay_end = reckoning_type != 0 ? preset : end;
        const double stay_minutes = static_cast<double>(MinutesBetween(stay_start, stay_end));
        const double unit = LeadingNumber(GetParameter("基本时间单位", 0));
        piece_end = operation != "续单" && stay_minutes < unit ? AddMinutesText(stay_end, unit - stay_minutes)
                                                               : stay_end;
      }
      CheckSegmentPeriod(start, piece_end);
      pieces.push_back({start, piece_end, mode_code});
    }
  }

  // Second pass: each piece priced by its own mode.
  for (const AutoModePiece& piece : pieces) {
    const SlotRow* basis = TodaySlotRow(*reads, piece.mode_code, now);
    if (!basis) continue;
    const PriceType price_type = SlotPriceType(*reads, piece.mode_code, *basis);
    if (price_type == PriceType::kPerMinute) {
      const std::string start = FormatMoment(std::string_view(piece.start), kSlashMomentPattern);
      const std::string end = FormatMoment(std::string_view(piece.end), kSlashMomentPattern);
      if (start.empty() || end.empty()) return 0;
      CheckSegmentPeriod(start, end);
      double fee = 0;
      std::string fashion;
      ReckonMinuteFee(piece.mode_code, start, end, fee, fashion);
      room_fee = CheckFinite(room_fee + fee);
    } else if (price_type == PriceType::kFlat) {
      room_fee = CheckFinite(room_fee + FlatSlotPrice(*reads, piece.mode_code, piece.start).value_or(0));
    }
  }
  return 0;
}

}  // namespace rovenna
