#include "functions/min_consume_algo_list.h"

#include <string>

#include "common/thread_state.h"
#include "functions/algorithm_list_row.h"
#include "platform/moment.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// The minimum of the segment used longest: a running segment (start equal to
// end) counts from its start to `now_text`, a finished one from start to end;
// the pairs of minimum and use time come without duplicates, longest first.
Statement LongestUseMinimum(const BatchTables& tables, const std::string& batch_code, const std::string& now_text) {
  const GatewayRef held = ThreadGateway();
  const SqlDialect& dialect = held->Dialect();
  const std::string table = tables.charge;
  return Statement{"SELECT 最低消费, " + dialect.MinutesBetween("开始时间", "?") + " AS 使用时间 FROM " + table +
                       " WHERE 批次号 = ? AND 开始时间 = 结束时间"
                       " UNION SELECT 最低消费, " +
                       dialect.MinutesBetween("开始时间", "结束时间") + " AS 使用时间 FROM " + table +
                       " WHERE 批次号 = ? AND 开始时间 <> 结束时间"
                       " ORDER BY 使用时间 DESC",
                   {Value(now_text), Value(batch_code), Value(batch_code)}};
}

// Every moment stored for the batch's segments reads (ReadStoredMoment): the
// database's minute count has no answer for one that does not, and the
// segment would drop out of the comparison.
void CheckSegmentMoments(const BatchTables& tables, const std::string& batch_code) {
  const CollectionRef rows =
      QueryRowList(*ThreadGateway(), Statement{std::string("SELECT 开始时间, 结束时间 FROM ") + tables.charge +
                                                   " WHERE 批次号 = ?",
                                               {Value(batch_code)}});
  for (int i = 1; i <= rows->Count(); ++i) {
    for (const char* column : {"开始时间", "结束时间"}) {
      ReadStoredMoment(column, rows->Item(i).Item(column).ToText(), batch_code);
    }
  }
}

// The guests who entered the batch's first-opened room.
Statement FirstOpenedRoomGuests(const BatchTables& tables, const std::string& batch_code) {
  return Statement{std::string("SELECT 进场人数 FROM ") + tables.position +
                       " WHERE 批次号 = ? AND 操作类型 IN (?, ?, ?, ?) AND 是否首次开房 = ?",
                   {Value(batch_code), Value("开房"), Value("转出"), Value("并出"), Value("续单"), Value("1")}};
}

int16_t MinConsumeAlgoList(DictionaryRef& condition, const BatchTables& tables) {
  const std::string batch_code = ReadInput(condition, "批次号");
  const std::string room_code = ReadInput(condition, "房间编号");

  AlgorithmList list(tables, "最低消费", "最低消费", batch_code);
  list.Add("100", list.RoomSegmentValue(room_code), "结帐房间");
  list.Add("101", list.FirstOpenedRoomValue(), "开房房间");
  list.Add("108", list.Aggregate("max"), "低消最大");
  list.Add("125", list.Aggregate("sum"), "低消汇总");
  list.Add("126", list.Aggregate("avg"), "低消平均");
  list.Add("130", list.Aggregate("min"), "低消最小");
  const std::string now_text = FormatMoment(Now(), kMomentPattern);
  CheckSegmentMoments(tables, batch_code);
  list.Add("139", QueryText(LongestUseMinimum(tables, batch_code, now_text)), "使用时间最长");
  // The opening room's minimum is read afresh, then its head count.
  const std::string opening_minimum = list.FirstOpenedRoomValue();
  const std::string guests = QueryText(FirstOpenedRoomGuests(tables, batch_code));
  list.Add("209", NumberText(CheckFinite(LeadingNumber(opening_minimum) * LeadingNumber(guests))), "开房人头");
  list.Add("387", "0", "按分钟");

  AddEntry(condition, "最低消费算法列表", Value(list.Entry()));
  return 0;
}

}  // namespace

int16_t GetMinConsumeAlgoList(DictionaryRef& condition) { return MinConsumeAlgoList(condition, kLiveTables); }

int16_t GetHisMinConsumeAlgoList(DictionaryRef& condition) {
  return MinConsumeAlgoList(condition, kHistoryTables);
}

}  // namespace rovenna
