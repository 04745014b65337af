/*
 * Checks GetStayWindow, which spans the visit's 消费计费明细表 rows and returns the window start and end
 * with slashes. A row whose start equals its end is running, and the type decides whether it ends
 * now or at the preset time, and whether the window ends at the preset time. A stay shorter than
 * the 基本时间单位 parameter is lengthened to one unit, unless a 续单 movement is found for the given
 * room. The file also checks PieceMoment, which reads stored texts as moments.
 */
#include "fees/get_stay_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/moment.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::ErrorOf;
using testing::TestDatabase;

struct Segment {
  // One charge row of bill M1, and an equal start and end mark it as running.
  std::string room, start, end;
};

struct Case {
  std::string name;
  std::vector<Segment> segments;
  std::string unit;  // 基本时间单位; "" for none
  std::string room_code;
  std::string now, preset;
  // Type 0 ends running rows now. Type 1 ends them and the window at the preset time, and type 2
  // ends them now and the window at the preset time.
  int16_t type;
  std::string start, end;  // expected window
};

constexpr char kDay[] = "2026-12-14 ";
// At gives the dashed form stored and passed, and Slash the form returned. Empty stays empty so a
// case can leave a time unset.
std::string At(const std::string& time) { return time.empty() ? "" : kDay + time; }
std::string Slash(const std::string& time) { return time.empty() ? "" : "2026/12/14 " + time; }

class GetStayWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Bind(); }

  void Run(const Case& c) {
    SCOPED_TRACE(c.name);
    // Both tables are cleared because Run is called repeatedly on one database, and a case without
    // a unit must find no 基本时间单位.
    db_.Execute("DELETE FROM 消费计费明细表");
    db_.Execute("DELETE FROM 参数表");
    for (const Segment& s : c.segments) {
      db_.Insert("消费计费明细表", {{"批次号", "P1"},
                                    {"买单号", "M1"},
                                    {"房间编号", s.room},
                                    {"开始时间", At(s.start)},
                                    {"结束时间", s.end.find('-') != std::string::npos ? s.end : At(s.end)}});
    }
    if (!c.unit.empty()) db_.SetParameter("基本时间单位", c.unit);
    std::string start, end;
    EXPECT_EQ(GetStayWindow("P1", "M1", c.room_code, At(c.now), At(c.preset), start, end, c.type), 0);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }

  TestDatabase db_;
};

TEST_F(GetStayWindowTest, WindowOfTheVisitsSegments) {
  // Worked: a 10:00 row running to now 10:10 is lengthened to the 30-minute unit, ending 10:30.
  // 10:29 gains one minute to reach it, and a 30.5 unit carries 10:10 to 10:30:30. A preset of
  // 09:00 before the 10:00 start leaves the negative span unchanged, and the 08:00–07:00 row is
  // ignored.
  const std::vector<Case> cases = {
      {"no segment: the window stays empty", {}, "30", "", "10:10:00", "", 0, "", ""},
      {"running segment, type 0: ends now, lengthened to one unit",
       {{"A01", "10:00:00", "10:00:00"}}, "30", "", "10:10:00", "", 0, Slash("10:00:00"), Slash("10:30:00")},
      {"type 2: running segment ends now, the window at the preset time",
       {{"A01", "10:00:00", "10:00:00"}}, "0", "", "10:10:00", "12:00:00", 2, Slash("10:00:00"), Slash("12:00:00")},
      {"type 1: running segment and window end at the preset time",
       {{"A01", "10:00:00", "10:00:00"}, {"A01", "09:00:00", "10:00:00"}}, "0", "", "10:10:00", "11:00:00", 1,
       Slash("09:00:00"), Slash("11:00:00")},
      {"a stay of exactly one unit is not lengthened",
       {{"A01", "10:00:00", "10:30:00"}}, "30", "", "", "", 0, Slash("10:00:00"), Slash("10:30:00")},
      {"one minute short of a unit gains that minute",
       {{"A01", "10:00:00", "10:29:00"}}, "30", "", "", "", 0, Slash("10:00:00"), Slash("10:30:00")},
      {"seconds of the end are kept",
       {{"A01", "10:00:30", "10:10:10"}}, "30", "", "", "", 0, Slash("10:00:30"), Slash("10:30:10")},
      {"a fractional unit counts to the second",
       {{"A01", "10:00:00", "10:10:00"}}, "30.5", "", "", "", 0, Slash("10:00:00"), Slash("10:30:30")},
      {"no unit parameter: never lengthened",
       {{"A01", "10:00:00", "10:05:00"}}, "", "", "", "", 0, Slash("10:00:00"), Slash("10:05:00")},
      {"preset time before the start: negative span, unchanged",
       {{"A01", "10:00:00", "11:00:00"}}, "300", "", "", "09:00:00", 2, Slash("10:00:00"), Slash("09:00:00")},
      {"a row ending before its start takes no part",
       {{"A01", "10:00:00", "10:30:00"}, {"A01", "08:00:00", "07:00:00"}}, "0", "", "", "", 0,
       Slash("10:00:00"), Slash("10:30:00")},
      {"moved from A01 to B02", {{"A01", "10:00:00", "11:00:00"}, {"B02", "11:00:00", "12:30:00"}}, "30", "", "", "",
       0, Slash("10:00:00"), Slash("12:30:00")},
      // The room codes sort against the order of the stay: the window still
      // covers the whole stay.
      {"moved from B02 to A01", {{"B02", "10:00:00", "11:00:00"}, {"A01", "11:00:00", "12:30:00"}}, "30", "", "", "",
       0, Slash("10:00:00"), Slash("12:30:00")},
      {"an end at 24:00:00 is midnight",
       {{"A01", "23:00:00", "2026-12-14 24:00:00"}}, "0", "", "", "", 0, Slash("23:00:00"), "2026/12/15 00:00:00"},
  };
  for (const Case& c : cases) Run(c);
}

