// The typed views of the records the procedures exchange.
#include <gtest/gtest.h>

#include "common/fee_record.h"
#include "common/slot_price_record.h"
#include "common/stay_window.h"
#include "common/tagged_segment.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

// A tagged segment writes four keys with 标识 last. An empty tag leaves 标识 out, giving three keys,
// and such a piece reads back with an empty tag. A record holding only 开始时间 raises CallError.
TEST(SharedRecordsTest, ATaggedSegmentKeepsItsKeyOrderAndAnUntaggedPieceHasThreeKeys) {
  const CollectionRef tagged = WriteTaggedSegment({"2024-05-01 10:00:00", "2024-05-01 12:00:00", "M1", "K2"});
  ASSERT_EQ(tagged->Count(), 4);
  EXPECT_EQ(tagged->KeyAt(1), "开始时间");
  EXPECT_EQ(tagged->KeyAt(4), "标识");
  const TaggedSegment read = ReadTaggedSegment(Value(tagged));
  EXPECT_EQ(read.mode_code, "M1");
  EXPECT_EQ(read.tag, "K2");

  const CollectionRef piece = WriteTaggedSegment({"a", "b", "M2", ""});
  EXPECT_EQ(piece->Count(), 3);
  EXPECT_EQ(ReadTaggedSegment(Value(piece)).tag, "");
  // A keyed record without a segment's own field fails as an item read does.
  EXPECT_THROW(ReadTaggedSegment(Value(MakeRecord({{"开始时间", Value("a")}}))), CallError);
}

// The fee is kept as the Value given, so the text "88" stays text and still converts to 88.
TEST(SharedRecordsTest, AFeeRecordHoldsItsFeeAsGiven) {
  const CollectionRef record = WriteFeeRecord({"s", "e", "M1", Value("88")});
  ASSERT_EQ(record->Count(), 4);
  EXPECT_EQ(record->KeyAt(4), "房费");
  const FeeRecord read = ReadFeeRecord(Value(record));
  EXPECT_TRUE(read.fee.IsText());
  EXPECT_DOUBLE_EQ(read.fee.ToDouble(), 88);
}

// The dictionary keeps its four keys in order, and slash-dated moments come back exactly as
// written. A null dictionary raises kErrObjectNotSet.
TEST(SharedRecordsTest, TheStayWindowRoundTripsThroughItsDictionary) {
  const DictionaryRef window = WriteStayWindow({"2024/05/01 10:00:00", "2024/05/01 12:00:00", "p", "n"});
  EXPECT_EQ(window->Keys(), (std::vector<std::string>{"开始时间", "结束时间", "预置时间", "现在时间"}));
  const StayWindow read = ReadStayWindow(window);
  EXPECT_EQ(read.end, "2024/05/01 12:00:00");
  EXPECT_EQ(read.now_time, "n");
  EXPECT_EQ(testing::ErrorOf([] { ReadStayWindow(nullptr); }), kErrObjectNotSet);
}

// Slot fields are read as texts, so the stored 88 becomes "88". Columns not inserted carry the
// table's defaults, such as 结束时间 "24:00:00" and 基价类型 "0".
TEST(SharedRecordsTest, ASlotRowReadsItsStoredTextsAndMissingColumnsAsEmpty) {
  testing::TestDatabase db;
  db.Insert("时段价格表", {{"模式编号", "M1"}, {"日期", "MONDAY"}, {"基价", 88}, {"折扣", "0.9"}});
  CollectionRef rows, names, types, spare;
  db.gateway()->QueryRows({"SELECT * FROM 时段价格表", {}}, rows, names, types, spare);
  ASSERT_EQ(rows->Count(), 1);
  const SlotPriceRecord slot = ReadSlotPriceRecord(rows->Item(1));
  EXPECT_EQ(slot.base_price, "88");
  EXPECT_EQ(slot.discount, "0.9");
  EXPECT_EQ(slot.end, "24:00:00");  // the column's default
  EXPECT_EQ(slot.price_type, "0");

  CollectionRef few;
  db.gateway()->QueryRows({"SELECT 基价 FROM 时段价格表", {}}, few, names, types, spare);
  // A column the query does not select, or a null row, reads as "".
  EXPECT_EQ(ReadSlotPriceRecord(few->Item(1)).min_minutes, "");
  EXPECT_EQ(ReadSlotPriceRecord(DataRowRef()).base_price, "");

  // Writing gives 20 keys with 基价 seventh, and the written collection reads back the same mode
  // code.
  const CollectionRef written = WriteSlotPriceRecord(slot);
  ASSERT_EQ(written->Count(), 20);
  EXPECT_EQ(written->KeyAt(7), "基价");
  EXPECT_EQ(ReadSlotPriceRecord(Value(written)).mode_code, "M1");
}

}  // namespace
}  // namespace rovenna
