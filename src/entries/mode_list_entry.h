// The rows of a "模式列表" entry ("模式编号", "是否默认使用"), as the batch's
// mode list and the previews' mode lists build and read them.
#pragma once

#include <string>

#include "common/call_reads.h"
#include "rovenna/value.h"

namespace rovenna {

// The count of `rows` (`what` they are, for the message), walked with a
// 16-bit position: 32767 rows or more fail with an overflow.
int CheckedListCount(const CollectionRef& rows, const char* what);

// Whether any row of a mode list has "是否默认使用", read by its leading
// number, exactly 1. The rows are walked with a 16-bit position: 32767 rows
// or more fail with an overflow.
bool HoldsDefaultMode(const CollectionRef& modes);

// The row of a mode list of one row of "模式说明表": "模式编号" and
// "是否默认使用" as read.
DataRowRef ModeListRow(const ModeRow& mode);

// Appends to `modes` the rows (ModeListRow) of the default modes
// ("是否默认使用" the text '1') of `room_type` in "模式说明表", in table order:
// the call's mode rows (a null room type is none).
void AppendRoomTypeDefaultModes(const CallReads& reads, const std::string& room_type, CollectionRef& modes);
// The same on the thread's gateway.
void AppendRoomTypeDefaultModes(const std::string& room_type, CollectionRef& modes);

// The rows of the "模式列表" entry of `condition`, whichever provider added
// it. Reading an absent key adds it empty, which holds no rows: that fails
// the call (the reader's guard handles it).
CollectionRef ReadModeList(const DictionaryRef& condition);

}  // namespace rovenna
