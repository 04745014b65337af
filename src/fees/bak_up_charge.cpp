/*
 * Handles three entry points that each take the InDate dictionary. BakUpCharge and ConsumeQuery
 * run under RunUnderWriteLock on the thread's gateway: they find the room's current bill through
 * CurrentBill, read its rows, and compare normalised moment texts. All statements are collected
 * first and executed as one list, so a failed read or a failed pricing step leaves nothing
 * written. PeriodFee sums the fee records of one period for ConsumeQuery and AccountRoom. Only
 * BakUpCharge turns exceptions into -1 and a noted failure; the other two let them propagate.
 */
#include "fees/bak_up_charge.h"

#include <string>
#include <vector>

#include "common/connect_data_base.h"
#include "common/fee_record.h"
#include "common/get_room_identity.h"
#include "common/thread_state.h"
#include "fees/load_charge_segments.h"
#include "fees/reckon_segment_fee.h"
#include "platform/gateway_answer.h"
#include "platform/kind_of_value.h"
#include "platform/moment.h"
#include "platform/named_error.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// A row's 序号 as it goes into a statement: the text of its leading number.
Value RowId(const Value& row) { return Value(NumberText(LeadingNumber(row.Item("序号").ToText()))); }

// The visit and the current bill of a room; both empty when the room or its
// bill is not found.
void CurrentBill(std::string& room_code, std::string& batch_code, std::string& buy_code) {
  std::string room_name, room_logic_no, entertain_no;
  // Only the batch and buy codes are kept; the room name, logical number and entertainment number
  // are thrown away.
  GetRoomIdentity(room_code, room_name, room_logic_no, batch_code, buy_code, entertain_no, 0);
}

int16_t CutBack(const DictionaryRef& in_date) {
  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;
  // The raised error reaches BakUpCharge's catch and becomes -1.
  if (!in_date) RaiseNamedError(kErrObjectNotSet, "BakUpCharge needs the dictionary InDate");
  std::string room_code = KeyText(*in_date, "房间编号");
  // Without a moment every segment would count as starting after it.
  const std::string now = HostMomentText("现在时间", KeyText(*in_date, "现在时间"));
  // Returns -1 before anything is read or written.
  if (now.empty()) return NoteFailure("\"现在时间\" is empty: no moment to cut the segments back to");

  std::string batch_code, buy_code;
  CurrentBill(room_code, batch_code, buy_code);

  const CollectionRef rows = QueryRowList(gateway, Statement{"SELECT 序号, 开始时间, 结束时间 FROM 消费计费明细表 "
                                                             "WHERE 房间编号 = ? AND 批次号 = ? AND 买单号 = ?",
                                                             {Value(room_code), Value(batch_code), Value(buy_code)}});
  // The row count is passed through CountInt16, whose second argument describes the counted rows
  // for its message. The loop visits only that many rows.
  const int16_t count = CountInt16(static_cast<size_t>(rows->Count()), ChargeSegmentsOfBill(batch_code, buy_code));

  std::vector<Statement> statements;
  for (int i = 1; i <= count; ++i) {
    const Value& row = rows->Item(i);
    // Both moments are normalised to comparable texts, so plain string comparison orders them. A
    // stored moment that does not read fails the call before any statement runs.
    const std::string start = StoredMomentText("开始时间", row.Item("开始时间").ToText(), batch_code);
    const std::string end = StoredMomentText("结束时间", row.Item("结束时间").ToText(), batch_code);
    // Worked case with now = 20:30: a start of 21:00 is deleted, and 20:00 to 22:00 is cut to a
    // running segment. A start exactly equal to now matches neither branch and is left unchanged,
    // as is any segment that has already ended.
    if (start > now) {
      statements.push_back(Statement{"DELETE FROM 消费计费明细表 WHERE 序号 = ?", {RowId(row)}});
    } else if (end > now && start < now) {
      statements.push_back(Statement{"UPDATE 消费计费明细表 SET 结束时间 = 开始时间, 房间费应收 = 0 WHERE 序号 = ?",
                                     {RowId(row)}});
    }
  }
  // When nothing needs changing, the call returns 0 without executing an empty list.
  if (statements.empty()) return 0;
  const int16_t status = ExecuteStatementList(gateway, statements);
  return status == kGatewayOk ? 0 : NoteFailure(GatewayFailure(gateway, "ExecuteSqlList", status));
}

// The sum of the fees of the pieces the engine gives for one period.
double PeriodFee(const std::string& mode_code, const std::string& start, const std::string& end, int& pieces) {
  const std::vector<FeeRecord> records = SegmentFeeRecords(mode_code, start, end);
  // `pieces` reports how many records the engine gave, so callers can tell "no piece" apart from a
  // fee of 0.
  pieces = CountInt16(records.size(), "fee pieces of " + NamedValue("模式编号", mode_code) + " from " + start + " to " + end);
  double total = 0;
  for (const FeeRecord& record : records) total += record.fee.ToDouble();
  // The sum of the fees is checked by CheckFinite before it is returned.
  return CheckFinite(total);
}

