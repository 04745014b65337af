#include "previews/cut_charge_detail.h"

#include "common/tagged_segment.h"
#include "entries/result_entry.h"
#include "platform/moment.h"
#include "previews/charge_segment_select.h"

namespace rovenna {

SegmentAtCut CutSegmentAt(const std::string& stored_start, const std::string& stored_end, const std::string& now,
                          const std::string& batch_code) {
  const std::string start = StoredMomentText("开始时间", stored_start, batch_code);
  const std::string end = StoredMomentText("结束时间", stored_end, batch_code);
  SegmentAtCut at_cut;
  at_cut.start = start > now ? now : stored_start;
  at_cut.end = end >= now ? now : stored_end;
  at_cut.cut = start < now && end >= now;
  return at_cut;
}

int16_t CutChargeDetail(DictionaryRef& condition) {
  const std::string now = MomentText(ReadInput(condition, "现在时间"));
  const std::string batch = ReadInput(condition, "批次号");
  ReadInput(condition, "买单号");

  // Walked in time order, so that the same batch always cuts the same way.
  CollectionRef stored = Collection::New();
  CollectionRef captions = Collection::New();
  QueryEntryRows(Statement{"SELECT " + ChargeSegmentSelect() + " FROM 消费计费明细表 WHERE 批次号 = ? ORDER BY 序号",
                           {Value(batch)}},
                 &stored, &captions);
  stored = InStartOrder(stored, batch);

  CollectionRef rows = Collection::New();
  const int16_t count = WalkCount(stored);
  for (int16_t i = 1; i <= count; ++i) {
    const Value& row = stored->Item(i);
    const SegmentAtCut at_cut =
        CutSegmentAt(row.Item("开始时间").ToText(), row.Item("结束时间").ToText(), now, batch);
    rows->Add(Value(RecordFromRow(row, {{"开始时间", Value(at_cut.start)}, {"结束时间", Value(at_cut.end)}})));
    if (at_cut.cut) break;
  }
  AddEntry(condition, "消费计费明细表", Value(MakeResultEntry(rows, captions)));
  return 0;
}

int16_t CutRoomBaseInfo(DictionaryRef& condition) {
  const std::string batch = ReadInput(condition, "批次号");
  const std::string room = ReadInput(condition, "房间编号");
  const std::string now = MomentText(ReadInput(condition, "现在时间"));

  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  QueryEntryRows(Statement{"SELECT DISTINCT 批次号, 买单号, 房间编号, ? AS 结帐房间, 开始时间, 计费单号 "
                           "FROM 消费计费明细表 WHERE 批次号 = ? AND 房间编号 <> ? ORDER BY 开始时间",
                           {Value("0"), Value(batch), Value(room)}},
                 &rows, nullptr);
  QueryEntryRows(Statement{"SELECT DISTINCT 批次号, 买单号, 房间编号, ? AS 结帐房间, 开始时间, 计费单号 "
                           "FROM 消费计费明细表 WHERE 批次号 = ? AND 房间编号 = ? AND 开始时间 < ? "
                           "ORDER BY 开始时间",
                           {Value("1"), Value(batch), Value(room), Value(now)}},
                 &rows, &captions);
  AddEntry(condition, "房间基本信息", Value(MakeResultEntry(rows, captions)));
  return 0;
}

}  // namespace rovenna
