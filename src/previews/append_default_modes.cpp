/*
 * Finds the default modes of room types in two ways. AppendDefaultModesOfTypes looks up the
 * distinct room types of the given modes in one statement, then every row of those types whose
 * "是否默认使用" is '1' in a second. AppendDefaultModesByType takes the mode's room type from the call's
 * cached reads and hands it to AppendRoomTypeDefaultModes. Both add to the caller's rows and keep
 * what is already there.
 */
#include "previews/append_default_modes.h"

#include <memory>

#include "common/call_reads.h"
#include "common/thread_state.h"
#include "entries/result_entry.h"
#include "platform/row_queries.h"
#include "previews/charge_segment_select.h"

namespace rovenna {

namespace {

CollectionRef RoomTypesOf(const std::vector<std::string>& modes) {
  std::vector<Value> params(modes.begin(), modes.end());
  CollectionRef types = Collection::New();
  QueryEntryRows(Statement{"SELECT DISTINCT 房间类型编号 FROM 模式说明表 WHERE 模式编号 IN (" +
                               Placeholders(modes.size()) + ")",
                           params},
                 &types, nullptr);
  return types;
}

}  // namespace

void AppendDefaultModesOfTypes(const std::vector<std::string>& modes, CollectionRef& rows) {
  const CollectionRef types = RoomTypesOf(modes);
  std::vector<Value> params;
  const int16_t count = WalkCount(types, "room types of the modes");
  for (int16_t i = 1; i <= count; ++i) params.push_back(Value(types->Item(i).Item("房间类型编号").ToText()));
  // When no room type is found, the second query still runs, over the single empty room type, so
  // its IN list always holds at least one value.
  if (params.empty()) params.push_back(Value(""));
  const size_t type_count = params.size();
  // The '1' is bound after all the type codes, in the order of the statement's placeholders.
  params.push_back(Value("1"));
  QueryEntryRows(Statement{"SELECT 模式编号, 是否默认使用 FROM 模式说明表 WHERE 房间类型编号 IN (" +
                               Placeholders(type_count) + ") AND 是否默认使用 = ?",
                           params},
                 &rows, nullptr);
}

void AppendDefaultModesByType(const std::string& mode, CollectionRef& rows) {
  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  // "模式编号" is the key: one mode row at most, and so one room type.
  if (const ModeRow* found = reads->Mode(mode)) AppendRoomTypeDefaultModes(*reads, found->room_type, rows);
}

}  // namespace rovenna
