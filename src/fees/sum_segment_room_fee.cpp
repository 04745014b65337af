#include "fees/sum_segment_room_fee.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "common/round_money.h"
#include "common/tagged_segment.h"
#include "common/thread_state.h"
#include "fees/get_slot_price.h"
#include "fees/get_stay_window.h"
#include "fees/load_charge_segments.h"
#include "fees/reckon_minute_fee.h"
#include "modes/split_by_mode_windows.h"
#include "platform/moment.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// One priced piece: its tag and its fee (none when no price was found).
struct PricedPiece {
  std::string tag;
  std::optional<double> fee;
  std::string mode_code;
  std::string start;
  std::string end;
};

std::string ColumnText(const DataRowRef& row, const std::string& column) {
  return row ? row->Item(column).ToText() : std::string();
}

// The minimum a minute- or flat-priced piece adds: its slot's minimum, per
// head of "消费计费表".
double PieceMinimum(DatabaseGateway& gateway, const DataRowRef& slot, const std::string& mode_code) {
  return SlotMinimum(gateway, slot, Statement{"SELECT 人数 FROM 消费计费表 WHERE 模式编号 = ?", {Value(mode_code)}});
}

// Prices one piece into `piece.fee`; false when a minute- or tier-priced
// piece has no start or end, which ends the whole call with -1.
bool PricePiece(DatabaseGateway& gateway, PricedPiece& piece, double& min_sum) {
  const DataRowRef slot = FirstSlotRow(gateway, piece.mode_code);
  const double price_type = LeadingNumber(ColumnText(slot, "基价类型"));

  if (price_type == 0) {
    // An end written with the time "24:00:00" is the next day's midnight.
    const std::string start = StayMoment(piece.start);
    const std::string end = StayMoment(piece.end);
    if (start.empty() || end.empty()) return false;
    double fee = 0;
    std::string fashion;
    ReckonMinuteFee(piece.mode_code, start, end, fee, fashion);
    piece.fee = fee;
    min_sum = CheckFinite(min_sum + PieceMinimum(gateway, slot, piece.mode_code));
  } else if (price_type == 1) {
    piece.fee = FlatSlotPrice(gateway, piece.mode_code, piece.start);
    min_sum = CheckFinite(min_sum + PieceMinimum(gateway, slot, piece.mode_code));
  } else if (price_type == 2) {
    // An end at "24:00:00" is counted to the next day's midnight, as for
    // minute-priced pieces.
    const std::string start = StayMoment(piece.start);
    const int64_t minutes = MinutesBetween(start, StayMoment(piece.end));
    const DataRowRef row = DaySlotRow(gateway, "最低消费时间, 基价", piece.mode_code, ToMoment(start), true);
    if (row) {
      piece.fee = BlockFee(LeadingNumber(ColumnText(row, "基价")), LeadingNumber(ColumnText(row, "最低消费时间")),
                           minutes);
    }
  } else if (price_type == 9) {
    const std::string start = StayMoment(piece.start);
    const std::string end = StayMoment(piece.end);
    if (start.empty() || end.empty()) return false;
    piece.fee = TierFee(LeadingNumber(ColumnText(slot, "基价")), LeadingNumber(ColumnText(slot, "最低消费金额")),
                        LeadingNumber(ColumnText(slot, "最低消费时间")), MinutesBetween(start, end));
  }
  return true;
}

// The pieces of one segment: a tier-priced mode ("基价类型" exactly "9")
// is cut by the validity windows of its room type's modes of 计算方式 '0'
// and '2'; any other mode gives the segment itself as the one piece "K1".
void CutSegment(DatabaseGateway& gateway, const Value& segment, std::vector<PricedPiece>& pieces,
                std::vector<std::string>& tags) {
  const TaggedSegment read = ReadTaggedSegment(segment);
  const std::string& mode_code = read.mode_code;
  const std::string& start = read.start;
  const std::string& end = read.end;
  if (ColumnText(FirstSlotRow(gateway, mode_code), "基价类型") != "9") {
    pieces.push_back({"K1", std::nullopt, mode_code, MomentText(start), MomentText(end)});
    tags.push_back("K1");
    return;
  }
  CollectionRef split = Collection::New();
  CollectionRef split_tags = Collection::New();
  SplitByModeWindows(mode_code, start, end, split, split_tags, {"0", "2"});
  for (int i = 1; i <= split->Count(); ++i) {
    const TaggedSegment piece = ReadTaggedSegment(split->Item(i));
    pieces.push_back({piece.tag, std::nullopt, piece.mode_code, piece.start, piece.end});
  }
  for (int i = 1; i <= split_tags->Count(); ++i) tags.push_back(split_tags->Item(i).ToText());
}

}  // namespace

