#include "platform/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "rovenna/error.h"
#include "rovenna/host.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

// What ClockNow answers on a thread of its own.
std::string ClockNowOnAnotherThread() {
  std::string now;
  std::thread([&now] { now = ClockNow(); }).join();
  return now;
}

TEST(Settings, EveryThreadReadsTheClockLastSet) {
  // A thread that read one clock reads the next one set, wherever it was set.
  std::string seen;
  std::thread reader([&seen] {
    testing::FixedClock first("2026-12-14 20:00:00");
    seen = ClockNow();
    std::thread([] { SetFixedClock("2026-12-15 01:02:03"); }).join();
    seen += "|" + ClockNow();
  });
  reader.join();
  EXPECT_EQ(seen, "2026-12-14 20:00:00|2026-12-15 01:02:03");

  {
    testing::FixedClock clock("2026-12-14 9:05");
    EXPECT_EQ(ClockNow(), "2026-12-14 09:05:00");
    EXPECT_EQ(ClockNowOnAnotherThread(), "2026-12-14 09:05:00");
  }
  // Reset, the clock is the system's again: a moment, not the fixed one.
  EXPECT_NE(ClockNow(), "2026-12-14 09:05:00");
  EXPECT_NE(ClockNowOnAnotherThread(), "2026-12-14 09:05:00");
}

TEST(Settings, EachClockReadingRunsTheSourceAsItWasSet) {
  // A source that counts its own calls counts from where it was set each time.
  int calls = 0;
  SetClock([count = 0, &calls]() mutable {
    ++calls;
    return "2026-12-14 20:00:0" + std::to_string(++count);
  });
  EXPECT_EQ(ClockNow(), "2026-12-14 20:00:01");
  EXPECT_EQ(ClockNow(), "2026-12-14 20:00:01");
  EXPECT_EQ(ClockNowOnAnotherThread(), "2026-12-14 20:00:01");
  EXPECT_EQ(calls, 3);
  ResetClock();
}

TEST(Settings, LanguageIsEnglishOrChineseAndNothingElse) {
  const std::string previous = Language();
  for (const auto& [set, read] : {std::pair{"zh", "zh"}, std::pair{"en", "en"}, std::pair{"", "en"}}) {
    SetLanguage(set);
    EXPECT_EQ(Language(), read) << set;
    std::string other;
    std::thread([&other] { other = Language(); }).join();
    EXPECT_EQ(other, read) << set;
  }
  // Any other name is refused, naming it, and the language stays.
  SetLanguage("zh");
  for (const char* unknown : {"fr", "ZH", "zh "}) {
    EXPECT_EQ(testing::ErrorTextOf([&] { SetLanguage(unknown); }),
              std::to_string(kErrInvalidCall) + ": Invalid procedure call or argument: argument \"language\" = \"" +
                  unknown + "\" is not a language: give en or zh");
    EXPECT_EQ(Language(), "zh") << unknown;
  }
  SetLanguage(previous);
}

}  // namespace
}  // namespace rovenna
