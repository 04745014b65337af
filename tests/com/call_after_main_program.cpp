// A host whose calls reach the component as the process ends. Its object
// of static storage duration calls the component from its destructor, after
// the component's own objects of static storage duration (made later,
// during main) would have ended. How the process ends is the second
// argument:
//   return          main returns.
//   exit-on-worker  a thread of the host calls exit while a call of another
//                   thread waits in the host's gateway; a handler the host
//                   registered with atexit before the component made
//                   anything then has a third thread call, and lets the
//                   waiting call go on.
//   quick-exit-on-worker  the same with quick_exit and at_quick_exit (no
//                   object of static storage duration ends).
//   pthread-exit    the main thread ends itself (pthread_exit) while
//                   another thread goes on calling; the process ends with
//                   that thread.
// It prints the answer of each call, one line each: "call: number
// description", or "call: returned" for a call that did not fail.
//   rovenna_call_after_main_program DATABASE [return|exit-on-worker|quick-exit-on-worker|pthread-exit]
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace {

using rovenna::Dictionary;
using rovenna::Value;

constexpr char kNow[] = "2026-12-14 20:00:00";

rovenna::DictionaryRef Rebuild() {
  return Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value(kNow)}});
}

void Print(const std::string& call, const std::function<void()>& work) {
  try {
    work();
    std::printf("%s: returned\n", call.c_str());
  } catch (const rovenna::CallError& error) {
    std::printf("%s: %d %s\n", call.c_str(), static_cast<int>(error.number()), error.description().c_str());
  }
  std::fflush(stdout);
}

// A terminal's read of the modes in force, by name and early bound, and
// what may be read outside a call; each line begins with `who`.
void CallsOfThread(const std::string& who, rovenna::BusinessLogic& logic) {
  Print(who + "Invoke GetRunModeOn", [&] {
    std::vector<Value> args{Value(kNow), Value(rovenna::Collection::New()), Value("B01")};
    logic.Invoke("GetRunModeOn", args);
  });
  Print(who + "GetRunModeOn", [&] {
    rovenna::CollectionRef modes = rovenna::Collection::New();
    logic.GetRunModeOn(kNow, modes, "B01");
  });
  std::printf("%sDescribeMembers: %zu\n", who.c_str(), rovenna::DescribeMembers().size());
  std::printf("%sLastFailure: %s\n", who.c_str(), rovenna::LastFailure().c_str());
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

// One step of the host's threads that another waits for.
class Signal {
 public:
  void Give() {
    std::lock_guard lock(mutex_);
    given_ = true;
    changed_.notify_all();
  }
  void Await() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return given_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool given_ = false;
};

// The host's gateway, which holds the first read of a call it is armed for
// until it is let go.
class HoldingGateway : public rovenna::GatewayWrapper {
 public:
  using GatewayWrapper::GatewayWrapper;
  int16_t QueryRows(const rovenna::Statement& statement, rovenna::CollectionRef& rows,
                    rovenna::CollectionRef& names, rovenna::CollectionRef& types, rovenna::CollectionRef& spare,
                    const std::string& separator) override {
    if (armed.exchange(false)) {
      held.Give();
      go_on.Await();
    }
    return GatewayWrapper::QueryRows(statement, rows, names, types, spare, separator);
  }
  std::atomic<bool> armed{false};
  Signal held;
  Signal go_on;
};

struct ExitOnWorker {
  std::shared_ptr<HoldingGateway> gateway;
  Signal exit_begun;
  Signal called;
  Signal held_call_ended;
};
ExitOnWorker* exit_on_worker = nullptr;

// Registered before the component made anything: it runs after the
// component's own objects of static storage duration would have ended.
void CallsOnceExitHasBegun() {
  exit_on_worker->exit_begun.Give();
  exit_on_worker->called.Await();
  exit_on_worker->gateway->go_on.Give();
  exit_on_worker->held_call_ended.Await();
}

// A call of another thread in flight as a thread calls exit (or
// quick_exit), and a call of a third thread once it has begun.
void EndWithExitOnWorker(const std::string& database, bool quick) {
  // Never destroyed: the handler reads it as the process ends.
  ExitOnWorker& ending = *new ExitOnWorker;
  exit_on_worker = &ending;
  std::string server, name = database, user, password, vardo, vardo_connection, ini_file;
  ending.gateway = std::make_shared<HoldingGateway>(rovenna::CreateDefaultGateway());
  ending.gateway->OpenConnection(server, name, user, password, vardo, vardo_connection, ini_file);
  std::thread([] {
    rovenna::BusinessLogic logic;
    logic.SetLocalConnect(Dictionary::New(
        {{"连接类型", Value("2")}, {"数据库对象", Value(rovenna::GatewayRef(exit_on_worker->gateway))}}));
    exit_on_worker->gateway->armed = true;
    // The modes of the day, which it reads through GetRunModeOn in turn.
    Print("held GetAllMode", [&] {
      rovenna::CollectionRef modes = rovenna::Collection::New();
      logic.GetAllMode(Dictionary::New({{"开始时间", Value(kNow)}}), modes);
      std::printf("held GetAllMode gave %d records\n", modes->Count());
    });
    exit_on_worker->held_call_ended.Give();
  }).detach();
  std::thread([database] {
    rovenna::BusinessLogic logic;
    logic.SetLocalConnect(Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value(database)}}));
    exit_on_worker->exit_begun.Await();
    CallsOfThread("other thread, ", logic);
    exit_on_worker->called.Give();
  }).detach();
  ending.gateway->held.Await();
  std::thread([quick] {
    if (quick) std::quick_exit(0);
    std::exit(0);
  }).join();
}

// The main thread ends itself; another thread calls once it has.
void EndWithPthreadExit(const std::string& database) {
  const pthread_t main_thread = pthread_self();
  std::thread([main_thread, database] {
    pthread_join(main_thread, nullptr);
    rovenna::BusinessLogic logic;
    logic.SetLocalConnect(Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value(database)}}));
    CallsOfThread("other thread, ", logic);
  }).detach();
  pthread_exit(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string ending = argc == 3 ? argv[2] : "return";
  const bool ends_on_worker = ending == "exit-on-worker" || ending == "quick-exit-on-worker";
  if ((argc != 2 && argc != 3) || (ending != "return" && !ends_on_worker && ending != "pthread-exit")) {
    std::fprintf(stderr, "usage: %s DATABASE [return|exit-on-worker|quick-exit-on-worker|pthread-exit]\n", argv[0]);
    return 2;
  }
  if (ending == "exit-on-worker") std::atexit(CallsOnceExitHasBegun);
  if (ending == "quick-exit-on-worker") std::at_quick_exit(CallsOnceExitHasBegun);
  host.logic.SetLocalConnect(Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value(argv[1])}}));
  // A terminal's work on a thread of its own (the settings, the statements
  // and the records of a call are made), and the member table read here.
  std::thread([] {
    rovenna::CollectionRef modes = rovenna::Collection::New();
    host.logic.GetRunModeOn(kNow, modes, "B01", "", "", "");
  }).join();
  std::printf("members: %zu\n", rovenna::DescribeMembers().size());
  std::fflush(stdout);
  if (ends_on_worker) EndWithExitOnWorker(argv[1], ending == "quick-exit-on-worker");
  if (ending == "pthread-exit") EndWithPthreadExit(argv[1]);
  return 0;
}
