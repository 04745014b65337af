#include "fees/bak_up_charge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::TestDatabase;
using Rows = std::vector<std::vector<std::string>>;

std::string At(const std::string& time) { return "2026-12-14 " + time; }

// Room B01 holds bill M1 of visit P1, which was in B02 before. The large
// rooms (type 02) have a day mode D (10:00-18:00, 30 a piece) and a night
// mode N (18:00-02:00, 50 a piece); the small ones (type 01) a mode S (5 a
// piece). All are flat-priced, so every piece shows its own price.
class ChargeMaintenanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Insert("房间表", {{"房间编号", "B01"}, {"房间类型编号", "02"}, {"当前买单号", "M1"}});
    db_.Insert("房间表", {{"房间编号", "B02"}, {"房间类型编号", "02"}});
    db_.Insert("消费位置明细表", {{"批次号", "P1"}, {"买单号", "M1"}, {"房间编号", "B01"}, {"操作类型", "转入"},
                                  {"进房时间", At("16:30:00")}, {"出房时间", ""}, {"历史房费", 7},
                                  {"历史房费时间", "旧"}});
    Mode("D", "02", "10:00:00", "18:00:00", 30);
    Mode("N", "02", "18:00:00", "02:00:00", 50);
    Mode("S", "01", "00:00:00", "24:00:00", 5);
    db_.Insert("刷新表", {{"房间编号", "B01"}, {"模式编号", "N"}});
    db_.Insert("刷新表", {{"房间编号", "B02"}, {"模式编号", "S"}});
    logic_.SetLocalConnect(db_.LocalConnect());
  }

  void Mode(const std::string& code, const std::string& room_type, const std::string& from, const std::string& to,
            Value price) {
    db_.Insert("模式说明表", {{"模式编号", code},
                              {"房间类型编号", room_type},
                              {"计算方式", "0"},
                              {"有效开始时间", from},
                              {"有效结束时间", to}});
    db_.Insert("时段价格表", {{"模式编号", code}, {"基价类型", "1"}, {"基价", std::move(price)}});
  }

  void Segment(const std::string& start, const std::string& end, const std::string& room = "B01",
               const std::string& buy = "M1") {
    db_.Insert("消费计费明细表", {{"批次号", "P1"},
                                  {"买单号", buy},
                                  {"房间编号", room},
                                  {"开始时间", At(start)},
                                  {"结束时间", At(end)},
                                  {"房间费应收", 30}});
  }

  // Start and end (time of day) and fee of every charge segment, in order.
  Rows Segments() {
    Rows out = db_.Rows("SELECT 房间编号, 买单号, 开始时间, 结束时间, 房间费应收 FROM 消费计费明细表 ORDER BY 序号");
    for (auto& row : out) {
      row[2] = row[2].substr(11);
      row[3] = row[3].substr(11);
    }
    return out;
  }
  Rows Movements() { return db_.Rows("SELECT 房间编号, 历史房费, 历史房费时间 FROM 消费位置明细表 ORDER BY 序号"); }

  DictionaryRef In(const std::string& now) {
    return Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value(now)}});
  }

  TestDatabase db_;
  BusinessLogic logic_;
};

using BakUpChargeTest = ChargeMaintenanceTest;

