// The function-list road: ChamberLain runs the providers of a configured list
// of "功能函数调用表" on the host's condition dictionary and writes the whole
// dictionary back as the result message.
#pragma once

#include <cstdint>
#include <string>

#include "rovenna/value.h"

namespace rovenna {

// Runs the list named by `condition` "功能名称" on the thread's gateway (bound
// by the caller) and appends every key of `condition` to `in_xml`.
// Returns 0. A failure of the list (an unset `condition`, a failed list
// statement, too many rows, a failure inside a provider whose guard is the
// whole call, an error of the database itself, a moment that does not read
// or a count past 16 bits inside any provider, an entry too long for the
// message's 16-bit counts) ends the call with that error, `in_xml` unchanged;
// the entries added before it stay in `condition`. `batch_code`, `room_code` and
// `reckoning_type` take no part.
int16_t ChamberLain(const std::string& batch_code, const std::string& room_code, std::string& in_xml,
                    DictionaryRef condition, int16_t& reckoning_type);

// The dispatcher: reads the valid rows of the list "功能名称" in "运算顺序"
// order and runs, row by row, the provider of the row's function code (exact
// comparison; a code without a provider is skipped). A provider whose guard
// is the entry only that fails leaves its entry out and the list goes on,
// unless what it read is at fault (a DataFault: the database failed, a
// stored moment or a moment of `condition` does not read, or a count
// overflowed its 16 bits), which ends the call.
void CallFunctionList(DictionaryRef& condition);

}  // namespace rovenna
