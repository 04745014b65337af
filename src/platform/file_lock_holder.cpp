#include "platform/file_lock_holder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace rovenna {
namespace {

// A file as the table of file locks names it: "major:minor:inode", the
// device's numbers in hexadecimal.
std::string LockTableName(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "";
  char name[64];
  std::snprintf(name, sizeof name, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  return name;
}

}  // namespace

std::string LockedFileCause(const std::string& path) {
  std::vector<std::string> files;
  for (const std::string& file : {path, path + "-shm"}) {
    if (std::string name = LockTableName(file); !name.empty()) files.push_back(std::move(name));
  }
  // Each line holds a lock: "1: POSIX  ADVISORY  WRITE 4242 fe:00:131 1073741824 1073741824"; a line whose
  // kind is "->" waits for one.
  const long self = static_cast<long>(::getpid());
  std::set<long> others;
  bool ours = false;
  std::ifstream table("/proc/locks");
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, file;
    long pid = 0;
    if (!(fields >> number >> kind) || kind == "->" || !(fields >> mode >> access >> pid >> file)) continue;
    bool of_file = false;
    for (const std::string& name : files) of_file = of_file || file == name;
    if (!of_file) continue;
    if (pid == self) {
      ours = true;
    } else if (pid > 0) {
      others.insert(pid);
    }
  }
  std::string programs;
  for (long pid : others) programs += (programs.empty() ? "" : ", ") + std::to_string(pid);
  if (!programs.empty()) {
    programs = "another program (process" + std::string(others.size() > 1 ? "es " : " ") + programs + ")";
  }
  const std::string connection = "another connection of this program";
  // The table does not tell which lock the wait was for, nor this
  // program's connections apart.
  if (!programs.empty() && ours) return "it is locked by " + programs + " or by " + connection;
  if (!programs.empty()) return "it is locked by " + programs;
  if (ours) return "it is locked by " + connection;
  return "it was locked by another connection";
}

}  // namespace rovenna
