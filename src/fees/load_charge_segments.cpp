#include "fees/load_charge_segments.h"

#include <vector>

#include "common/rows_to_dictionary.h"
#include "common/stay_window.h"
#include "common/tagged_segment.h"
#include "common/thread_state.h"
#include "fees/get_stay_window.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"

namespace rovenna {

int16_t LoadChargeSegments(const std::string& batch_code, const std::string& buy_code, const DictionaryRef& window,
                           CollectionRef& segments, int16_t& reckoning_type) {
  const GatewayRef held = ThreadGateway();
  DatabaseGateway& gateway = *held;

  CollectionRef rows, names, types, spare;
  QueryRowsOnce(gateway,
                Statement{"SELECT 计费单号, 模式编号, 开始时间, 结束时间 FROM 消费计费明细表 "
                          "WHERE 批次号 = ? AND 买单号 = ? ORDER BY 序号",
                          {Value(batch_code), Value(buy_code)}},
                rows, names, types, spare);
  ToInt16(rows ? rows->Count() : 0);
  // In the order of their starts as moments, whatever form each is stored in:
  // the last one takes the stay's end.
  DictionaryRef keyed = Dictionary::New();
  RowsToDictionary(InStartOrder(rows, batch_code), names, keyed);

  const StayWindow asked = ReadStayWindow(window);
  const std::string& now_time = asked.now_time;
  const std::string& preset_time = asked.preset_time;
  const std::string window_start = StayMoment(asked.start);
  const std::string window_end = StayMoment(asked.end);

  // The last segment ends where the bill's own stay ends: a running one at
  // the current or preset time, a short stay one basic unit after its start.
  std::string stay_start;
  std::string stay_end;
  GetStayWindow(batch_code, buy_code, "", now_time, preset_time, stay_start, stay_end, reckoning_type);
  if (!stay_start.empty() && !stay_end.empty() && keyed->Count() > 0) {
    const std::vector<std::string> keys = keyed->Keys();
    keyed->Item(keys.back()).AsDictionary()->Set("结束时间", Value(StayMoment(stay_end)));
  }

  // Leave out what lies wholly outside the window, and a segment that ends
  // before it starts (a last segment that starts after the window's end and
  // was given that end above).
  for (const std::string& key : keyed->Keys()) {
    DictionaryRef segment = keyed->Item(key).AsDictionary();
    const std::string start = StaySegmentMoment(*segment, "开始时间", batch_code);
    const std::string end = StaySegmentMoment(*segment, "结束时间", batch_code);
    if (end < start || end < window_start || (start > window_end && end > window_end)) keyed->Remove(key);
  }

  CollectionRef keys;
  DictionaryToCollections(keyed, segments, keys);

  // Cut the segments that run across an edge of the window.
  for (int i = 1; i <= segments->Count(); ++i) {
    DictionaryRef segment = segments->Item(i).AsDictionary();
    std::string start = StayMoment(segment->Item("开始时间").ToText());
    const std::string end = StayMoment(segment->Item("结束时间").ToText());
    if (start < window_start && end > window_start) {
      segment->Set("开始时间", Value(window_start));
      start = window_start;
    }
    if (start < window_end && end > window_end) segment->Set("结束时间", Value(window_end));
  }
  return 0;
}

int16_t GetStaySegments(const std::string& batch_code, const std::string& buy_code, const std::string& now_time,
                        const std::string& preset_time, CollectionRef& segments, int16_t reckoning_type) {
  std::string win_start;
  std::string win_end;
  GetStayWindow(batch_code, buy_code, "", now_time, preset_time, win_start, win_end, reckoning_type);
  LoadChargeSegments(batch_code, buy_code, WriteStayWindow({win_start, win_end, preset_time, now_time}), segments,
                     reckoning_type);
  return 0;
}

}  // namespace rovenna
