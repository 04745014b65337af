#include "platform/settings.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ctime>
#include <iostream>
#include <mutex>
#include <string_view>

#include "platform/moment.h"
#include "platform/named_error.h"
#include "platform/never_destroyed.h"
#include "platform/thread_end.h"

namespace rovenna {
namespace {

// The language as read: not yet, English or Chinese.
enum LanguageState : int { kLanguageUnread, kLanguageEnglish, kLanguageChinese };

// The clock and the language are read on every call and set rarely: they
// are read without taking the mutex. A thread keeps the clock it last saw
// until a setting gives it a new generation.
struct Settings {
  std::mutex mutex;
  MessageSink sink;
  std::shared_ptr<const ClockSource> clock;
  std::atomic<uint64_t> clock_generation{1};
  std::atomic<int> language{kLanguageUnread};
  ComputerNameProvider name_provider;
};

// Never destroyed: the clock may be read as the process ends, after main
// (ClockNow), when objects of static storage duration may be gone.
Settings& Global() {
  static Settings& settings = NeverDestroyed<Settings>();
  return settings;
}

std::string SystemClock() {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

}  // namespace

void SetMessageSink(MessageSink sink) {
  std::lock_guard lock(Global().mutex);
  Global().sink = std::move(sink);
}

void ResetMessageSink() { SetMessageSink(nullptr); }

void ShowMessage(const std::string& text, const std::string& title) {
  MessageSink sink;
  {
    std::lock_guard lock(Global().mutex);
    sink = Global().sink;
  }
  if (sink) {
    sink(text, title);
  } else {
    std::cerr << title << ": " << text << std::endl;
  }
}

void SetClock(ClockSource source) {
  std::lock_guard lock(Global().mutex);
  Global().clock = source ? std::make_shared<const ClockSource>(std::move(source)) : nullptr;
  Global().clock_generation.fetch_add(1, std::memory_order_release);
}

void SetFixedClock(const std::string& moment) {
  // Read as every moment the host gives: a time of day needs its date.
  std::string fixed = FormatMoment(RequireHostMoment(kClockName, moment), kMomentPattern);
  SetClock([fixed] { return fixed; });
}

void ResetClock() { SetClock(nullptr); }

namespace {

// One reading of the clock `clock` as it was set, or of the system's clock
// where none is: a copy of the source runs.
std::string ReadClock(const std::shared_ptr<const ClockSource>& clock) {
  if (!clock) return SystemClock();
  ClockSource source = *clock;
  return source();
}

}  // namespace

std::string ClockNow() {
  Settings& settings = Global();
  if (ThreadStateEnded()) {
    // What the thread kept may be gone: the clock as set, read each time.
    std::shared_ptr<const ClockSource> clock;
    {
      std::lock_guard lock(settings.mutex);
      clock = settings.clock;
    }
    return ReadClock(clock);
  }
  struct Seen {
    uint64_t generation = 0;
    std::shared_ptr<const ClockSource> clock;
    ~Seen() { MarkThreadStateEnded(); }
  };
  thread_local Seen seen;
  if (settings.clock_generation.load(std::memory_order_acquire) != seen.generation) {
    std::lock_guard lock(settings.mutex);
    seen.clock = settings.clock;
    seen.generation = settings.clock_generation.load(std::memory_order_relaxed);
  }
  return ReadClock(seen.clock);
}

namespace {

// The language a setting names: "en" (or empty, the default) or "zh". Any
// other text is refused, naming where it came from: a silent fall back to
// English would price every weekday row of a Chinese venue at nothing.
int LanguageNamed(std::string_view kind, std::string_view name, std::string_view text) {
  if (text == "zh") return kLanguageChinese;
  if (text.empty() || text == "en") return kLanguageEnglish;
  RaiseNamedError(kErrInvalidCall, NamedValue(kind, name, text) + " is not a language: give en or zh");
}

}  // namespace

void SetLanguage(const std::string& language) {
  Global().language.store(LanguageNamed("argument", "language", language), std::memory_order_release);
}

std::string Language() {
  std::atomic<int>& state = Global().language;
  int language = state.load(std::memory_order_acquire);
  if (language == kLanguageUnread) {
    const char* env = std::getenv("ROVENNA_LANGUAGE");
    const int read = LanguageNamed("setting", "ROVENNA_LANGUAGE", env ? env : "");
    // A language set meanwhile stands.
    language = state.compare_exchange_strong(language, read, std::memory_order_acq_rel) ? read : language;
  }
  return language == kLanguageChinese ? "zh" : "en";
}

void RegisterComputerNameProvider(ComputerNameProvider provider) {
  std::lock_guard lock(Global().mutex);
  Global().name_provider = std::move(provider);
}

void UnregisterComputerNameProvider() { RegisterComputerNameProvider(nullptr); }

std::string DefaultDatabasePath() {
  const char* env = std::getenv("ROVENNA_DB");
  return env ? env : "";
}

std::string ComputerName() {
  ComputerNameProvider provider;
  {
    std::lock_guard lock(Global().mutex);
    provider = Global().name_provider;
  }
  if (provider) {
    try {
      return provider();
    } catch (...) {
      if (UnwindingEndedThread()) throw;  // the thread goes on ending
      return "";
    }
  }
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return "";
  return buf;
}

}  // namespace rovenna
