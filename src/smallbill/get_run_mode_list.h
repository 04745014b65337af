// The billing modes in force at a moment as the small bill sees them, and the
// few readers of mode rows and mode records that the small bill uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

// Adds to `mode_list`, under the key "K" and the list's count plus one, the
// short RunModeRecord (WriteShortRunModeRecord) of every row of
// "模式说明表" that passes the filters `mode_code`, `account_fashion` and
// `room_type` (exact; an empty text sets none), whose daily validity window
// placed around `at_time` by ResolveTimeWindow (no mode code) holds the moment,
// both ends included, and that has a slot for it: the first row dated the
// day ("yyyy-mm-dd") holding its time of day, else the first row of its
// weekday holding it (a weekday slot past midnight holds it from its start to
// the end of the day). Stored prices are copied, 0 included; "时段价格" is
// "基价" × "折扣" (each strictly a number). A mode in force without a slot gets
// no record. Always 0. Fails the call on a validity time that is no time of
// day, a record value that cannot be read, a key already in `mode_list`, or
// 32767 or more mode rows or slot rows of a mode.
int16_t GetRunModeList(const std::string& at_time, CollectionRef& mode_list, const std::string& mode_code,
                       const std::string& account_fashion, const std::string& room_type);

// ---- Mode rows of "模式说明表", as the small bill reads them (its mode records
// are read with run_mode_record.h).

// Every row of "模式说明表", in the order the database returns them.
CollectionRef LoadModeRows();
// The first of `mode_rows` whose "模式编号" is exactly `mode_code`, or null.
const Value* FindModeRow(const CollectionRef& mode_rows, const std::string& mode_code);
// The code and the description of a mode row.
std::string ModeCodeOf(const Value& mode_row);
std::string ModeNameOf(const Value& mode_row);
std::string RoomTypeOf(const Value& mode_row);
std::string DiscountFlagOf(const Value& mode_row);
// "最低使用时间", minutes (its leading number).
double MinimumUseMinutesOf(const Value& mode_row);
// The daily validity window of a mode row written "hh:mm:ss".
std::string ValidityStartOf(const Value& mode_row);
std::string ValidityEndOf(const Value& mode_row);
// Whether a mode row's "是否默认使用" is exactly "1".
bool IsDefaultModeRow(const Value& mode_row);

}  // namespace rovenna
