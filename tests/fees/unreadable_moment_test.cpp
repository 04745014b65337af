// A moment that prices, cuts or ends a stay and does not read as a moment
// fails the call naming the key and the text; nothing is written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/embedded_sql.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FixedClock;
using testing::TestDatabase;

const std::vector<std::string> kNoMoments = {"2026-02-30", "2026-12-14 25:61:61", "25:61:61", "1e308", "\"", "soon"};

class UnreadableMomentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(db_.gateway()->ExecuteScript(kDemoSql), 0);
    logic_.SetLocalConnect(db_.LocalConnect());
  }

  // Every text of kNoMoments under `key` fails `call` with the named type
  // mismatch and leaves the rows of the demo bill as they were.
  void ExpectRefused(const std::string& key, const std::function<void(const std::string&)>& call) {
    const auto before = Rows();
    for (const std::string& text : kNoMoments) {
      try {
        call(text);
        ADD_FAILURE() << key << " = " << text << " was taken";
      } catch (const CallError& e) {
        EXPECT_EQ(e.number(), kErrTypeMismatch) << key << " = " << text;
        EXPECT_EQ(e.description(), "Type mismatch: \"" + key + "\" = \"" + text + "\" is not a moment");
      }
      EXPECT_EQ(Rows(), before) << key << " = " << text;
    }
  }

  std::vector<std::vector<std::string>> Rows() {
    auto rows = db_.Rows("SELECT 模式编号, 开始时间, 结束时间, 房间费应收 FROM 消费计费明细表 ORDER BY 序号");
    for (auto& row : db_.Rows("SELECT 历史房费, 历史房费时间 FROM 消费位置明细表 ORDER BY 序号")) rows.push_back(row);
    return rows;
  }

  FixedClock clock_{"2026-12-14 20:00:00"};
  TestDatabase db_;
  BusinessLogic logic_;
};

TEST_F(UnreadableMomentTest, AccountRoomRefusesAStartOrEndThatIsNoMoment) {
  auto range = [&](const std::string& start, const std::string& end) {
    logic_.AccountRoom(Dictionary::New(
        {{"开始时间", Value(start)}, {"结束时间", Value(end)}, {"模式编号", Value("0201")}}));
  };
  ExpectRefused("开始时间", [&](const std::string& text) { range(text, "2026-12-14 20:00:00"); });
  ExpectRefused("结束时间", [&](const std::string& text) { range("2026-12-14 16:30:00", text); });
  EXPECT_EQ(logic_.AccountRoom(Dictionary::New({{"开始时间", Value("2026-12-14 16:30:00")},
                                                {"结束时间", Value("2026-12-14 18:00:00")},
                                                {"模式编号", Value("0201")}})),
            135);
}

// The segment fee prices less than a day; a longer period is no free stay.
TEST_F(UnreadableMomentTest, AccountRoomRefusesADayOrMoreInsteadOfAnsweringNothing) {
  auto fee = [&](const std::string& end) {
    return logic_.AccountRoom(Dictionary::New(
        {{"开始时间", Value("2026-12-14 16:30:00")}, {"结束时间", Value(end)}, {"模式编号", Value("0201")}}));
  };
  EXPECT_EQ(testing::ErrorOf([&] { fee("2026-12-15 16:30:00"); }), kErrInvalidCall);
  EXPECT_EQ(testing::ErrorOf([&] { fee("2027-12-15 16:30:00"); }), kErrInvalidCall);
  EXPECT_GT(fee("2026-12-15 16:29:00"), 0);
}

// The checkout's room fee by slot splitting cannot price a running segment
// of a day or more either: the checkout fails instead of settling without it.
TEST_F(UnreadableMomentTest, TheCheckoutRefusesADayOrMoreItCannotPrice) {
  db_.SetParameter("房费算法", "103");
  auto settle = [&](const std::string& now) {
    DictionaryRef figures = Dictionary::New();
    // Reckoned to the preset time: the running segment runs to it.
    int16_t reckoning_type = 1;
    logic_.RoomReckoning("P20261214001", "M20261214001", "B01",
                         Dictionary::New({{"是否会员消费", Value("0")}, {"现在时间", Value(now)},
                                          {"预置时间", Value(now)}}),
                         figures, reckoning_type);
    return figures->Item("房间费应收").number();
  };
  EXPECT_GT(settle("2026-12-14 20:00:00"), 135);
  try {
    settle("2026-12-15 20:00:00");
    ADD_FAILURE() << "a day was settled";
  } catch (const CallError& e) {
    EXPECT_EQ(e.number(), kErrInvalidCall);
    EXPECT_EQ(e.description(), "the segment fee cannot price a period of a day or more: 2026-12-14 18:00:00 to "
                               "2026-12-15 20:00:00");
  }
}

TEST_F(UnreadableMomentTest, ConsumeQueryRefusesANowThatIsNoMoment) {
  ExpectRefused("现在时间", [&](const std::string& text) {
    logic_.ConsumeQuery(Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value(text)}}));
  });
}

TEST_F(UnreadableMomentTest, ForMatChargeRefusesACloseTimeThatIsNoMoment) {
  ExpectRefused("关房时间", [&](const std::string& text) {
    logic_.ForMatCharge(Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value(text)}}));
  });
}

}  // namespace
}  // namespace rovenna
