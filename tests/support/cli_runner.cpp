/*
 * Starts a program as a child process with its standard output and error piped back, and runs such
 * commands alongside caller-given functions on threads released together. RunCli fixes the path to
 * the rovenna binary and hands off to RunProgram. RunProgram builds argv and an environment that
 * merges the caller's settings with the inherited ones, forks, execs, then collects both streams
 * and the exit code. RunTerminalsAtOnce gives each thread its own slot of a shared
 * TerminalResults.
 */
#include "support/cli_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace rovenna::testing {
namespace {

// Reads until read returns 0 at end of file or -1 on an error, so an error shows up only as output
// cut short.
std::string ReadAll(int fd) {
  std::string out;
  std::array<char, 4096> buf{};
  ssize_t n;
  while ((n = read(fd, buf.data(), buf.size())) > 0) out.append(buf.data(), static_cast<size_t>(n));
  return out;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  return RunProgram(ROVENNA_CLI_PATH, args, env);
}

CliResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                     const std::vector<std::string>& env) {
  // Everything the child needs is made before the fork: a child of a process
  // whose other threads hold the allocator's lock must not allocate.
  std::string program = path;
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  // The program's own path becomes argv[0], ahead of the caller's arguments.
  argv.push_back(program.data());
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> settings = env;
  std::vector<char*> envp;
  for (auto& setting : settings) envp.push_back(setting.data());
  // An inherited setting is kept only when no setting in env has the same name, the text before
  // the first '='. For example, env {"HOME=/x"} drops the inherited HOME and keeps every other
  // variable.
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view inherited(*e);
    const auto same_name = [&inherited](const std::string& setting) {
      const size_t name = setting.find('=');
      return inherited.substr(0, inherited.find('=')) == std::string_view(setting).substr(0, name);
    };
    if (std::none_of(settings.begin(), settings.end(), same_name)) envp.push_back(*e);
  }
  envp.push_back(nullptr);
  // Close-on-exec, so that a command started meanwhile from another thread
  // does not hold these pipes open.
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    // dup2 leaves the new descriptors 1 and 2 without close-on-exec, so they survive execve while
    // the pipe ends they copy are closed.
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    execve(program.c_str(), argv.data(), envp.data());
    // 127 tells a failed execve apart, and _exit skips the exit handlers and stdio buffers copied
    // from the parent.
    _exit(127);
  }
  // The parent must drop its write ends, or ReadAll would never see end of file after the child
  // exits.
  close(out_pipe[1]);
  close(err_pipe[1]);
  CliResult result;
  // Standard error is small; read standard output first, then standard error.
  result.out = ReadAll(out_pipe[0]);
  result.err = ReadAll(err_pipe[0]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TerminalResults RunTerminalsAtOnce(int threads, const std::function<int16_t()>& in_thread, int commands,
                                   const std::vector<std::string>& args) {
  TerminalResults results;
  // Both vectors are sized before any thread starts, so the threads' writes never reallocate them.
  results.statuses.assign(static_cast<size_t>(threads), -2);
  results.commands.resize(static_cast<size_t>(commands));
  std::atomic<int> ready{0};
  // Every thread counts itself, then spins until all have arrived. With 3 threads and 2 commands,
  // none runs its work before the fifth has started.
  const int everyone = threads + commands;
  auto wait_for_everyone = [&] {
    ready.fetch_add(1);
    while (ready.load() < everyone) std::this_thread::yield();
  };
  std::vector<std::thread> terminals;
  for (size_t t = 0; t < results.statuses.size(); ++t) {
    // t is copied into the thread, so each thread writes only its own element.
    terminals.emplace_back([&, t] {
      wait_for_everyone();
      results.statuses[t] = in_thread();
    });
  }
  for (size_t c = 0; c < results.commands.size(); ++c) {
    terminals.emplace_back([&, c] {
      wait_for_everyone();
      results.commands[c] = RunCli(args);
    });
  }
  // The threads hold references to these locals, so every thread is joined before returning.
  for (std::thread& terminal : terminals) terminal.join();
  return results;
}

}  // namespace rovenna::testing
