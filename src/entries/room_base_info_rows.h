// The rows of a "房间基本信息" entry that a batch's stored charge segments
// give: its distinct segments, and its room movements, as the batch's base
// info ("FB1008S", "FZ1008S") and the cut, transfer and extension previews
// list them. Their starts and ends are ordered and picked by the moment as
// read (a start or end that does not read fails the call, ReadStoredMoment),
// then by stored order, never by their texts.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/moment.h"
#include "rovenna/value.h"

namespace rovenna {

// Whether a segment of the room being settled is listed, given its start as
// read (none for an empty start).
using SettledStartFilter = std::function<bool(const std::optional<Moment>& start)>;

// The entry (captions "批次号", "买单号", "房间编号", "结帐房间", "开始时间",
// "计费单号") of the distinct segments of `batch_code` in `charge_table` (a
// fixed name of the caller's, never input): first those of the other rooms,
// "结帐房间" "0", then those of `room_code` that `settled` keeps (every one
// when it is empty), "1"; each part by start as read, then by the first
// stored of the segments a row stands for. A segment without a room is in
// neither part.
CollectionRef SegmentRoomBaseInfo(const char* charge_table, const std::string& batch_code,
                                  const std::string& room_code, const SettledStartFilter& settled = {});

// The room movements of a batch: its segments of "消费计费明细表" grouped by
// "批次号", "买单号", "房间编号", "计费单号".
struct RoomMovements {
  // One keyed record per movement: those four, "结帐房间" "0", the earliest
  // "开始时间" and, when asked, the earliest "结束时间" of its segments (the
  // moment as read, the first stored of equal moments, an empty one the
  // earliest), in the order of the captions; by that earliest start, then by
  // the movement's first stored segment.
  CollectionRef rows;
  // "批次号", "买单号", "房间编号", "结帐房间", "开始时间", ["结束时间",]
  // "计费单号".
  CollectionRef captions;
};
RoomMovements BatchRoomMovements(const std::string& batch_code, bool with_end);

}  // namespace rovenna
