#include "fees/for_mat_charge.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/call_reads.h"
#include "common/connect_data_base.h"
#include "common/fee_record.h"
#include "common/get_room_identity.h"
#include "common/tagged_segment.h"
#include "common/thread_state.h"
#include "fees/load_charge_segments.h"
#include "fees/reckon_segment_fee.h"
#include "fees/running_segment_ends.h"
#include "platform/gateway_answer.h"
#include "platform/kind_of_value.h"
#include "platform/moment.h"
#include "platform/named_error.h"
#include "platform/row_queries.h"
#include "platform/statement_builder.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// Every charge segment of the bill, in the order they were recorded. A
// segment is priced only when its mode and its room are on record
// ("on_record" 1); the others are read only to see that carrying the last
// segment on charges none of their time again.
constexpr const char* kSelect =
    "SELECT 消费计费明细表.序号, 消费计费明细表.发生时间, 消费计费明细表.批次号, 消费计费明细表.买单号, "
    "消费计费明细表.房间编号, "
    "消费计费明细表.计费单号, 消费计费明细表.计费类型, 消费计费明细表.模式编号, 消费计费明细表.开始时间, "
    "消费计费明细表.结束时间, 消费计费明细表.是否整体计时, 消费计费明细表.最低消费, 消费计费明细表.房费基价, "
    "消费计费明细表.人数, 消费计费明细表.让时时间, 消费计费明细表.位置类型, 消费计费明细表.是否自动续房, "
    "模式说明表.模式描述, 房间表.房间名称, 房间表.当前买单号 AS room_bill, "
    "CASE WHEN 模式说明表.模式编号 IS NULL OR 房间表.房间编号 IS NULL THEN 0 ELSE 1 END AS on_record "
    "FROM 消费计费明细表 "
    "LEFT JOIN 模式说明表 ON 模式说明表.模式编号 = 消费计费明细表.模式编号 "
    "LEFT JOIN 房间表 ON 房间表.房间编号 = 消费计费明细表.房间编号 "
    "WHERE 消费计费明细表.批次号 = ? AND 消费计费明细表.买单号 = ? "
    "ORDER BY 消费计费明细表.序号";

std::string Text(const Value& row, const char* column) { return row.Item(column).ToText(); }

// A running segment is priced from its start (written "yyyy-mm-dd hh:mm:ss";
// an empty one the engine refuses) to the close time, which must lie after
// it: a close time before the start would store a segment that ends before it
// began, and one at the start a segment whose end equals its start, which
// reads as still running and would be charged on up to the checkout. A room
// left at the moment its segment began has no stay to close: the host
// deletes that running row, or cuts the bill back to before its start.
void CheckCloseAfterStart(const Moment& close, const std::string& close_text, const std::string& start,
                          const std::string& batch_code) {
  if (start.empty() || close > ToMoment(start)) return;
  RaiseNamedError(kErrTypeMismatch, NamedValue("关房时间", close_text) + " is not after the start of a running " +
                                        "charge segment, " + NamedValue("column", "开始时间", start) + " in " +
                                        NamedValue("批次号", batch_code));
}

// A stored segment as a message names it, so that it can be found:
// `序号 7 (房间编号 "A01", 模式编号 "0101", 开始时间 "…", 结束时间 "…")`.
std::string SegmentNamed(const Value& row) {
  return "序号 " + Text(row, "序号") + " (" + NamedValue("房间编号", Text(row, "房间编号")) + ", " +
         NamedValue("模式编号", Text(row, "模式编号")) + ", " + NamedValue("开始时间", Text(row, "开始时间")) + ", " +
         NamedValue("结束时间", Text(row, "结束时间")) + ")";
}

