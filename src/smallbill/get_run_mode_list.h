// The billing modes in force at a moment as the small bill sees them, and the
// mode rows the small bill reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/call_reads.h"
#include "common/run_mode_record.h"
#include "platform/moment.h"
#include "rovenna/value.h"

namespace rovenna {

// One row of "模式说明表" as the small bill reads it: texts as read (a null
// reads as ""), except where said.
struct SmallBillMode {
  std::string code;           // "模式编号"
  std::string name;           // "模式描述"
  std::string room_type;      // "房间类型编号"
  std::string fashion;        // "计算方式"
  std::string discount_flag;  // "是否打折"
  std::string is_default;     // "是否默认使用"
  double minimum_use = 0;     // "最低使用时间", minutes (its leading number)
  const ModeRow* row = nullptr;  // the row of the call's reads: its window is read at its first placing (ReadModeWindow)
};

// Every row of "模式说明表", in the order the database returns them: the
// call's mode rows, made over once per call.
const std::vector<SmallBillMode>& SmallBillModes(const CallReads& reads);

// The first of `modes` whose "模式编号" is exactly `mode_code`, or null.
const SmallBillMode* FindSmallBillMode(const std::vector<SmallBillMode>& modes, const std::string& mode_code);

// The short RunModeRecords of every mode row that passes the filters
// `mode_code`, `account_fashion` and `room_type` (exact; an empty text sets
// none), whose daily validity window placed around `at` (PlaceModeWindow,
// no mode code) holds the moment, both ends included, and that has a slot
// for it: the first row dated the day ("yyyy-mm-dd") holding its time of day,
// else the first row of its weekday holding it (a weekday slot past midnight
// holds it from its start to the end of the day). Stored prices are copied,
// 0 included; "时段价格" is "基价" × "折扣" (each strictly a number). A mode in
// force without a slot gets no record. Fails the call on a validity time that
// is no time of day (ReadModeWindow), a record value that cannot be read, or 32767 or more
// mode rows or slot rows of a mode.
std::vector<RunModeRecord> RunModesAt(const CallReads& reads, const Moment& at, const std::string& mode_code,
                                      const std::string& account_fashion, const std::string& room_type);

// RunModesAt for the moment text `at_time` (a text that is no moment fails
// the call) on the thread's gateway: adds to `mode_list`, under the key "K"
// and the list's count plus one, the short record of each
// (WriteShortRunModeRecord). Always 0. Also fails the call on a key already
// in `mode_list` or an unset list when a record is added.
int16_t GetRunModeList(const std::string& at_time, CollectionRef& mode_list, const std::string& mode_code,
                       const std::string& account_fashion, const std::string& room_type);

}  // namespace rovenna
