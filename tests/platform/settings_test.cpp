#include "platform/settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <utility>

#include "platform/moment.h"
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

struct FixedClockCase {
  std::string name;
  std::string text;
  std::string answer;  // what ClockNow then gives, or the error ("13: ...")
};

void PrintTo(const FixedClockCase& c, std::ostream* out) { *out << c.name; }

class FixedClockText : public ::testing::TestWithParam<FixedClockCase> {};

// The fixed clock is read as every moment the host gives: a date, with or
// without a time of day. Anything else is refused, naming it, and the clock
// stays as it was.
TEST_P(FixedClockText, IsAMomentWithADate) {
  const FixedClockCase& c = GetParam();
  testing::FixedClock before("2026-12-14 18:00:00");
  const std::string refused = testing::ErrorTextOf([&] { SetFixedClock(c.text); });
  if (refused == "returned") {
    EXPECT_EQ(ClockNow(), c.answer);
    EXPECT_EQ(FormatMoment(Now(), kMomentPattern), c.answer);
  } else {
    EXPECT_EQ(refused, c.answer);
    EXPECT_EQ(ClockNow(), "2026-12-14 18:00:00");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FixedClockText,
    ::testing::Values(
        FixedClockCase{"Full", "2026-12-14 20:00:00", "2026-12-14 20:00:00"},
        FixedClockCase{"SlashesWithoutSeconds", "2026/12/14 9:05", "2026-12-14 09:05:00"},
        FixedClockCase{"ADateAlone", "2026-12-14", "2026-12-14 00:00:00"},
        FixedClockCase{"Hour24", "2026-12-14 24:00:00", "2026-12-15 00:00:00"},
        FixedClockCase{"ATimeWithoutADate", "20:00:00",
                       "13: Type mismatch: \"clock\" = \"20:00:00\" is a time of day without a date"},
        FixedClockCase{"NoMoment", "tonight", "13: Type mismatch: \"clock\" = \"tonight\" is not a moment"},
        FixedClockCase{"Empty", "", "13: Type mismatch: \"clock\" = \"\" is not a moment"}),
    [](const ::testing::TestParamInfo<FixedClockCase>& info) { return info.param.name; });

TEST(Settings, AClockSourceWithoutADateFailsTheCallThatReadsIt) {
  for (const auto& [text, fault] : {std::pair{"20:00:00", "is a time of day without a date"},
                                    std::pair{"tonight", "is not a moment"}}) {
    SetClock([source = std::string(text)] { return source; });
    EXPECT_EQ(testing::ErrorTextOf([] { Now(); }),
              std::string("13: Type mismatch: \"clock\" = \"") + text + "\" " + fault);
  }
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
