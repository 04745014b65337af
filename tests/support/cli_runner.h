// Runs the rovenna command and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace rovenna::testing {

struct CliResult {
  int exit_code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs the rovenna binary with the given arguments (no shell involved).
CliResult RunCli(const std::vector<std::string>& args);

}  // namespace rovenna::testing
