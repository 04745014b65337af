// A failure of the database itself, which no guard turns into an answer.
#pragma once

#include <string>
#include <utility>

#include "platform/named_error.h"

namespace rovenna {

// An error of the database itself rather than of the statement: damaged,
// disk I/O failed, full, locked by another connection past the wait, the file
// gone after it was opened, the connection lost, or never opened. The
// component's gateways raise it (with kErrGateway), and so does a read that
// a host's gateway answers with a failure (RequireReadAnswered,
// gateway_answer.h); as every DataFault, it
// passes the guards, so that the call fails rather than answer from a
// database it could not read (the gateway's LastError names the cause).
class DatabaseFault : public DataFault {
 public:
  explicit DatabaseFault(std::string description) : DataFault(kErrGateway, std::move(description)) {}
};

}  // namespace rovenna
