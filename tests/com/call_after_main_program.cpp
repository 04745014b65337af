// A host whose object of static storage duration calls the component from
// its destructor, after main has returned and after the component's own
// objects of static storage duration (made later, during main) have ended.
// It prints the answer of each call, one line each: "call: number
// description", or "call: returned" for a call that did not fail.
//   rovenna_call_after_main_program DATABASE
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "rovenna/value.h"

namespace {

using rovenna::Dictionary;
using rovenna::Value;

constexpr char kNow[] = "2026-12-14 20:00:00";

rovenna::DictionaryRef Rebuild() {
  return Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value(kNow)}});
}

void Print(const char* call, const std::function<void()>& work) {
  try {
    work();
    std::printf("%s: returned\n", call);
  } catch (const rovenna::CallError& error) {
    std::printf("%s: %d %s\n", call, static_cast<int>(error.number()), error.description().c_str());
  }
  std::fflush(stdout);
}

struct CallsAfterMain {
  rovenna::BusinessLogic logic;
  ~CallsAfterMain() {
    Print("Invoke ForMatCharge", [this] {
      std::vector<Value> args{Value(Rebuild())};
      logic.Invoke("ForMatCharge", args);
    });
    Print("ForMatCharge", [this] { logic.ForMatCharge(Rebuild()); });
    std::printf("LastFailure: %s\n", rovenna::LastFailure().c_str());
    std::fflush(stdout);
  }
};

// Made before main: it ends after everything the component made during it.
CallsAfterMain host;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATABASE\n", argv[0]);
    return 2;
  }
  host.logic.SetLocalConnect(Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value(argv[1])}}));
  // A terminal's work on a thread of its own (the settings, the statements
  // and the records of a call are made), and the member table read here.
  std::thread([] {
    rovenna::CollectionRef modes = rovenna::Collection::New();
    host.logic.GetRunModeOn(kNow, modes, "B01", "", "", "");
  }).join();
  std::printf("members: %zu\n", rovenna::DescribeMembers().size());
  return 0;
}
