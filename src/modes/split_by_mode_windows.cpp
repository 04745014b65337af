#include "modes/split_by_mode_windows.h"

#include "common/tagged_segment.h"
#include "common/thread_state.h"
#include "platform/moment.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// The tag of the first piece of `segments` that begins at `start`, or "".
std::string TagOfPieceStartingAt(const Collection& segments, const std::string& start) {
  for (int i = 1; i <= segments.Count(); ++i) {
    const TaggedSegment piece = ReadTaggedSegment(segments.Item(i));
    if (MomentText(piece.start) == start) return piece.tag;
  }
  return "";
}

}  // namespace

std::string RoomTypeOfMode(DatabaseGateway& gateway, const std::string& mode_code) {
  std::string room_type;
  QueryValueOnce(gateway, Statement{"SELECT 房间类型编号 FROM 模式说明表 WHERE 模式编号 = ?", {Value(mode_code)}},
                 room_type);
  return room_type;
}

CollectionRef LoadEligibleModes(DatabaseGateway& gateway, const std::string& room_type,
                                const std::vector<std::string>& fashion_codes) {
  if (fashion_codes.empty()) return Collection::New();
  Statement statement{"SELECT * FROM 模式说明表 WHERE 房间类型编号 = ? AND 计算方式 IN (", {Value(room_type)}};
  for (size_t i = 0; i < fashion_codes.size(); ++i) {
    statement.sql += i == 0 ? "?" : ", ?";
    statement.params.emplace_back(fashion_codes[i]);
  }
  statement.sql += ")";
  const CollectionRef rows = QueryRowList(gateway, statement);
  CheckCounter(rows->Count());
  return rows;
}

std::vector<DatedModeWindow> MakeDatedModeWindows(const std::string& start_time, const CollectionRef& modes) {
  const Moment base_date = DateOf(ToMoment(start_time));
  const int count = modes ? modes->Count() : 0;
  CheckCounter(count * (kLastWindowDay - kFirstWindowDay + 1));
  std::vector<DatedModeWindow> windows;
  for (int offset = kFirstWindowDay; offset <= kLastWindowDay; ++offset) {
    for (int i = 1; i <= count; ++i) {
      const Value& mode = modes->Item(i);
      windows.push_back({PlaceDayWindow(base_date, offset, mode.Item("有效开始时间").ToText(),
                                        mode.Item("有效结束时间").ToText()),
                         mode.Item("模式编号").ToText()});
    }
  }
  return windows;
}

std::optional<TimeSpan> ClipWindowToRange(const TimeSpan& window, const std::string& range_start,
                                          const std::string& range_end) {
  const std::string window_start = MomentText(window.start);
  const std::string window_end = MomentText(window.end);
  const std::string start = MomentText(range_start);
  const std::string end = MomentText(range_end);
  if (!WindowMeetsRange(window_start, window_end, start, end)) return std::nullopt;
  // A window that ends where a stay of positive length begins, or begins
  // where it ends, shares no time with it: a zero-length piece there would
  // stand beside the real pieces of that moment as a free alternative.
  if (start < end && (window_end == start || window_start == end)) return std::nullopt;
  return TimeSpan{start < window_start ? window_start : start, end > window_end ? window_end : end};
}

void CheckCounter(int count) { ToInt16(count); }

int16_t SplitByModeWindows(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                           CollectionRef& segments, CollectionRef& tags, const std::vector<std::string>& fashion_codes) {
  if (!segments) return 0;
  tags = Collection::New();
  const GatewayRef gateway = ThreadGateway();
  const std::string room_type = RoomTypeOfMode(*gateway, mode_code);
  const CollectionRef modes = LoadEligibleModes(*gateway, room_type, fashion_codes);
  const std::vector<DatedModeWindow> windows = MakeDatedModeWindows(start_time, modes);

  int tag_count = 0;
  for (const DatedModeWindow& window : windows) {
    const std::optional<TimeSpan> piece = ClipWindowToRange(window.span, start_time, end_time);
    if (!piece) continue;
    std::string tag = TagOfPieceStartingAt(*segments, piece->start);
    if (tag.empty()) {
      CheckCounter(++tag_count);
      tag = "K" + std::to_string(tag_count);
      tags->Add(Value(tag));
    }
    CheckCounter(segments->Count() + 1);
    segments->Add(Value(WriteTaggedSegment({piece->start, piece->end, window.mode_code, tag})));
  }
  return 0;
}

}  // namespace rovenna
