// Stays on the demo venue priced by the segment fee engine: large rooms
// (room type 02) with the afternoon mode 0201 (10:00-18:00, 90 an hour) and
// the evening mode 0202 (18:00-02:00, 180 an hour), fees rounded down to
// whole yuan.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fees/reckon_segment_fee.h"
#include "platform/embedded_sql.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using ::testing::ElementsAreArray;
using testing::FeeRecordLines;
using testing::LanguageScope;
using testing::TestDatabase;

class DemoStayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(db_.gateway()->ExecuteScript(kDemoSql), 0) << db_.gateway()->LastError();
    db_.Bind();
  }

  TestDatabase db_;
  LanguageScope english_{"en"};
};

TEST_F(DemoStayTest, AnEveningStayIsPricedPieceByPieceUnderEachMode) {
  struct Case {
    std::string mode, start, end;
    std::vector<std::string> records;  // start | end | mode | fee
  };
  const Case cases[] = {
      // Monday afternoon into the evening: 90 minutes at 90, 120 at 180.
      {"0201", "2026-12-14 16:30:00", "2026-12-14 20:00:00",
       {"2026-12-14 16:30:00 | 2026-12-14 18:00:00 | 0201 | 135",
        "2026-12-14 18:00:00 | 2026-12-14 20:00:00 | 0202 | 360"}},
      // 89 minutes (boundaries crossed) at 90 is 133.50, rounded down; the
      // evening piece's mode does not depend on the segment's own mode.
      {"0202", "2026-12-14 16:31:20", "2026-12-14 20:10:00",
       {"2026-12-14 16:31:20 | 2026-12-14 18:00:00 | 0201 | 133",
        "2026-12-14 18:00:00 | 2026-12-14 20:10:00 | 0202 | 390"}},
      // Within the evening window, past midnight: one piece.
      {"0202", "2026-12-14 22:00:00", "2026-12-15 01:30:00",
       {"2026-12-14 22:00:00 | 2026-12-15 01:30:00 | 0202 | 630"}},
  };
  for (const Case& c : cases) {
    CollectionRef result = Collection::New();
    ReckonSegmentFee(c.mode, c.start, c.end, result);
    for (int i = 1; i <= result->Count(); ++i) ASSERT_TRUE(result->Item(i).Item("房费").IsNumber());
    EXPECT_THAT(FeeRecordLines(result), ElementsAreArray(c.records)) << c.start << " to " << c.end;
  }
}

}  // namespace
}  // namespace rovenna