TEST_F(BakUpChargeTest, CutsTheSegmentsBackToTheMoment) {
  struct Case {
    std::string name, now;
    std::vector<std::pair<std::string, std::string>> segments;
    Rows expected;
  };
  const std::vector<Case> cases = {
      {"left, made running without fee, deleted",
       At("12:00:00"),
       {{"10:00:00", "11:00:00"}, {"11:00:00", "13:00:00"}, {"13:00:00", "14:00:00"}},
       {{"B01", "M1", "10:00:00", "11:00:00", "30"}, {"B01", "M1", "11:00:00", "11:00:00", "0"}}},
      {"the moment in another readable form",
       "2026/12/14 12:00",
       {{"10:00:00", "11:00:00"}, {"11:00:00", "13:00:00"}, {"13:00:00", "14:00:00"}},
       {{"B01", "M1", "10:00:00", "11:00:00", "30"}, {"B01", "M1", "11:00:00", "11:00:00", "0"}}},
      {"segments ending or starting at the moment stay",
       At("12:00:00"),
       {{"11:00:00", "12:00:00"}, {"12:00:00", "13:00:00"}},
       {{"B01", "M1", "11:00:00", "12:00:00", "30"}, {"B01", "M1", "12:00:00", "13:00:00", "30"}}},
      {"a running segment before the moment stays, one after it goes",
       At("12:00:00"),
       {{"10:00:00", "10:00:00"}, {"13:00:00", "13:00:00"}},
       {{"B01", "M1", "10:00:00", "10:00:00", "30"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db_.Execute("DELETE FROM 消费计费明细表");
    for (const auto& [start, end] : c.segments) Segment(start, end);
    EXPECT_EQ(logic_.BakUpCharge(In(c.now)), 0);
    EXPECT_EQ(Segments(), c.expected);
  }
}

TEST_F(BakUpChargeTest, OnlyTheRoomsSegmentsOfTheCurrentBillAreTouched) {
  Segment("13:00:00", "14:00:00", "B02");
  Segment("13:00:00", "14:00:00", "B01", "M2");
  Segment("13:00:00", "14:00:00");
  EXPECT_EQ(logic_.BakUpCharge(In(At("12:00:00"))), 0);
  EXPECT_EQ(Segments(),
            (Rows{{"B02", "M1", "13:00:00", "14:00:00", "30"}, {"B01", "M2", "13:00:00", "14:00:00", "30"}}));
}

TEST_F(BakUpChargeTest, IsRefusedWithNothingChanged) {
  Segment("11:00:00", "13:00:00");
  Segment("13:00:00", "14:00:00");
  const Rows before = Segments();
  // Without a moment every segment would count as starting after it.
  for (const std::string now : {"", "soon", "20:00:00"}) {
    EXPECT_EQ(logic_.BakUpCharge(In(now)), -1) << now;
  }
  EXPECT_EQ(logic_.BakUpCharge(nullptr), -1);
  // A statement the database refuses undoes the whole cut-back.
  db_.Execute("CREATE TRIGGER keep BEFORE DELETE ON 消费计费明细表 BEGIN SELECT RAISE(ABORT, 'x'); END");
  EXPECT_EQ(logic_.BakUpCharge(In(At("12:00:00"))), -1);
  EXPECT_EQ(Segments(), before);
}

using ConsumeQueryTest = ChargeMaintenanceTest;

TEST_F(ConsumeQueryTest, StoresTheFeeOfEveryMovementUnderTheRoomsCurrentMode) {
  // The bill's stay in B02 before; B02's own current mode does not count.
  db_.Insert("消费位置明细表", {{"批次号", "P1"}, {"买单号", "M1"}, {"房间编号", "B02"}, {"操作类型", "转出"},
                                {"进房时间", At("14:00:00")}, {"出房时间", At("16:30:00")}});
  // A whole day: no fee, keeps its values.
  db_.Insert("消费位置明细表", {{"批次号", "P1"}, {"买单号", "M1"}, {"房间编号", "B02"}, {"操作类型", "开房"},
                                {"进房时间", "2026-12-13 14:00:00"}, {"出房时间", At("14:00:00")},
                                {"历史房费", 9}, {"历史房费时间", "旧"}});
  // Another bill.
  db_.Insert("消费位置明细表", {{"批次号", "P1"}, {"买单号", "M2"}, {"房间编号", "B01"},
                                {"进房时间", At("10:00:00")}, {"出房时间", At("11:00:00")}});

  EXPECT_EQ(logic_.ConsumeQuery(In("2026/12/14 19:00")), 0);
  EXPECT_EQ(Movements(), (Rows{{"B01", "80", At("19:00:00")},  // still inside: 16:30-18:00 and 18:00-19:00
                               {"B02", "30", At("19:00:00")},
                               {"B02", "9", "旧"},
                               {"B01", "0", ""}}));
}

TEST_F(ConsumeQueryTest, AModeThatGivesNoPieceChangesNothing) {
  db_.Execute("DELETE FROM 刷新表");
  const Rows before = Movements();
  EXPECT_EQ(logic_.ConsumeQuery(In(At("19:00:00"))), 0);
  EXPECT_EQ(Movements(), before);
}

TEST_F(ConsumeQueryTest, FailuresWriteNothing) {
  db_.Insert("消费位置明细表", {{"批次号", "P1"}, {"买单号", "M1"}, {"房间编号", "B02"},
                                {"进房时间", At("14:00:00")}, {"出房时间", At("16:30:00")}});
  const Rows before = Movements();
  // The bill is still inside and there is no current time to price it to.
  EXPECT_THROW(logic_.ConsumeQuery(In("")), CallError);
  EXPECT_EQ(Movements(), before);
  // A refused update undoes the others, and the host hears of it.
  db_.Execute(
      "CREATE TRIGGER keep BEFORE UPDATE ON 消费位置明细表 WHEN NEW.房间编号 = 'B02' "
      "BEGIN SELECT RAISE(ABORT, 'x'); END");
  EXPECT_THROW(logic_.ConsumeQuery(In(At("19:00:00"))), CallError);
  EXPECT_EQ(Movements(), before);
}

using AccountRoomTest = ChargeMaintenanceTest;

TEST_F(AccountRoomTest, AddsTheFeesOfThePiecesOfThePeriod) {
  Mode("H1", "03", "10:00:00", "11:00:00", 10.00);
  Mode("H2", "03", "11:00:00", "12:00:00", 12.50);
  Mode("H3", "03", "12:00:00", "13:00:00", 0);
  auto fee = [&](const std::string& start, const std::string& end) {
    return logic_.AccountRoom(
        Dictionary::New({{"开始时间", Value(start)}, {"结束时间", Value(end)}, {"模式编号", Value("H1")}}));
  };
  EXPECT_EQ(fee(At("10:00:00"), At("13:00:00")), 22.5);
  // A day or more is more than the segment fee prices: no free stay.
  EXPECT_EQ(testing::ErrorOf([&] { fee(At("10:00:00"), "2026-12-15 10:00:00"); }), kErrInvalidCall);
  EXPECT_THROW(fee("", At("13:00:00")), CallError);

  std::vector<Value> args = {Value(Dictionary::New(
      {{"开始时间", Value(At("10:00:00"))}, {"结束时间", Value(At("12:00:00"))}, {"模式编号", Value("H1")}}))};
  const Value result = logic_.Invoke("AccountRoom", args);
  EXPECT_EQ(result.kind(), ValueKind::kDouble);
  EXPECT_EQ(result.ToDouble(), 22.5);
}

}  // namespace
}  // namespace rovenna
