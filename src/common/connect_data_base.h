// Binding the thread's database gateway from an object's LocalConnect.
#pragma once

#include <cstdint>
#include <functional>

#include "rovenna/value.h"

namespace rovenna {

// Replaces the thread's gateway with a new one and opens it by the leading
// number of "连接类型": absent or 0 with seven empty texts, exactly 1 with the
// seven link values (a "LingServerName" naming a server gets the ODBC backend
// in place of the embedded one), exactly 2 uses the host's object under
// "数据库对象";
// any other number leaves the new gateway unopened and says so. A gateway
// that did not open fails its first operation with the cause.
void ConnectDataBase(DictionaryRef local_connect);

// Runs `work` on the thread's gateway in one write transaction taken before
// `work` reads, and gives its answer: a method that reads rows and rewrites
// them runs so, and two terminals working on one bill take turns. A
// gateway's RunWriteTransaction that returns without running `work` fails
// the call (kErrGateway), saying so.
int16_t RunUnderWriteLock(const std::function<int16_t()>& work);

}  // namespace rovenna
