#include "common/call_reads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/get_parameter.h"
#include "common/run_mode_record.h"
#include "common/slot_rows.h"
#include "modes/find_run_modes.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::LanguageScope;
using testing::TestDatabase;

class CallReadsTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Bind(); }

  int64_t Sent() { return db_.gateway()->StatementCount(); }

  TestDatabase db_;
  LanguageScope english_{"en"};
};

// Rows are inserted so that their order in the table is not the order of
// their codes: a look-up takes the first row in table order, as the
// database's own look-up of one key does.
TEST_F(CallReadsTest, TheFirstRowOfAKeyIsTheFirstInTableOrder) {
  db_.Insert("参数表", {{"参数关键字", "抹零方式"}, {"结果", "Up"}});
  db_.Insert("参数表", {{"参数关键字", "抹零方式"}, {"结果", "Down"}});
  db_.Insert("系统公式表", {{"公式编号", "F2"}, {"公式名称", "应收算法"}});
  db_.Insert("系统公式表", {{"公式编号", "F1"}, {"公式名称", "应收算法"}});
  db_.Insert("时段价格表", {{"模式编号", "M"}, {"日期", "TUESDAY"}, {"基价", 20}});
  db_.Insert("时段价格表", {{"模式编号", "M"}, {"日期", "MONDAY"}, {"基价", 10}});
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*db_.gateway());
  EXPECT_EQ(reads->Parameter("抹零方式"), "Up");
  EXPECT_EQ(reads->FormulaCode("应收算法"), "F2");
  EXPECT_EQ(FirstSlotRecord(*reads, "M").day, "TUESDAY");

  // No row: the empty text, nothing, an empty list.
  EXPECT_EQ(reads->Parameter("没有"), "");
  EXPECT_EQ(reads->FormulaCode("没有"), "");
  EXPECT_EQ(reads->FormulaCondition("F2"), "");
  EXPECT_EQ(FirstSlotRow(*reads, "X"), nullptr);
  EXPECT_TRUE(reads->SlotRowsOf("X").empty());
}

TEST_F(CallReadsTest, ModesInForceComeByCodeUnlessAFilterNarrowsThem) {
  for (const char* mode : {"M2", "M1"}) {
    db_.Insert("模式说明表", {{"模式编号", mode}, {"房间类型编号", "T"}});
    db_.Insert("模式对应表", {{"模式编号", mode}, {"房间编号", "R"}});
    db_.Insert("时段价格表", {{"模式编号", mode}, {"日期", "WEDNESDAY"}});
  }
  auto codes = [](const std::string& room_type) {
    CollectionRef modes = Collection::New();
    FindRunModes("2024-05-01 12:00:00", modes, "", "", "", room_type);
    std::string out;
    for (int i = 1; i <= modes->Count(); ++i) out += ReadRunModeRecord(modes->Item(i)).mode_code + " ";
    return out;
  };
  EXPECT_EQ(codes(""), "M1 M2 ");
  EXPECT_EQ(codes("T"), "M2 M1 ");
}

TEST_F(CallReadsTest, AWriteWithinACallIsSeenByTheQuestionsAfterIt) {
  db_.SetParameter("房费算法", "1");
  const CallScope call;
  EXPECT_EQ(GetParameter("房费算法", 0), "1");
  const int64_t before = Sent();
  EXPECT_EQ(GetParameter("房费算法", 0), "1");
  EXPECT_EQ(Sent(), before);  // answered from the call's reads
  ASSERT_EQ(db_.gateway()->ExecuteSql({"UPDATE 参数表 SET 结果 = ? WHERE 参数关键字 = ?", {Value("2"), Value("房费算法")}}),
            kGatewayOk);
  EXPECT_EQ(GetParameter("房费算法", 0), "2");
}

TEST_F(CallReadsTest, OutsideACallEachQuestionReadsAgain) {
  db_.SetParameter("房费算法", "1");
  const int64_t before = Sent();
  GetParameter("房费算法", 0);
  GetParameter("房费算法", 0);
  EXPECT_EQ(Sent() - before, 2);
}

// A null is no value: it never equals the one asked for, the empty text
// included, as in the database.
TEST_F(CallReadsTest, ANullNeverAnswersAQuestion) {
  db_.Execute("INSERT INTO 时段价格表 (模式编号, 日期, 开始时间, 结束时间) VALUES ('M', NULL, '00:00:00', '24:00:00')");
  db_.Execute("INSERT INTO 时段价格表 (模式编号, 日期, 开始时间, 结束时间) VALUES ('M', '', NULL, '24:00:00')");
  db_.Execute("INSERT INTO 模式说明表 (模式编号, 房间类型编号, 计算方式) VALUES ('N', NULL, '0')");
  db_.Execute("INSERT INTO 系统公式结果表 (公式编号, 表达式结果, 公式) VALUES ('F', NULL, '1')");
  db_.Execute("INSERT INTO 系统公式结果表 (公式编号, 表达式结果, 公式) VALUES ('F', '', '2')");
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*db_.gateway());
  EXPECT_EQ(SlotRowsOfDay(*reads, "M", "").size(), 1u);             // the row of '' only
  EXPECT_TRUE(SlotRowsHolding(*reads, "M", "", "10:00:00").empty());  // its start is null
  EXPECT_EQ(reads->Mode("N")->room_type, "");
  EXPECT_TRUE(reads->Mode("N")->room_type_null);
  EXPECT_EQ(reads->FormulaExpression("F", ""), "2");
}

}  // namespace
}  // namespace rovenna
