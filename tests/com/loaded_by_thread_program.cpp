// A host that loads the component's library (dlopen) on a thread of its
// own and calls it there, then, once that thread has ended, from the main
// thread and from another thread, and last from the destructor of its
// object of static storage duration as the process ends. It prints the
// answer of each call, one line each ("who: returned", or "who: number
// description").
//   rovenna_loaded_by_thread_program LIBRARY DATABASE
#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using ReadModes = void (*)(const char* database, char* answer, std::size_t size);

struct Host {
  ReadModes read_modes = nullptr;
  std::string database;

  void Call(const char* who) const {
    char answer[1024] = {};
    read_modes(database.c_str(), answer, sizeof answer);
    std::printf("%s: %s\n", who, answer);
    std::fflush(stdout);
  }

  ~Host() {
    if (read_modes) Call("as the process ends");
  }
};

// Made before main: it ends after everything made during it.
Host host;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s LIBRARY DATABASE\n", argv[0]);
    return 2;
  }
  host.database = argv[2];
  std::thread([library = argv[1]] {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      std::fprintf(stderr, "cannot load %s: %s\n", library, dlerror());
      return;
    }
    host.read_modes = reinterpret_cast<ReadModes>(dlsym(handle, "RovennaReadModes"));
    if (host.read_modes) host.Call("the loading thread");
  }).join();
  if (!host.read_modes) return 1;
  host.Call("the main thread");
  std::thread([] { host.Call("another thread"); }).join();
  return 0;
}
