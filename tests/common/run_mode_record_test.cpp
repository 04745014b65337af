/*
 * Checks that WriteRunModeRecord lays a RunModeRecord out as a keyed collection with a fixed key
 * order. The collection has 26 fields, or 31 when host_fields is set. ReadRunModeRecord reads such
 * a collection, or a dictionary, back into the struct. Reading converts numeric texts and refuses
 * values that are not numbers or not records.
 */
#include "common/run_mode_record.h"

#include <gtest/gtest.h>

#include "rovenna/error.h"

namespace rovenna {
namespace {

// A record with every short field set, so a round trip can check values at both ends of the key
// order.
RunModeRecord SampleRecord() {
  RunModeRecord record;
  record.mode_code = "0202";
  record.mode_name = "大包夜场";
  record.min_amount = 300;
  record.base_price = 120;
  record.discount = 0.8;
  record.slot_price = 96;
  record.start = "2026-12-14 18:00:00";
  record.end = "2026-12-15 02:00:00";
  record.price_type = 0;
  record.is_default = 1;
  record.min_use_minutes = 60;
  record.within_slot = 1;
  record.open_ignore_minutes = 5;
  record.conditional = 0;
  return record;
}

// Key positions 1, 3, 9 and 26 fix the order, and numbers are written as doubles while the code is
// written as text.
TEST(RunModeRecordTest, WritesTheShortRecordInOrderAndReadsItBack) {
  const CollectionRef written = WriteRunModeRecord(SampleRecord());
  ASSERT_EQ(written->Count(), 26);
  EXPECT_EQ(written->KeyAt(1), "模式编号");
  EXPECT_EQ(written->KeyAt(3), "最低消费金额");
  EXPECT_EQ(written->KeyAt(9), "基价类型");
  EXPECT_EQ(written->KeyAt(26), "是否条件");
  EXPECT_TRUE(written->Item("模式编号").IsText());
  EXPECT_EQ(written->Item("基价").kind(), ValueKind::kDouble);

  const RunModeRecord read = ReadRunModeRecord(Value(written));
  // With only 26 fields, the read sets host_fields to false.
  EXPECT_FALSE(read.host_fields);
  EXPECT_EQ(read.mode_code, "0202");
  EXPECT_EQ(read.end, "2026-12-15 02:00:00");
  EXPECT_DOUBLE_EQ(read.slot_price, 96);
  EXPECT_DOUBLE_EQ(read.min_use_minutes, 60);
  EXPECT_DOUBLE_EQ(read.open_ignore_minutes, 5);
  EXPECT_DOUBLE_EQ(read.within_slot, 1);
}

// The five host fields follow the short record at positions 27 to 31, and their presence sets
// host_fields on reading.
TEST(RunModeRecordTest, TheHostRecordCarriesFiveMoreFields) {
  RunModeRecord record = SampleRecord();
  record.host_fields = true;
  record.date_flag = "1";
  record.valid_start = "2026-12-14 18:00:00";
  record.valid_end = "2026-12-15 06:00:00";
  record.mode_type_code = "02";
  const CollectionRef written = WriteRunModeRecord(record);
  ASSERT_EQ(written->Count(), 31);
  EXPECT_EQ(written->KeyAt(27), "日期类型");
  EXPECT_EQ(written->KeyAt(31), "模式类型编号");

  const RunModeRecord read = ReadRunModeRecord(Value(written));
  EXPECT_TRUE(read.host_fields);
  EXPECT_EQ(read.date_flag, "1");
  EXPECT_EQ(read.valid_end, "2026-12-15 06:00:00");
  EXPECT_EQ(read.mode_type_code, "02");
}

// A dictionary with only two keys still reads, and the text "88" converts to 88. A discount of
// "八折" raises kErrTypeMismatch, and a plain text value raises CallError.
TEST(RunModeRecordTest, ReadsADictionaryAndRefusesWhatIsNoRecord) {
  DictionaryRef dictionary = Dictionary::New({{"模式编号", Value("01")}, {"基价", Value("88")}});
  const RunModeRecord read = ReadRunModeRecord(Value(dictionary));
  EXPECT_EQ(read.mode_code, "01");
  EXPECT_DOUBLE_EQ(read.base_price, 88);
  EXPECT_EQ(dictionary->Count(), 2);  // reading adds no key

  dictionary->Set("折扣", Value("八折"));
  try {
    ReadRunModeRecord(Value(dictionary));
    FAIL() << "a discount that is no number was read";
  } catch (const CallError& error) {
    EXPECT_EQ(error.number(), kErrTypeMismatch);
  }
  EXPECT_THROW(ReadRunModeRecord(Value("text")), CallError);
}

}  // namespace
}  // namespace rovenna