// Carrying the bill's last segment on from its end to the close prices that
// time under its mode once more. Another stored segment of the bill may
// already hold that time: one of the same room (that room's time would be
// charged twice), or one that begins where the last segment ended or later
// (the stay went on there: the next mode's segment, the room moved to). Such
// a segment was recorded after the last one but sorts before it by
// "发生时间" (a "发生时间" earlier than the close that ended the last
// segment), and the stay would be charged twice: the call fails naming both,
// and nothing is written. A segment that this call does not price (its mode
// or room not on record) counts as well. A running segment holds its time up
// to the close. A segment of another room that began before the last one
// ended is a second room of the party in use at the same time: it holds no
// time of the last segment's room.
void CheckCarriedTimeIsFree(const Value& carried, const Moment& carried_end, const Moment& close,
                            const std::string& close_text, const CollectionRef& bill_rows,
                            const std::string& batch_code) {
  const std::string carried_number = Text(carried, "序号");
  const std::string carried_room = Text(carried, "房间编号");
  for (int i = 1; i <= bill_rows->Count(); ++i) {
    const Value& other = bill_rows->Item(i);
    if (Text(other, "序号") == carried_number) continue;
    const std::optional<Moment> start = ReadStoredMoment("开始时间", Text(other, "开始时间"), batch_code);
    if (!start) continue;  // no time to hold: pricing it fails
    const std::optional<Moment> end = ReadStoredMoment("结束时间", Text(other, "结束时间"), batch_code);
    const Moment holds_until = (!end || *end == *start) ? close : *end;
    const bool same_room = Text(other, "房间编号") == carried_room;
    if (!same_room && *start < carried_end) continue;
    if (std::max(*start, carried_end) >= std::min(holds_until, close)) continue;
    RaiseNamedDataFault(kErrTypeMismatch, "carrying charge segment " + SegmentNamed(carried) +
                                              ", the latest of its room, on to " +
                                              NamedValue("关房时间", close_text) +
                                              " would charge again the time of charge segment " +
                                              SegmentNamed(other) + " in " + NamedValue("批次号", batch_code));
  }
}

// A segment that the engine gives no piece for, from `start` to `period_end`
// (a period of a day or more, or one that its mode prices no time of), fails
// the call naming it: kept as stored while the bill's other rows are
// rewritten, a running one would run on at no fee and sort before the rows
// this call wrote, so that every later close would carry them across it.
void CheckNothingLeftUnpriced(const Value& stored, const std::string& start, const std::string& period_end,
                              const std::string& batch_code) {
  const std::string why = MinutesBetween(start, period_end) >= kDayMinutes
                              ? "the segment fee engine prices less than a day"
                              : "the segment fee engine gives no fee piece for it";
  RaiseNamedError(kErrInvalidCall, "charge segment " + SegmentNamed(stored) + " in " +
                                       NamedValue("批次号", batch_code) + " cannot be priced from " + start +
                                       " to " + period_end + ": " + why + "; nothing is written");
}

// The insertion of one priced piece of a stored row.
Statement NewRow(const Value& stored, const FeeRecord& piece, const std::string& occurred, const std::string& discount) {
  auto builder = std::make_shared<SqlStatementBuilder>();
  CurrentThread().statement_builder = builder;
  builder->BeginStatement("消费计费明细表", "Table", "序号");
  auto add = [&](const char* column, const std::string& value) { builder->AddColumnValue(column, Value(value)); };
  add("批次号", Text(stored, "批次号"));
  add("买单号", Text(stored, "买单号"));
  add("房间编号", Text(stored, "房间编号"));
  add("计费单号", Text(stored, "计费单号"));
  add("发生时间", occurred);
  add("计费类型", Text(stored, "计费类型"));
  add("模式编号", piece.mode_code);
  add("开始时间", MomentText(piece.start));
  add("结束时间", MomentText(piece.end));
  add("是否整体计时", Text(stored, "是否整体计时"));
  add("最低消费", Text(stored, "最低消费"));
  add("房费基价", Text(stored, "房费基价"));
  add("人数", Text(stored, "人数"));
  add("让时时间", Text(stored, "让时时间"));
  add("位置类型", Text(stored, "位置类型"));
  add("是否自动续房", Text(stored, "是否自动续房"));
  add("房间费应收", piece.fee.ToText());
  add("打折方式", discount);
  return builder->BuildStatement("Insert");
}

// A running segment that its room's stop would end at or before its start:
// the party left the room before the segment began. It has no stay to close.
void CheckLeftAfterStart(const Value& row, const Moment& left, const Moment& start, const std::string& batch_code) {
  if (left > start) return;
  RaiseNamedDataFault(kErrTypeMismatch, "the party left " + NamedValue("房间编号", Text(row, "房间编号")) + " at " +
                                            NamedValue("出房时间", FormatMoment(left, kMomentPattern)) +
                                            ", not after the start of its running charge segment " +
                                            SegmentNamed(row) + " in " + NamedValue("批次号", batch_code));
}

