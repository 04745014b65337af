/*
 * Checks the mode list built for a batch: the distinct modes its billing segments use, each with
 * its default flag from the mode table, followed by the default mode of every room type whose used
 * modes include no default. Each case runs a provider on a condition that holds only the batch
 * number, then compares the 模式列表 entry's captions, rows and dimension. The history twin reads the
 * history segment table in place of the live one.
 */
#include "functions/get_batch_mode_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "functions/entry_texts.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::CaptionsOf;
using testing::RowsOf;
using Rows = std::vector<std::vector<std::string>>;

class BatchModeListTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Bind(); }

  void Mode(const std::string& mode, const std::string& room_type, const std::string& is_default) {
    db_.Insert("模式说明表", {{"模式编号", mode}, {"房间类型编号", room_type}, {"是否默认使用", is_default}});
  }
  void Segment(const std::string& table, const std::string& batch, const std::string& mode) {
    db_.Insert(table, {{"批次号", batch}, {"模式编号", mode}});
  }

  testing::TestDatabase db_;
};

TEST_F(BatchModeListTest, TheBatchsModesAndTheDefaultModesOfTheirRoomTypes) {
  // Room type 01 has default 0101 and room type 03 has default 0302, while room type 02 has no
  // default at all.
  Mode("0101", "01", "1");
  Mode("0102", "01", "0");
  Mode("0103", "01", "0");
  Mode("0201", "02", "0");
  Mode("0301", "03", "0");
  Mode("0302", "03", "1");
  // For P2, modes 0102 and 0103 are both type 01 and neither is default, so 0101 is appended once
  // after them. P1 already uses 0101, so nothing is appended, and its doubled 0102 segment yields
  // one row.
  Segment("消费计费明细表", "P1", "0101");
  Segment("消费计费明细表", "P1", "0102");
  Segment("消费计费明细表", "P1", "0102");
  Segment("消费计费明细表", "P2", "0102");
  Segment("消费计费明细表", "P2", "0103");
  Segment("消费计费明细表", "P3", "0201");
  // Mode 9999 has no row in the mode table, so P4 yields no rows at all, not even an appended
  // default.
  Segment("消费计费明细表", "P4", "9999");
  Segment("消费计费明细表", "P5", "0201");
  Segment("消费计费明细表", "P5", "0301");
  // H1 exists only in the history table, so the live provider never sees it and the history
  // provider finds no P batch.
  Segment("消费计费明细历史表", "H1", "0103");

  struct Case {
    const char* what;
    DataProvider provider;
    const char* batch;
    Rows rows;
  };
  const Case cases[] = {
      {"a default mode among them: only the modes used, each once", &GetBatchModeList, "P1",
       {{"0101", "1"}, {"0102", "0"}}},
      {"two non-default modes of one type: the type's default once", &GetBatchModeList, "P2",
       {{"0102", "0"}, {"0103", "0"}, {"0101", "1"}}},
      {"a room type without a default mode adds nothing", &GetBatchModeList, "P3", {{"0201", "0"}}},
      {"default modes room type by room type", &GetBatchModeList, "P5", {{"0201", "0"}, {"0301", "0"}, {"0302", "1"}}},
      {"a mode the table no longer holds", &GetBatchModeList, "P4", {}},
      {"a batch without segments", &GetBatchModeList, "P9", {}},
      {"an empty batch", &GetBatchModeList, "", {}},
      {"the history twin reads the history", &GetHisBatchModeList, "H1", {{"0103", "0"}, {"0101", "1"}}},
      {"the history twin on a live batch", &GetHisBatchModeList, "P1", {}},
  };
  for (const Case& c : cases) {
    DictionaryRef condition = Dictionary::New({{"批次号", Value(c.batch)}});
    c.provider(condition);
    const Value entry = condition->Item("模式列表");
    EXPECT_EQ(CaptionsOf(entry), (std::vector<std::string>{"模式编号", "是否默认使用"})) << c.what;
    EXPECT_EQ(RowsOf(entry), c.rows) << c.what;
    EXPECT_EQ(entry.Item("维数").ToText(), "2");
  }
}

TEST_F(BatchModeListTest, TheDefaultTestReadsTheLeadingNumber) {
  Mode("0100", "01", "1");  // the default mode of room type 01
  Segment("消费计费明细表", "P1", "0101");
  const struct {
    const char* flag;
    bool is_default;
  } cases[] = {{"1", true},   {"01", true},  {"1.00", true}, {"1abc", true}, {" 1", true},
               {"2", false},  {"10", false}, {"1.5", false}, {"", false},    {"abc", false}};
  for (const auto& c : cases) {
    // Only the flag of 0101 changes from round to round; 0100 stays the default of room type 01.
    db_.Execute("DELETE FROM 模式说明表 WHERE 模式编号 = '0101'");
    Mode("0101", "01", c.flag);
    DictionaryRef condition = Dictionary::New({{"批次号", Value("P1")}});
    GetBatchModeList(condition);
    Rows expected = {{"0101", c.flag}};
    // A flag whose leading number is not 1 leaves room type 01 without a used default, so 0100 is
    // appended. "1abc" and " 1" read as 1, while "1.5" and "10" do not.
    if (!c.is_default) expected.push_back({"0100", "1"});
    EXPECT_EQ(RowsOf(condition->Item("模式列表")), expected) << '"' << c.flag << '"';
  }
}

TEST_F(BatchModeListTest, AnEntryAlreadyPresentFailsAndTheBatchIsAddedByItsRead) {
  DictionaryRef condition = Dictionary::New({{"模式列表", Value()}});
  EXPECT_EQ(testing::ErrorOf([&] { GetBatchModeList(condition); }), kErrDuplicateKey);
  // Reading the absent batch number adds it to the condition before the duplicate entry fails, so
  // the keys end with 批次号.
  EXPECT_EQ(condition->Keys(), (std::vector<std::string>{"模式列表", "批次号"}));
}

}  // namespace
}  // namespace rovenna
