#include "platform/settings.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <mutex>

#include "platform/moment.h"

namespace rovenna {
namespace {

struct Settings {
  std::mutex mutex;
  MessageSink sink;
  ClockSource clock;
  std::string language;
  bool language_read = false;
  ComputerNameProvider name_provider;
};

Settings& Global() {
  static Settings settings;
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
  Global().clock = std::move(source);
}

void SetFixedClock(const std::string& moment) {
  std::string fixed = FormatMoment(ToMoment(moment), kMomentPattern);
  SetClock([fixed] { return fixed; });
}

void ResetClock() { SetClock(nullptr); }

std::string ClockNow() {
  ClockSource clock;
  {
    std::lock_guard lock(Global().mutex);
    clock = Global().clock;
  }
  return clock ? clock() : SystemClock();
}

void SetLanguage(const std::string& language) {
  std::lock_guard lock(Global().mutex);
  Global().language = language;
  Global().language_read = true;
}

std::string Language() {
  std::lock_guard lock(Global().mutex);
  if (!Global().language_read) {
    const char* env = std::getenv("ROVENNA_LANGUAGE");
    Global().language = (env && std::string(env) == "zh") ? "zh" : "en";
    Global().language_read = true;
  }
  return Global().language == "zh" ? "zh" : "en";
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
      return "";
    }
  }
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return "";
  return buf;
}

}  // namespace rovenna