// A running segment begins where no earlier segment of its room holds the
// time; one that lies wholly in such time (two running in one room from the
// same moment, or one inside another segment of the room) would charge that
// room's time twice.
void CheckRunningTimeIsFree(const Value& running, const RunningPeriod& period, const CollectionRef& bill_rows,
                            const std::string& batch_code) {
  if (period.from < period.to) return;
  RaiseNamedDataFault(kErrTypeMismatch, "charge segment " + SegmentNamed(running) + " runs in time that charge " +
                                            "segment " + SegmentNamed(bill_rows->Item(static_cast<int>(period.held_by) + 1)) +
                                            " of the same room holds, in " + NamedValue("批次号", batch_code));
}

int16_t RebuildSegments(const DictionaryRef& in_date) {
  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;
  if (!in_date) RaiseNamedError(kErrObjectNotSet, "ForMatCharge needs the dictionary InDate");

  const std::string occurred = FormatMoment(Now(), kMomentPattern);
  const std::string close_text = KeyText(*in_date, "关房时间");
  const std::optional<Moment> close = ReadHostMoment("关房时间", close_text);
  const std::string close_time = close ? FormatMoment(*close, kMomentPattern) : std::string();
  std::string room_code = KeyText(*in_date, "房间编号");

  std::string room_name, room_logic_no, batch_code, buy_code, entertain_no;
  GetRoomIdentity(room_code, room_name, room_logic_no, batch_code, buy_code, entertain_no, 0);
  const VisitOfCall visit(batch_code);

  const CollectionRef bill_rows = QueryRowList(gateway, Statement{kSelect, {Value(batch_code), Value(buy_code)}});
  const CollectionRef rows = Collection::New();
  std::vector<size_t> priced;  // the positions of the rows priced among the bill's rows
  for (int i = 1; i <= bill_rows->Count(); ++i) {
    if (LeadingNumber(Text(bill_rows->Item(i), "on_record")) != 0) {
      rows->Add(bill_rows->Item(i));
      priced.push_back(static_cast<size_t>(i - 1));
    }
  }
  CountInt16(static_cast<size_t>(rows->Count()), ChargeSegmentsOfBill(batch_code, buy_code));
  // Oldest first: by "发生时间" read as a moment (an empty one first), rows
  // recorded at the same moment in the order they were recorded. A
  // "发生时间" that is no moment fails the call.
  std::vector<size_t> order;
  order.reserve(priced.size());
  for (const int position : MomentOrder(rows, "发生时间", batch_code)) {
    order.push_back(priced[static_cast<size_t>(position - 1)]);
  }

  // Where each running segment stops: at the next segment of its room, where
  // the party left the room, or at the close. The times of a segment that is
  // not priced (its mode or room not on record) serve only as the next start
  // of its room; one that does not read is none.
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(gateway);
  const RoomsLeft rooms_left(*reads, batch_code);
  const size_t bill_rows_count = static_cast<size_t>(bill_rows->Count());
  std::vector<std::string> rooms;
  rooms.reserve(bill_rows_count);
  for (int i = 1; i <= bill_rows->Count(); ++i) rooms.push_back(Text(bill_rows->Item(i), "房间编号"));
  std::vector<SegmentSpan> spans;
  spans.reserve(rooms.size());
  for (int i = 1; i <= bill_rows->Count(); ++i) {
    const Value& row = bill_rows->Item(i);
    spans.push_back({buy_code, rooms[static_cast<size_t>(i - 1)], false, StoredMomentOf(Text(row, "开始时间")),
                     StoredMomentOf(Text(row, "结束时间"))});
  }
  const std::vector<std::optional<RunningPeriod>> periods = RunningPeriods(spans, rooms_left, close);

  // Each room the party is still in whose segments all ended is carried on
  // from its latest segment (by start; of equal starts the later by
  // "发生时间") to a later close; a room left is not carried past its leaving.
  std::vector<bool> carried(bill_rows_count, false);
  if (close) {
    std::map<std::string_view, size_t> last_of_room;
    std::set<std::string_view> running_rooms;
    for (const size_t position : order) {
      const SegmentSpan& span = spans[position];
      auto [kept, added] = last_of_room.try_emplace(rooms[position], position);
      const std::optional<Moment>& kept_start = spans[kept->second].start;
      if (!added && (!kept_start || (span.start && *span.start >= *kept_start))) kept->second = position;
      if (span.Running()) running_rooms.insert(rooms[position]);
    }
    for (const auto& [room, position] : last_of_room) {
      carried[position] = !running_rooms.contains(room) &&
                          Text(bill_rows->Item(static_cast<int>(position) + 1), "room_bill") == buy_code &&
                          !rooms_left.Left(buy_code, room);
    }
  }

  // Price every segment first; nothing is written before all rows are built.
  std::vector<Statement> removals;
  std::vector<Statement> insertions;
  for (const size_t position : order) {
    const Value& stored = bill_rows->Item(static_cast<int>(position) + 1);
    // A time "24:00:00" (such as the end of a piece written earlier) is
    // midnight: the engine reads only real moments.
    const std::string batch = Text(stored, "批次号");
    const std::string start = StoredMomentText("开始时间", Text(stored, "开始时间"), batch);
    const std::string end = StoredMomentText("结束时间", Text(stored, "结束时间"), batch);
    std::string period_start = start;
    std::string period_end = end;
    if (start == end) {
      // Still running: up to where it stops, which must lie after its start,
      // from where no earlier segment of its room holds the time.
      const std::optional<RunningPeriod>& period = periods[position];
      if (!period || period->cause == StopCause::kUntil) {
        // It runs to the close time, which must then be given.
        CheckCloseAfterStart(close ? *close : RequireHostMoment("关房时间", close_text), close_text, start, batch);
        period_end = close_time;
      } else {
        if (period->cause == StopCause::kLeft) CheckLeftAfterStart(stored, period->to, ToMoment(start), batch);
        period_end = FormatMoment(period->to, kMomentPattern);
      }
      if (period && period->from > ToMoment(start)) {
        CheckRunningTimeIsFree(stored, *period, bill_rows, batch);
        period_start = FormatMoment(period->from, kMomentPattern);
      }
    } else if (carried[position] && end < close_time) {
      // The last segment of a room still in use is carried to the close,
      // over time no other segment holds.
      CheckCarriedTimeIsFree(stored, ToMoment(end.empty() ? start : end), *close, close_text, bill_rows, batch);
      period_end = close_time;
    }

    const std::string mode_code = Text(stored, "模式编号");
    const std::vector<FeeRecord> pieces = SegmentFeeRecords(mode_code, period_start, period_end);
    const int16_t piece_count = CountInt16(pieces.size(), "fee pieces of one charge segment");
    if (piece_count == 0) {
      // A finished segment of a day or more, priced over its own times, keeps
      // its row and stored fee: the engine prices less than a day. Any other
      // segment that gives no piece would stay as it was, a running one
      // running, while the others are rewritten: the call fails naming it.
      if (period_start == start && period_end == end && MinutesBetween(start, end) >= kDayMinutes) continue;
      CheckNothingLeftUnpriced(stored, period_start, period_end, batch);
    }

    std::string discount;
    QueryValueOnce(
        gateway,
        Statement{gateway.Dialect().SelectFirstRow("打折方式 FROM 模式说明表 WHERE 模式编号 = ?"), {Value(mode_code)}},
        discount);
    for (const FeeRecord& piece : pieces) insertions.push_back(NewRow(stored, piece, occurred, discount));
    removals.push_back(Statement{"DELETE FROM 消费计费明细表 WHERE 序号 = ?",
                                 {Value(NumberText(LeadingNumber(Text(stored, "序号"))))}});
  }
  if (insertions.empty()) return 0;

  // The priced rows are replaced in one transaction: a failed insertion
  // leaves the bill's former rows in place.
  std::vector<Statement> statements = std::move(removals);
  statements.insert(statements.end(), insertions.begin(), insertions.end());
  const int16_t status = ExecuteStatementList(gateway, statements);
  return status == kGatewayOk ? 0 : NoteFailure(GatewayFailure(gateway, "ExecuteSqlList", status));
}

}  // namespace

int16_t ForMatCharge(DictionaryRef in_date) {
  ClearFailure();
  return RunUnderWriteLock([&] { return RebuildSegments(in_date); });
}

}  // namespace rovenna
