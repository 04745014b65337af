/*
 * Builds the minimum-consumption algorithm list for one batch and room from the live or history
 * tables that BatchTables names. An AlgorithmList collects one row per algorithm code, each with
 * its value and label. Most values come from the list's own helpers over the charge table, while
 * the longest-used segment and the head-count rows need extra reads here. The rows are added in a
 * fixed code order and the finished entry goes under a single key.
 */
#include "functions/min_consume_algo_list.h"

#include <string>
#include <vector>

#include "common/call_reads.h"
#include "common/longest_use_minimum.h"
#include "common/thread_state.h"
#include "functions/algorithm_list_row.h"
#include "platform/row_queries.h"
#include "platform/row_set.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// "最低消费" of the batch's segment used longest: a running segment (开始时间
// equal to 结束时间) counts up to the component's clock, a finished one from
// its start to its end.
std::string LongestSegmentMinimum(const BatchTables& tables, const std::string& batch_code) {
  // Column 3 is the null mask of the two moment columns, read as a number; its bits 1 and 2 become
  // the two null flags of each stay, so a null moment can be told apart from a stored text.
  const RowSetRef rows = ReadRowSet(
      *ThreadGateway(), Statement{std::string("SELECT 最低消费, 开始时间, 结束时间, ") +
                                      NullMask({"开始时间", "结束时间"}) + " FROM " + tables.charge +
                                      " WHERE 批次号 = ? ORDER BY 序号",
                                  {Value(batch_code)}});
  std::vector<StoredStay> stays;
  for (size_t r = 0; r < rows->RowCount(); ++r) {
    const int nulls = static_cast<int>(rows->Number(r, 3));
    stays.push_back({rows->Text(r, 0), rows->Text(r, 1), rows->Text(r, 2), (nulls & 1) != 0, (nulls & 2) != 0});
  }
  // Segments are passed in 序号 order; the batch code and column names go along with them.
  return LongestUseMinimum(stays, OngoingStay::kEndAtStart, {"开始时间", "结束时间"}, batch_code);
}

// The guests who entered the batch's first-opened room.
Statement FirstOpenedRoomGuests(const BatchTables& tables, const std::string& batch_code) {
  // Only rows of the four listed operation types that are also flagged as the first opening count.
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
  list.Add("139", LongestSegmentMinimum(tables, batch_code), "使用时间最长");
  // The opening room's minimum is read afresh, then its head count.
  const std::string opening_minimum = list.FirstOpenedRoomValue();
  const std::string guests = QueryText(FirstOpenedRoomGuests(tables, batch_code));
  // The minimum and the head count each read as their leading number, e.g. "200" and "3" give 600,
  // and the product passes CheckFinite before NumberText turns it into text.
  list.Add("209", NumberText(CheckFinite(LeadingNumber(opening_minimum) * LeadingNumber(guests))), "开房人头");
  // Code "387" always carries "0".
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