TEST_F(GetStayWindowTest, AContinuedBillIsNotLengthenedWhenItsRoomIsGiven) {
  // The 续单 movement exists only for room A01 of bill M1.
  db_.Insert("消费位置明细表", {{"批次号", "P1"}, {"买单号", "M1"}, {"房间编号", "A01"}, {"操作类型", "续单"}});
  const std::vector<Segment> short_stay = {{"A01", "10:00:00", "10:10:00"}};
  // Given A01, the 10-minute stay keeps its 10:10 end. With no room or with B02 the movement is
  // not found, and the stay is lengthened to 10:30.
  Run({"续单 in A01", short_stay, "30", "A01", "", "", 0, Slash("10:00:00"), Slash("10:10:00")});
  Run({"no room code: the movement is not found", short_stay, "30", "", "", "", 0, Slash("10:00:00"),
       Slash("10:30:00")});
  Run({"another bill's room", short_stay, "30", "B02", "", "", 0, Slash("10:00:00"), Slash("10:30:00")});
}

TEST_F(GetStayWindowTest, OnlyTheVisitsRowsCountAndTheCallersValuesStayWithoutThem) {
  // Only batch P2, bill M2 has a row, so P1/M1 finds none and the caller's strings come back as
  // passed.
  db_.Insert("消费计费明细表",
             {{"批次号", "P2"}, {"买单号", "M2"}, {"开始时间", At("08:00:00")}, {"结束时间", At("09:00:00")}});
  std::string start = "2026/12/14 07:00:00", end = "2026/12/14 07:10:00";
  EXPECT_EQ(GetStayWindow("P1", "M1", "", At("10:00:00"), "", start, end, 0), 0);
  EXPECT_EQ(start, "2026/12/14 07:00:00");
  EXPECT_EQ(end, "2026/12/14 07:10:00");
}

TEST_F(GetStayWindowTest, AnUnreadableCurrentTimeThatIsUsedFailsTheCall) {
  db_.Insert("消费计费明细表",
             {{"批次号", "P1"}, {"买单号", "M1"}, {"开始时间", At("10:00:00")}, {"结束时间", At("10:00:00")}});
  std::string start, end;
  // The running row needs now under type 0, and "soon" is no moment, so the call throws.
  EXPECT_THROW(GetStayWindow("P1", "M1", "", "soon", "", start, end, 0), CallError);
}

TEST_F(GetStayWindowTest, AStayWithoutTheMomentThatEndsItFailsTheCall) {
  // Silently dropping the stay would price it at 0.
  db_.Insert("消费计费明细表",
             {{"批次号", "P1"}, {"买单号", "M1"}, {"开始时间", At("10:00:00")}, {"结束时间", At("10:00:00")}});
  struct Case {
    std::string now, preset;
    int16_t type;
  };
  // Type 0 without now, and type 1 without a preset time, each leave the running row without an
  // end, and both give kErrInvalidCall.
  for (const Case& c : {Case{"", At("12:00:00"), 0}, Case{At("12:00:00"), "", 1}}) {
    std::string start, end;
    EXPECT_EQ(ErrorOf([&] { GetStayWindow("P1", "M1", "", c.now, c.preset, start, end, c.type); }), kErrInvalidCall)
        << "type " << c.type;
  }
  // Once the row ends at 11:00, type 2 still needs the preset time for the window's end.
  db_.Execute("UPDATE 消费计费明细表 SET 结束时间 = ?", {Value(At("11:00:00"))});
  std::string start, end;
  EXPECT_THROW(GetStayWindow("P1", "M1", "", At("12:00:00"), "", start, end, 2), CallError);  // ends at 预置时间
  EXPECT_EQ(GetStayWindow("P1", "M1", "", "", "", start, end, 0), 0);  // a finished stay needs neither
  EXPECT_EQ(end, "2026/12/14 11:00:00");
}

// A piece is priced at the moment its text reads as once written for the
// stay window: either written form, a short form, an hour 24 as the next day;
// a text that is no moment has none.
TEST(PieceMoment, IsTheMomentOfTheStayText) {
  const struct {
    const char* text;
    const char* moment;  // null: no moment; a time alone is on the platform's day zero
  } cases[] = {
      {"2024-05-01 10:00:00", "2024-05-01 10:00:00"}, {"2024/05/01 10:00:00", "2024-05-01 10:00:00"},
      {"2024-5-1 9:05", "2024-05-01 09:05:00"},       {"2024-05-01 24:00:00", "2024-05-02 00:00:00"},
      {" 2024-05-01 10:00:00", "2024-05-01 10:00:00"}, {"2024-05-01 24:30:00", "2024-05-02 00:30:00"},
      {"10:30:00", "1899-12-30 10:30:00"},             {"no moment", nullptr},
      {"2024-02-30 10:00:00", nullptr},
  };
  // The cases cover dashes or slashes, missing leading zeros and seconds, a leading space, hours
  // 24 and 24:30 rolling into the next day, and an impossible 30 February that gives no moment.
  for (const auto& c : cases) {
    const std::optional<Moment> moment = PieceMoment(c.text);
    if (c.moment == nullptr) {
      EXPECT_FALSE(moment.has_value()) << c.text;
    } else {
      EXPECT_EQ(moment, ToMoment(c.moment)) << c.text;
    }
  }
}

}  // namespace
}  // namespace rovenna
