// Runs the rovenna command and captures what it prints.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rovenna::testing {

struct CliResult {
  int exit_code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs the rovenna binary with the given arguments (no shell involved), in
// this process's environment with the settings of `env` ("NAME=value") put
// in place of their namesakes.
CliResult RunCli(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// Runs the program at `path` as RunCli runs the rovenna binary.
CliResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {});

// What terminals working at once gave back.
struct TerminalResults {
  std::vector<int16_t> statuses;  // of the threads
  std::vector<CliResult> commands;  // of the commands
};

// Terminals working at the same moment: `threads` threads that each run
// `in_thread`, and `commands` threads that each run the rovenna command with
// `args`, all released together once every one has started.
TerminalResults RunTerminalsAtOnce(int threads, const std::function<int16_t()>& in_thread, int commands,
                                   const std::vector<std::string>& args);

}  // namespace rovenna::testing
