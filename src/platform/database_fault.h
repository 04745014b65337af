// A failure of the database itself, which no guard turns into an answer.
#pragma once

#include <string>
#include <utility>

#include "rovenna/error.h"

namespace rovenna {

// An error of the database itself rather than of the statement: damaged,
// disk I/O failed, full, locked by another program past the wait, the file
// gone after it was opened, the connection lost, or never opened. The
// component's gateways raise it (with kErrGateway); a guard that turns a
// failure into "no entry", "no row" or a status lets it through, so that the
// call fails rather than answer from a database it could not read. (The
// methods that answer -1 for any failure still do; the gateway's LastError
// names the cause.)
class DatabaseFault : public CallError {
 public:
  explicit DatabaseFault(std::string description) : CallError(kErrGateway, std::move(description)) {}
};

}  // namespace rovenna
