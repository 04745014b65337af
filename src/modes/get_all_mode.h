// GetAllMode: the billing modes with their slot prices in force over a
// period, room type by room type, sampled at the venue's day windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modes/get_run_mode_on.h"
#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// Keeps the thread's gateway (bound by the object's method) for its
// own queries. For every room type of the rooms that pass the filters of
// `in_data_dic`, samples the modes in force one minute after the start of
// every day window of "模式时段表" that meets the requested period (one minute
// after the requested start for a window that began before it) by calling
// `get_run_mode_on` (which binds again), and appends to `out_coll` one
// RoomTypeModeRecord per mode and sample, with its caption list. Returns 0.
int16_t GetAllMode(const RunModeLookup& get_run_mode_on, DictionaryRef in_data_dic, CollectionRef& out_coll);

// What GetAllMode and GetAllModeByTime are asked, as the input dictionary
// gives it.
struct ModeRequest {
  std::string room_code;       // "房间编号"
  std::string room_name;       // "房间名称"
  std::string room_type;       // "房间类型编号"
  std::string room_type_name;  // "房间类型名称"
  std::string mode_code;       // "模式编号"
  std::string mode_name;       // "模式名称"
  std::string start;           // "开始时间", now when empty, moved to "日期" when one is given
  std::string end;             // "结束时间", one day after the start when empty
  std::string fashion;         // "计算方式"
  std::string guests;          // "进场人数"
};

// Reads the keys in the order above and then "日期" (an absent key is added
// with Empty) and settles the period, both ends written "yyyy-mm-dd
// hh:mm:ss". The start (after "日期" has set its day) and a given end are
// read by ReadHostMoment: one that is no moment with a date fails the call,
// named.
ModeRequest ReadModeRequest(Dictionary& in);

// The first column of the first row of the select `rest` (everything after
// SELECT), or "" when there is no row.
std::string FirstValue(DatabaseGateway& gateway, const std::string& rest, std::vector<Value> params);

}  // namespace rovenna
