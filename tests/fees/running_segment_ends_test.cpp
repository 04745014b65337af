// Where a bill's running segments stop and begin, and which segment takes the
// stay's end: each room of a party charged for its own time.
#include "fees/running_segment_ends.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/moment.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::TestDatabase;

// A stored segment of bill M1: its room, start and end ("" for an empty
// text), times of day on 2026-12-14.
struct Stored {
  std::string room;
  std::string start;
  std::string end;
};

// What a running segment is priced over: "from-to cause", "none" for a
// segment that does not run or has no end; times of day.
struct PeriodCase {
  std::string name;
  std::vector<Stored> segments;
  std::vector<std::pair<std::string, std::string>> left;  // room, "出房时间" of its latest movement
  std::string until;                                        // "" for none
  std::vector<std::string> periods;
  int last;  // StayLastSegment, -1 for none
};

void PrintTo(const PeriodCase& c, std::ostream* out) { *out << c.name; }

std::optional<Moment> At(const std::string& time) {
  if (time.empty()) return std::nullopt;
  return ToMoment("2026-12-14 " + time);
}

std::string TimeOf(const Moment& moment) { return FormatMoment(moment, kTimePattern); }

class RunningPeriodsTest : public ::testing::TestWithParam<PeriodCase> {
 protected:
  TestDatabase db_;
};

TEST_P(RunningPeriodsTest, EachRoomIsChargedForItsOwnTime) {
  const PeriodCase& c = GetParam();
  for (const auto& [room, left] : c.left) {
    db_.Insert("消费位置明细表", {{"批次号", Value("P1")}, {"买单号", Value("M1")}, {"房间编号", Value(room)},
                                  {"操作类型", Value("开房")}, {"出房时间", Value(left.empty() ? "" : "2026-12-14 " + left)}});
  }
  const CallReads reads(*db_.gateway());
  const RoomsLeft rooms_left(reads, "P1");
  std::vector<SegmentSpan> spans;
  for (const Stored& s : c.segments) spans.push_back({"M1", s.room, false, At(s.start), At(s.end)});

  const std::vector<std::optional<RunningPeriod>> periods = RunningPeriods(spans, rooms_left, At(c.until));
  std::vector<std::string> got;
  for (const std::optional<RunningPeriod>& period : periods) {
    if (!period) {
      got.push_back("none");
      continue;
    }
    const char* cause = period->cause == StopCause::kNextSegment ? "next"
                        : period->cause == StopCause::kLeft      ? "left"
                                                                 : "until";
    got.push_back(TimeOf(period->from) + "-" + TimeOf(period->to) + " " + cause);
  }
  EXPECT_EQ(got, c.periods);
  const std::optional<size_t> last = StayLastSegment(spans, rooms_left, periods);
  EXPECT_EQ(last ? static_cast<int>(*last) : -1, c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, RunningPeriodsTest,
    ::testing::Values(
        PeriodCase{"OneRoomOneRunning", {{"B01", "16:30:00", "18:00:00"}, {"B01", "18:00:00", "18:00:00"}}, {}, "19:20:00",
                   {"none", "18:00:00-19:20:00 until"}, 1},
        // B02 joined at 19:00: both rooms run up to the moment; B02's segment
        // begins last.
        PeriodCase{"TwoRoomsAtOnce",
                   {{"B01", "16:30:00", "18:00:00"}, {"B01", "18:00:00", "18:00:00"}, {"B02", "19:00:00", "19:00:00"}},
                   {},
                   "19:20:00",
                   {"none", "18:00:00-19:20:00 until", "19:00:00-19:20:00 until"},
                   2},
        // A second segment of B01 written without closing the first: the
        // first stops where the second begins.
        PeriodCase{"TwoRunningInOneRoom", {{"B01", "18:00:00", "18:00:00"}, {"B01", "19:00:00", "19:00:00"}}, {},
                   "22:00:00", {"18:00:00-19:00:00 next", "19:00:00-22:00:00 until"}, 1},
        // Written twice from one moment: the second is held whole by the
        // first and takes no part in the stay's end.
        PeriodCase{"TwoRunningFromOneMoment", {{"B01", "18:00:00", "18:00:00"}, {"B01", "18:00:00", "18:00:00"}}, {},
                   "22:00:00", {"18:00:00-22:00:00 until", "22:00:00-22:00:00 until"}, 0},
        // The room that stays, closed a few seconds late at a leaving, and its
        // next segment written from the leaving's own moment: it begins
        // where the closed one ends.
        PeriodCase{"ANextSegmentWrittenBeforeTheClose",
                   {{"B01", "18:00:00", "19:30:02"}, {"B01", "19:29:57", "19:29:57"}}, {}, "21:00:00",
                   {"none", "19:30:02-21:00:00 until"}, 1},
        // A room left (its movement's 出房时间): its running segment stops
        // there, and the segment that takes the stay's end is of the room
        // still in use, though it began earlier.
        PeriodCase{"ARoomLeftStopsAtItsLeaving",
                   {{"B01", "18:00:00", "18:00:00"}, {"B02", "20:30:00", "20:30:00"}},
                   {{"B01", ""}, {"B02", "21:00:00"}},
                   "22:00:00",
                   {"18:00:00-22:00:00 until", "20:30:00-21:00:00 left"},
                   0},
        // A movement without 出房时间 is a room in use; without a movement
        // too.
        PeriodCase{"ARoomInUseRunsOn", {{"B01", "18:00:00", "18:00:00"}}, {{"B01", ""}}, "22:00:00",
                   {"18:00:00-22:00:00 until"}, 0},
        // Priced up to a moment before the start: a stop before it, which the
        // callers read as no time.
        PeriodCase{"UntilBeforeTheStart", {{"B01", "18:00:00", "18:00:00"}}, {}, "17:00:00",
                   {"18:00:00-17:00:00 until"}, 0},
        // No moment given and nothing else to stop it: no period.
        PeriodCase{"NoUntil", {{"B01", "18:00:00", "18:00:00"}}, {}, "", {"none"}, 0},
        // Every room left: the latest segment of the bill all the same.
        PeriodCase{"EveryRoomLeft", {{"B01", "16:30:00", "18:00:00"}, {"B02", "18:00:00", "20:00:00"}},
                   {{"B01", "18:00:00"}, {"B02", "20:00:00"}}, "22:00:00", {"none", "none"}, 1}),
    [](const ::testing::TestParamInfo<PeriodCase>& info) { return info.param.name; });

}  // namespace
}  // namespace rovenna