int16_t RecordHistoricFees(const DictionaryRef& in_date) {
  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;
  if (!in_date) RaiseNamedError(kErrObjectNotSet, "ConsumeQuery needs the dictionary InDate");
  std::string room_code = KeyText(*in_date, "房间编号");
  const std::string now_text = KeyText(*in_date, "现在时间");
  // May be empty; it is only required once a movement turns out to still be in the room.
  const std::string now = HostMomentText("现在时间", now_text);

  std::string batch_code, buy_code;
  CurrentBill(room_code, batch_code, buy_code);
  // Holds this bill's batch as the call's visit for the rest of the function, so member prices
  // apply only while the movements are priced.
  const VisitOfCall visit(batch_code);

  std::string mode_code;
  QueryValueOnce(
      gateway,
      Statement{gateway.Dialect().SelectFirstRow("模式编号 FROM 刷新表 WHERE 房间编号 = ?"), {Value(room_code)}},
      mode_code);

  const CollectionRef rows = QueryRowList(
      gateway, Statement{"SELECT 序号, 进房时间, 出房时间 FROM 消费位置明细表 WHERE 批次号 = ? AND 买单号 = ?",
                         {Value(batch_code), Value(buy_code)}});
  const int16_t count = CountInt16(static_cast<size_t>(rows->Count()),
                                  "room movements of " + NamedValue("批次号", batch_code) + ", " +
                                      NamedValue("买单号", buy_code));

  // Every movement is priced before anything is written.
  std::vector<Statement> statements;
  for (int i = 1; i <= count; ++i) {
    const Value& row = rows->Item(i);
    const std::string start = StoredMomentText("进房时间", row.Item("进房时间").ToText(), batch_code);
    const std::string left = StoredMomentText("出房时间", row.Item("出房时间").ToText(), batch_code);
    // A leave text that sorts before the entry text counts as still in the room, so that stay is
    // priced up to now.
    const bool still_in = start > left;
    // A stay still in the room runs up to the current time, which must then
    // be given.
    if (still_in && now.empty()) RequireHostMoment("现在时间", now_text);
    const std::string end = still_in ? now : left;
    int pieces = 0;
    const double fee = PeriodFee(mode_code, start, end, pieces);
    // A movement is skipped when the engine gives no piece or when its 序号 has no nonzero leading
    // number.
    if (pieces == 0 || LeadingNumber(row.Item("序号").ToText()) == 0) continue;
    statements.push_back(Statement{"UPDATE 消费位置明细表 SET 历史房费 = ?, 历史房费时间 = ? WHERE 序号 = ?",
                                   {Value(NumberText(fee)), Value(now), RowId(row)}});
  }
  if (statements.empty()) return 0;
  if (const int16_t status = ExecuteStatementList(gateway, statements); status != kGatewayOk) {
    // The component's gateways already name the file ("database '…': …").
    const std::string error = GatewayFailure(gateway, "ExecuteSqlList", status);
    // rfind with position 0 is a prefix test, so the "database: " prefix is added only when the
    // message does not already start with "database".
    RaiseError(kErrGateway, error.rfind("database", 0) == 0 ? error : "database: " + error);
  }
  return 0;
}

}  // namespace

int16_t BakUpCharge(DictionaryRef in_date) {
  ClearFailure();
  try {
    // Only this entry point catches; failures in ConsumeQuery propagate to its caller.
    return RunUnderWriteLock([&] { return CutBack(in_date); });
  } catch (...) {
    return NoteCurrentFailure();
  }
}

int16_t ConsumeQuery(DictionaryRef in_date) {
  return RunUnderWriteLock([&] { return RecordHistoricFees(in_date); });
}

double AccountRoom(DictionaryRef in_date) {
  if (!in_date) RaiseNamedError(kErrObjectNotSet, "AccountRoom needs the dictionary InDate");
  const std::string start_text = KeyText(*in_date, "开始时间");
  const std::string end_text = KeyText(*in_date, "结束时间");
  // Both moments must be present and readable. They are rewritten in kMomentPattern before the
  // period is checked and priced.
  const std::string start = FormatMoment(RequireHostMoment("开始时间", start_text), kMomentPattern);
  const std::string end = FormatMoment(RequireHostMoment("结束时间", end_text), kMomentPattern);
  // Runs before pricing, so an unacceptable period fails the call before the engine is asked for
  // any fee.
  CheckSegmentPeriod(start, end);
  const std::string mode_code = KeyText(*in_date, "模式编号");
  int pieces = 0;
  return PeriodFee(mode_code, start, end, pieces);
}

}  // namespace rovenna
