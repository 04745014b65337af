#include "modes/split_by_mode_windows.h"

#include <gtest/gtest.h>

#include "modes/mode_venue.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

using testing::Column;
using testing::Items;
using testing::ModeVenue;
using testing::PieceLines;
using testing::Texts;

// Mode A runs 18:00:00-02:00:00 and mode B 08:00:00-18:00:00, in this order,
// both of room type T1 and calculation class 0; mode E (class 2) is of the
// same room type.
class SplitByModeWindowsTest : public ::testing::Test, protected ModeVenue {
 protected:
  SplitByModeWindowsTest() {
    Mode("A", "T1", "18:00:00", "02:00:00");
    Mode("B", "T1", "08:00:00", "18:00:00");
    db.Bind();
  }

  // Splits a stay and gives the pieces as "mode start-end tag" lines.
  Texts Split(const std::string& start, const std::string& end, const std::vector<std::string>& fashions = {"0"}) {
    segments_ = Collection::New();
    EXPECT_EQ(SplitByModeWindows("A", start, end, segments_, tags_, fashions), 0);
    return PieceLines(segments_);
  }

  Texts Tags() const { return Items(tags_); }

  CollectionRef segments_;
  CollectionRef tags_;
};

TEST_F(SplitByModeWindowsTest, CutsAStayAtTheModeBoundaryInWindowOrder) {
  EXPECT_EQ(Split("2024-05-01 17:00:00", "2024-05-01 20:00:00"),
            (Texts{"A 2024-05-01 18:00:00-2024-05-01 20:00:00 K1", "B 2024-05-01 17:00:00-2024-05-01 18:00:00 K2"}));
  EXPECT_EQ(Tags(), (Texts{"K1", "K2"}));
  EXPECT_EQ(segments_->Item(1).AsCollection()->KeyAt(4), "标识");

  EXPECT_EQ(Split("2024-05-01 12:00:00", "2024-05-01 13:00:00"), (Texts{"B 2024-05-01 12:00:00-2024-05-01 13:00:00 K1"}));
  // Past midnight: the evening window of the day before.
  EXPECT_EQ(Split("2024-05-01 01:00:00", "2024-05-01 09:00:00"),
            (Texts{"A 2024-05-01 01:00:00-2024-05-01 02:00:00 K1", "B 2024-05-01 08:00:00-2024-05-01 09:00:00 K2"}));
}

TEST_F(SplitByModeWindowsTest, AWindowThatOnlyTouchesTheStayGivesNoPiece) {
  // B's window ends where the stay begins: no zero-length piece beside A's.
  EXPECT_EQ(Split("2024-05-01 18:00:00", "2024-05-01 20:00:00"),
            (Texts{"A 2024-05-01 18:00:00-2024-05-01 20:00:00 K1"}));
  EXPECT_EQ(Tags(), (Texts{"K1"}));
  // A's window begins where the stay ends.
  EXPECT_EQ(Split("2024-05-01 16:00:00", "2024-05-01 18:00:00"),
            (Texts{"B 2024-05-01 16:00:00-2024-05-01 18:00:00 K1"}));
  // A zero-length stay keeps a zero-length piece of every window holding it.
  EXPECT_EQ(Split("2024-05-01 12:00:00", "2024-05-01 12:00:00"), (Texts{"B 2024-05-01 12:00:00-2024-05-01 12:00:00 K1"}));
  EXPECT_EQ(Split("2024-05-01 18:00:00", "2024-05-01 18:00:00"),
            (Texts{"A 2024-05-01 18:00:00-2024-05-01 18:00:00 K1", "B 2024-05-01 18:00:00-2024-05-01 18:00:00 K1"}));
}