double CountBillSegmentRows(DatabaseGateway& gateway, const std::string& batch_code, const std::string& buy_code) {
  std::string count;
  gateway.QueryValue(Statement{"SELECT count(*) AS 数量 FROM 消费计费明细表 WHERE 批次号 = ? AND 买单号 = ?",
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
  if (CountBillSegmentRows(ThreadGateway(), batch_code, buy_code) != 0) {
    GetStaySegments(batch_code, buy_code, now_time, preset_time, list, reckoning_type);
  }
  return list ? list : Collection::New();
}

double FirstRowNumber(DatabaseGateway& gateway, const Statement& statement, const std::string& column) {
  const DataRowRef row = QueryFirstRow(gateway, statement);
  return row ? LeadingNumber(row->Item(column).ToText()) : 0;
}

DataRowRef DaySlotRow(DatabaseGateway& gateway, const std::string& columns, const std::string& mode_code,
                      const Moment& day, bool any_row) {
  const std::string select = columns + " FROM 时段价格表 WHERE 模式编号 = ?";
  const std::string dated = gateway.Dialect().SelectFirstRow(select + " AND 日期 = ?");
  DataRowRef row = QueryFirstRow(gateway, Statement{dated, {Value(mode_code), Value(FormatMoment(day, kDatePattern))}});
  if (!row) row = QueryFirstRow(gateway, Statement{dated, {Value(mode_code), Value(SlotWeekday(day))}});
  if (!row && any_row) {
    row = QueryFirstRow(gateway, Statement{gateway.Dialect().SelectFirstRow(select), {Value(mode_code)}});
  }
  return row;
}

double SlotMinimum(DatabaseGateway& gateway, const DataRowRef& slot, const Statement& heads) {
  const std::string kind = ColumnText(slot, "最低消费类型");
  if (kind != "0" && kind != "1") return 0;
  const double amount = LeadingNumber(ColumnText(slot, "最低消费金额"));
  if (kind == "0") return amount;
  std::string count;
  gateway.QueryValue(heads, count);
  return CheckFinite(amount * LeadingNumber(count));
}

double TierFee(double price, double min_amount, double block_minutes, int64_t minutes) {
  if (price == 0) RaiseError(kErrDivisionByZero);
  // The minutes that cost the block's minimum at the hourly price.
  const double reach = ToInt16(CheckFinite(min_amount / price * 60));
  const double length = static_cast<double>(minutes);
  if (length < reach) return CheckFinite(price * length / 60);
  for (int k = 1; k <= 32767; ++k) {
    const double block_end = k * block_minutes;
    if ((k - 1) * block_minutes + reach <= length && length <= block_end) return CheckFinite(k * min_amount);
    if (block_end < length && length < block_end + reach) {
      return CheckFinite((length - block_end) * price / 60 + k * min_amount);
    }
  }
  // Only a block length of 0 or less leaves a length no block count fits.
  RaiseError(kErrOverflow);
}

double BlockFee(double price, double block_minutes, int64_t minutes) {
  const double blocks = block_minutes == 0 ? 1 : std::ceil(static_cast<double>(minutes) / block_minutes);
  return CheckFinite(2 * price * blocks);
}

int16_t SumSegmentRoomFee(const std::string& batch_code, const std::string& buy_code, const std::string&,
                          const std::string& now_time, const std::string& preset_time, double& room_fee,
                          double& min_sum, int16_t seg_mode, CollectionRef& segments, int16_t reckoning_type) {
  room_fee = 0;
  const CollectionRef list =
      SegmentsToPrice(batch_code, buy_code, now_time, preset_time, seg_mode, segments, reckoning_type);
  DatabaseGateway& gateway = ThreadGateway();

  for (int i = 1; i <= list->Count(); ++i) {
    std::vector<PricedPiece> pieces;
    std::vector<std::string> tags;
    CutSegment(gateway, list->Item(i), pieces, tags);
    for (PricedPiece& piece : pieces) {
      if (!PricePiece(gateway, piece, min_sum)) return -1;
    }
    // Of the alternative pieces of a period the cheapest counts.
    for (const std::string& tag : tags) {
      std::optional<double> amount;
      for (const PricedPiece& piece : pieces) {
        if (piece.tag != tag) continue;
        if (!piece.fee) {
          RaiseError(kErrInvalidCall, "no price for mode " + piece.mode_code + " from " + piece.start + " to " +
                                          piece.end);
        }
        if (!amount || *piece.fee < *amount) amount = piece.fee;
      }
      room_fee = CheckFinite(room_fee + RoundMoney(amount.value_or(0)));
    }
  }
  return 0;
}

}  // namespace rovenna
