/*
 * Answers three calls from the condition dictionary: the other fee of a batch's final settlement,
 * read from the live or the history settlement table, and the parameter list of billing settings
 * followed by the room's two service-fee ratios. Each call reads its inputs with ReadInput,
 * queries through the thread's gateway and adds a single entry with AddEntry, which fails when
 * that key is already present.
 */
#include "functions/get_other_fee.h"

#include <string>
#include <utility>

#include "common/thread_state.h"
#include "entries/result_entry.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"

namespace rovenna {

namespace {

// The batch is bound together with "1" for 是否最后结帐, so only the final settlement row can supply the
// fee; fee starts as an empty string before the query fills it.
int16_t AddOtherFee(DictionaryRef& condition, const char* sql) {
  const std::string batch = ReadInput(condition, "批次号");
  std::string fee;
  QueryValueOnce(*ThreadGateway(), {sql, {Value(batch), Value("1")}}, fee);
  AddEntry(condition, "其它费用", Value(fee));
  return 0;
}

// The room's two service-fee rates as numbers, room fee first: the read
// gives each times 100 under the column's own name, and the reading divides
// by 100 again. A rate the room does not have reads as 0.
std::pair<double, double> ServiceFeeRatios(const std::string& room) {
  // Only the first matching row is read, so a room number stored twice takes the first row's
  // rates.
  const DataRowRef row = QueryFirstRow(
      *ThreadGateway(),
      {"SELECT 房间服务费 * 100 AS 房间服务费, 酒水服务费 * 100 AS 酒水服务费 FROM 房间表 WHERE 房间编号 = ?",
       {Value(room)}});
  auto ratio = [&row](const std::string& column) {
    return row ? LeadingNumber(row->Item(column).ToText()) / 100 : 0;
  };
  return {ratio("房间服务费"), ratio("酒水服务费")};
}

// The key is "K" followed by the row's position after adding, e.g. with 13 rows already present
// the next row is keyed "K14".
void AppendRatioRow(const CollectionRef& rows, const char* key, double ratio) {
  rows->Add(Value(MakeRecord({{"参数关键字", Value(key)}, {"结果", Value(ratio)}})),
            "K" + std::to_string(rows->Count() + 1));
}

}  // namespace

int16_t GetOtherFee(DictionaryRef& condition) {
  return AddOtherFee(condition, "SELECT 其它费用 FROM 消费结算表 WHERE 批次号 = ? AND 是否最后结帐 = ?");
}

int16_t GetHisOtherFee(DictionaryRef& condition) {
  return AddOtherFee(condition, "SELECT 其它费用 FROM 消费结算历史表 WHERE 批次号 = ? AND 是否最后结帐 = ?");
}

int16_t GetParamList(DictionaryRef& condition) {
  ReadInput(condition, "批次号");  // read (and so written into the message), not used
  const std::string room = ReadInput(condition, "房间编号");
  CollectionRef rows = Collection::New();
  // "0" binds 条件类型 and the thirteen keys fill the IN list; a key absent from the table gives no
  // row, and no captions are collected because the list's captions are built below.
  QueryEntryRows({"SELECT 参数关键字, 结果 FROM 参数表 WHERE 条件类型 = ? AND 参数关键字 IN "
                  "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {Value("0"), Value("房费算法"), Value("基本时间单位"), Value("抹零方式"), Value("抹零位数"),
                   Value("服务费应收抹零"), Value("运算顺序"), Value("允许折上折"), Value("房费抹零"),
                   Value("酒水抹零"), Value("折后总额抹零"), Value("信息是否输出"), Value("最低消费算法"),
                   Value("开房忽略时间")}},
                 &rows, nullptr);
  // The two ratio rows always follow the parameter rows, whatever their number.
  const auto [room_ratio, drinks_ratio] = ServiceFeeRatios(room);
  AppendRatioRow(rows, "房间服务费比例", room_ratio);
  AppendRatioRow(rows, "酒水服务费比例", drinks_ratio);
  CollectionRef captions = Collection::New();
  captions->Add(Value("参数关键字"));
  captions->Add(Value("结果"));
  AddEntry(condition, "参数列表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

}  // namespace rovenna