TEST_F(SplitByModeWindowsTest, PiecesThatBeginTogetherShareATag) {
  Mode("C", "T1", "18:00:00", "02:00:00");  // the same window as A
  Mode("D", "T1", "08:00:00", "12:00:00");  // begins with B, ends earlier
  EXPECT_EQ(Split("2024-05-01 19:00:00", "2024-05-01 20:00:00"),
            (Texts{"A 2024-05-01 19:00:00-2024-05-01 20:00:00 K1", "C 2024-05-01 19:00:00-2024-05-01 20:00:00 K1"}));
  EXPECT_EQ(Split("2024-05-01 07:00:00", "2024-05-01 13:00:00"),
            (Texts{"B 2024-05-01 08:00:00-2024-05-01 13:00:00 K1", "D 2024-05-01 08:00:00-2024-05-01 12:00:00 K1"}));
  EXPECT_EQ(Tags(), (Texts{"K1"}));

  // A piece already in the list lends its tag; numbering still starts at K1.
  segments_ = Collection::New();
  segments_->Add(Value(MakeRecord({{"开始时间", Value("2024/5/1 8:00")},
                                   {"结束时间", Value("2024/5/1 9:00")},
                                   {"模式编号", Value("X")},
                                   {"标识", Value("K7")}})));
  SplitByModeWindows("B", "2024-05-01 07:00:00", "2024-05-01 19:00:00", segments_, tags_, {"0"});
  EXPECT_EQ(Column(segments_, "标识"), (Texts{"K7", "K1", "K7", "K1", "K7"}));
  EXPECT_EQ(Column(segments_, "模式编号"), (Texts{"X", "A", "B", "C", "D"}));
  EXPECT_EQ(Tags(), (Texts{"K1"}));
}

TEST_F(SplitByModeWindowsTest, KeepsStoredTimesAsWritten) {
  db.Execute("DELETE FROM 模式说明表");
  Mode("A", "T1", "08:00:00", "08:00:00");  // a whole day
  EXPECT_EQ(Split("2024-05-01 07:00:00", "2024-05-01 09:00:00"),
            (Texts{"A 2024-05-01 07:00:00-2024-05-01 08:00:00 K1", "A 2024-05-01 08:00:00-2024-05-01 09:00:00 K2"}));

  db.Execute("DELETE FROM 模式说明表");
  Mode("A", "T1", "18:00:00", "24:00:00");
  EXPECT_EQ(Split("2024-05-01 20:00:00", "2024-05-02 01:00:00"), (Texts{"A 2024-05-01 20:00:00-2024-05-01 24:00:00 K1"}));

  // Windows reach from two days before the stay's date to two days after.
  db.Execute("DELETE FROM 模式说明表");
  Mode("A", "T1", "00:00:00", "24:00:00");
  EXPECT_EQ(Split("2024-05-01 12:00:00", "2024-05-06 12:00:00"),
            (Texts{"A 2024-05-01 12:00:00-2024-05-01 24:00:00 K1", "A 2024-05-02 00:00:00-2024-05-02 24:00:00 K2",
                   "A 2024-05-03 00:00:00-2024-05-03 24:00:00 K3"}));
}

TEST_F(SplitByModeWindowsTest, AdmitsTheListedCalculationClassesAsBoundValues) {
  Mode("E", "T1", "08:00:00", "18:00:00", "2");
  Mode("F", "T2", "08:00:00", "18:00:00");  // another room type
  Split("2024-05-01 12:00:00", "2024-05-01 13:00:00");
  EXPECT_EQ(Column(segments_, "模式编号"), (Texts{"B"}));
  Split("2024-05-01 12:00:00", "2024-05-01 13:00:00", {"0", "2"});
  EXPECT_EQ(Column(segments_, "模式编号"), (Texts{"B", "E"}));
  Split("2024-05-01 12:00:00", "2024-05-01 13:00:00", {"0') OR ('1'='1"});
  EXPECT_EQ(segments_->Count(), 0);
  EXPECT_EQ(tags_->Count(), 0);
}

TEST_F(SplitByModeWindowsTest, LeavesEverythingAloneWithoutASegmentList) {
  CollectionRef unset;
  CollectionRef tags = Collection::New();
  tags->Add(Value("K9"));
  const CollectionRef before = tags;
  EXPECT_EQ(SplitByModeWindows("A", "2024-05-01 12:00:00", "2024-05-01 13:00:00", unset, tags, {"0"}), 0);
  EXPECT_EQ(tags, before);
  EXPECT_EQ(tags->Count(), 1);

  // A mode without a row: the modes without a room type, here none.
  CollectionRef segments = Collection::New();
  SplitByModeWindows("Z", "2024-05-01 12:00:00", "2024-05-01 13:00:00", segments, tags, {"0"});
  EXPECT_EQ(segments->Count(), 0);
  EXPECT_EQ(tags->Count(), 0);

  EXPECT_THROW(SplitByModeWindows("A", "soon", "2024-05-01 13:00:00", segments, tags, {"0"}), CallError);
}

}  // namespace
}  // namespace rovenna
