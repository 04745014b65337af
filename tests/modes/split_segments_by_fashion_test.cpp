#include "modes/split_segments_by_fashion.h"

#include <gtest/gtest.h>

#include "modes/mode_venue.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

using testing::Items;
using testing::ModeVenue;
using testing::PieceLines;
using testing::Texts;

// Room type T1 has mode A (18:00:00-02:00:00) and mode B (08:00:00-18:00:00),
// in this order; room type T2 has mode S (00:00:00-00:00:00).
class SplitSegmentsByFashionTest : public ::testing::Test, protected ModeVenue {
 protected:
  SplitSegmentsByFashionTest() {
    Mode("A", "T1", "18:00:00", "02:00:00");
    Mode("B", "T1", "08:00:00", "18:00:00");
    Mode("S", "T2", "00:00:00", "00:00:00");
    db.Bind();
  }

  // A charge segment as a keyed record, the form the charge-segment list has.
  static Value Segment(const std::string& mode, const std::string& start, const std::string& end) {
    return Value(MakeRecord({{"计费单号", Value("J1")},
                             {"模式编号", Value(mode)},
                             {"开始时间", Value(start)},
                             {"结束时间", Value(end)}}));
  }

  Texts Split(const std::vector<Value>& segments) {
    CollectionRef list = Collection::New();
    for (const Value& segment : segments) list->Add(segment);
    result_ = Collection::New();
    tags_ = Collection::New();
    EXPECT_EQ(SplitSegmentsByFashion(list, result_, tags_, "0"), 0);
    return PieceLines(result_);
  }

  Texts Tags() const { return Items(tags_); }

  CollectionRef result_;
  CollectionRef tags_;
};

TEST_F(SplitSegmentsByFashionTest, TagsEveryPieceByTheLastSegmentsWindows) {
  EXPECT_EQ(Split({Segment("A", "2024-05-01 17:00:00", "2024-05-01 19:00:00"),
                   Segment("A", "2024-05-01 19:00:00", "2024-05-01 23:00:00")}),
            (Texts{"A 2024-05-01 18:00:00-2024-05-01 19:00:00 K15", "B 2024-05-01 17:00:00-2024-05-01 18:00:00 K16",
                   "A 2024-05-01 19:00:00-2024-05-01 23:00:00 K15"}));
  EXPECT_EQ(Tags(), (Texts{"K15", "K16"}));

  // One segment inside A's evening window of its own date: window 5. B's
  // window, which only touches the segment's start, gives no piece.
  EXPECT_EQ(Split({Segment("B", "2024-05-01 18:00:00", "2024-05-01 20:00:00")}),
            (Texts{"A 2024-05-01 18:00:00-2024-05-01 20:00:00 K5"}));
  EXPECT_EQ(Tags(), (Texts{"K5"}));

  // A zero-length segment keeps a zero-length piece of each window holding
  // it, tagged by the first window that contains it.
  EXPECT_EQ(Split({Segment("A", "2024-05-01 18:00:00", "2024-05-01 18:00:00")}),
            (Texts{"A 2024-05-01 18:00:00-2024-05-01 18:00:00 K5", "B 2024-05-01 18:00:00-2024-05-01 18:00:00 K5"}));
}

TEST_F(SplitSegmentsByFashionTest, DropsPiecesThatNoWindowOfTheLastSegmentCovers) {
  // The first segment, three days earlier, lies outside the last one's span.
  EXPECT_EQ(Split({Segment("A", "2024-04-28 12:00:00", "2024-04-28 13:00:00"),
                   Segment("A", "2024-05-01 12:00:00", "2024-05-01 13:00:00"),
                   Dictionary::New({{"模式编号", Value("A")},
                                    {"开始时间", Value("2024/5/1 13:00")},
                                    {"结束时间", Value("2024/5/1 14:00")}})}),
            (Texts{"B 2024-05-01 12:00:00-2024-05-01 13:00:00 K26", "B 2024-05-01 13:00:00-2024-05-01 14:00:00 K26"}));

  // A segment of another room type: its pieces are tagged by whichever window
  // of the last segment's room type covers them.
  EXPECT_EQ(Split({Segment("S", "2024-05-01 12:00:00", "2024-05-01 13:00:00"),
                   Segment("A", "2024-05-01 12:00:00", "2024-05-01 13:00:00")}),
            (Texts{"S 2024-05-01 12:00:00-2024-05-01 13:00:00 K11", "B 2024-05-01 12:00:00-2024-05-01 13:00:00 K11"}));

  // The last segment's mode has no row: no windows, every piece dropped.
  EXPECT_EQ(Split({Segment("A", "2024-05-01 12:00:00", "2024-05-01 13:00:00"),
                   Segment("Z", "2024-05-01 13:00:00", "2024-05-01 14:00:00")}),
            Texts{});
  EXPECT_EQ(tags_->Count(), 0);
}

TEST_F(SplitSegmentsByFashionTest, HandlesEmptyAndUnsetLists) {
  CollectionRef empty = Collection::New();
  CollectionRef result = Collection::New();
  CollectionRef tags = Collection::New();
  tags->Add(Value("K1"));
  const CollectionRef passed_result = result;
  const CollectionRef passed_tags = tags;
  EXPECT_EQ(SplitSegmentsByFashion(empty, result, tags, "0"), 0);
  EXPECT_NE(result, passed_result);
  EXPECT_EQ(result->Count(), 0);
  EXPECT_EQ(tags, passed_tags);

  // Items in the result without segments: no window covers them.
  result->Add(Value(MakeRecord({{"开始时间", Value("2024-05-01 12:00:00")}, {"结束时间", Value("2024-05-01 13:00:00")},
                                {"模式编号", Value("A")}})));
  EXPECT_EQ(SplitSegmentsByFashion(empty, result, tags, "0"), 0);
  EXPECT_EQ(result->Count(), 0);

  CollectionRef unset;
  EXPECT_EQ(SplitSegmentsByFashion(empty, unset, tags, "0"), 0);
  EXPECT_EQ(unset, nullptr);
  EXPECT_THROW(SplitSegmentsByFashion(nullptr, result, tags, "0"), CallError);
}

}  // namespace
}  // namespace rovenna
