// The entries that complete the preview of a re-planned stay, one statement
// per segment of the host's plan "消费模式": its modes ("FF0000S"), room
// movements ("FF0009S"), rooms ("FF0010S") and rooms' base information
// ("FF1008S"). Segment identifiers are taken as the plan gives them; a
// segment's "开始时间" and "结束时间" are read by HostMomentText ("24:00:00"
// is the next day's 00:00:00, empty stays empty, a text that is no moment
// with a date fails naming its key). Any failure throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

// The host's plan "消费模式" (a collection of segments, each a dictionary or a
// keyed record); a value that is no collection (an absent key among them)
// fails with a type mismatch naming the key and what it holds (no object:
// object not set).
CollectionRef PlannedSegments(const DictionaryRef& condition);

// A planned segment's value under `key`, or nullopt when the segment does not
// hold the key (reading it adds nothing). A segment that is no record fails
// with a type mismatch saying what it is.
std::optional<Value> FindPlannedField(const Value& segment, const std::string& key);

// The same as text; a key the segment does not hold fails the call, and so
// does an object under it, each naming the key.
std::string PlannedField(const Value& segment, const std::string& key);

// A planned segment's moment under `key` ("开始时间", "结束时间"), read as
// PlannedField reads it and written "yyyy-mm-dd hh:mm:ss" by HostMomentText
// under the key's name.
std::string PlannedMoment(const Value& segment, const std::string& key);

// The number of segments, held in 16 bits (past 32767 fails).
int16_t PlannedCount(const CollectionRef& plan);

// "模式列表": each segment's mode, as often as it occurs, then, when none is a
// default mode, the default modes of the last segment's room types.
int16_t PlanModeList(DictionaryRef& condition);

// "消费位置明细表": one first opening ("开房") per segment, with the head
// count "人数".
int16_t PlanPositionDetail(DictionaryRef& condition);

// "房间表": the room of each segment, with status '3'.
int16_t PlanRoomTable(DictionaryRef& condition);

// "房间基本信息": one row per segment, the last one being settled.
int16_t PlanRoomBaseInfo(DictionaryRef& condition);

}  // namespace rovenna
