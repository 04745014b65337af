/*
 * Tests GetRoomIdentity, which finds one room in 房间表 by whichever of code, name and logical number
 * are given, and fills in the others along with its current bill. It then takes the batch and
 * entertainment numbers from the newest counting movement of that bill: in 消费位置明细表, or in its
 * history twin when use_history is 1. Criteria that fit more than one room return -1 and show the
 * duplicate message.
 */
#include "common/get_room_identity.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::Message;
using testing::MessageRecorder;
using testing::TestDatabase;

constexpr char kDuplicateRoom[] = "【房间表】中“房间编号”“房间名称”“房间逻辑号”三项中有重复的记录了";

struct Identity {
  // The "?" defaults reveal which outputs a call left unwritten.
  std::string code, name, logic_no, batch = "批次?", buy = "买单?", entertain = "娱乐?";
};

class GetRoomIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.Insert("房间表", {{"房间编号", "A01"}, {"房间名称", "一号"}, {"房间逻辑号", "101"}, {"当前买单号", "B100"}});
    // Rooms whose name or logical number is empty.
    db_.Insert("房间表", {{"房间编号", "A02"}, {"房间名称", ""}, {"房间逻辑号", ""}, {"当前买单号", ""}});
    db_.Insert("房间表", {{"房间编号", "A03"}, {"房间名称", "三号"}, {"房间逻辑号", ""}, {"当前买单号", ""}});
    db_.Bind();
  }

  void Move(const std::string& table, const std::string& room, const std::string& buy, const std::string& kind,
            const std::string& at, const std::string& batch, const std::string& entertain) {
    db_.Insert(table, {{"房间编号", room},
                       {"买单号", buy},
                       {"操作类型", kind},
                       {"发生时间", at},
                       {"批次号", batch},
                       {"娱乐号", entertain}});
  }

  // Passes the fields by reference, in the function's parameter order, so the test reads the
  // outputs back from the same Identity.
  int16_t Call(Identity& id, int16_t use_history = 0) {
    return GetRoomIdentity(id.code, id.name, id.logic_no, id.batch, id.buy, id.entertain, use_history);
  }

  TestDatabase db_;
  MessageRecorder messages_;
};

TEST_F(GetRoomIdentityTest, ACodeAloneMatchesOnlyThatRoomAndTakesTheNewestCountingMovement) {
  const char* kTable = "消费位置明细表";
  Move(kTable, "A01", "B100", "开房", "2024-05-01 18:00:00", "P1", "E1");
  Move(kTable, "A01", "B100", "续单", "2024-05-01 20:00:00", "P2", "E2");
  // Movements 转出 and 并出 never count, and neither does a movement of another bill. The newest
  // movement that counts is therefore 续单 at 20:00, which gives P2 and E2.
  Move(kTable, "A01", "B100", "转出", "2024-05-01 21:00:00", "PX", "EX");  // never counts
  Move(kTable, "A01", "B100", "并出", "2024-05-01 22:00:00", "PY", "EY");  // never counts
  Move(kTable, "A01", "B999", "入房", "2024-05-01 23:00:00", "PZ", "EZ");  // another bill
  // Inserted last but older, so the choice goes by 发生时间, not by table order.
  Move(kTable, "A01", "B100", "入房", "2024-05-01 19:00:00", "P3", "E3");  // older, inserted later

  Identity id{.code = "A01"};
  EXPECT_EQ(Call(id), 0);
  EXPECT_TRUE(messages_.messages().empty());
  EXPECT_EQ(id.code, "A01");
  EXPECT_EQ(id.name, "一号");
  EXPECT_EQ(id.logic_no, "101");
  EXPECT_EQ(id.buy, "B100");
  EXPECT_EQ(id.batch, "P2");
  EXPECT_EQ(id.entertain, "E2");
}

TEST_F(GetRoomIdentityTest, ANameOrLogicalNumberAloneFindsTheRoom) {
  Identity by_name{.name = "一号"};
  EXPECT_EQ(Call(by_name), 0);
  EXPECT_EQ(by_name.code, "A01");
  Identity by_logic_no{.logic_no = "101"};
  EXPECT_EQ(Call(by_logic_no), 0);
  EXPECT_EQ(by_logic_no.code, "A01");
  EXPECT_EQ(by_logic_no.name, "一号");
}

TEST_F(GetRoomIdentityTest, HistoryReadsTheHistoryTwin) {
  Move("消费位置明细表", "A01", "B100", "开房", "2024-05-01 18:00:00", "P1", "E1");
  Move("消费位置明细历史表", "A01", "B100", "开房", "2024-04-01 18:00:00", "H1", "HE1");
  Identity id{.code = "A01"};
  EXPECT_EQ(Call(id, 1), 0);
  EXPECT_EQ(id.batch, "H1");
  EXPECT_EQ(id.entertain, "HE1");
}

TEST_F(GetRoomIdentityTest, ARoomWithoutABillLeavesBatchAndEntertainmentNumber) {
  Identity id{.code = "A03", .name = "", .logic_no = ""};
  // A03's current bill is empty, so buy becomes "" while batch and entertainment keep their
  // defaults.
  EXPECT_EQ(Call(id), 0);
  EXPECT_EQ(id.name, "三号");
  EXPECT_EQ(id.buy, "");
  EXPECT_EQ(id.batch, "批次?");
  EXPECT_EQ(id.entertain, "娱乐?");
}

TEST_F(GetRoomIdentityTest, ABillWithoutCountingMovementsLeavesBatchAndEntertainmentNumber) {
  Move("消费位置明细表", "A01", "B100", "转出", "2024-05-01 18:00:00", "PX", "EX");
  Identity id{.code = "A01"};
  EXPECT_EQ(Call(id), 0);
  // The bill is known, but its only movement is 转出, so nothing counts.
  EXPECT_EQ(id.buy, "B100");
  EXPECT_EQ(id.batch, "批次?");
  EXPECT_EQ(id.entertain, "娱乐?");
}

TEST_F(GetRoomIdentityTest, NoRoomChangesNothing) {
  Identity id{.code = "Z99"};
  EXPECT_EQ(Call(id), 0);
  Identity nothing_given;
  EXPECT_EQ(Call(nothing_given), 0);
  for (const Identity& after : {id, nothing_given}) {
    EXPECT_EQ(after.name, "");
    // No matching room: the call still returns 0, and neither buy nor batch is written.
    EXPECT_EQ(after.buy, "买单?");
    EXPECT_EQ(after.batch, "批次?");
  }
  EXPECT_TRUE(messages_.messages().empty());
}

TEST_F(GetRoomIdentityTest, RoomsThatReallyShareACriterionShowTheDuplicateMessage) {
  // A04 shares the name 一号 with A01, so the name alone is ambiguous.
  db_.Insert("房间表", {{"房间编号", "A04"}, {"房间名称", "一号"}, {"房间逻辑号", "104"}});
  struct Case {
    Identity given;
  };
  const Case cases[] = {
      {{.name = "一号"}},                  // two rooms share the name
      {{.code = "A03", .name = "一号"}},   // code of one room, name of others
      {{.code = "A02", .logic_no = "101"}},
  };
  size_t shown = 0;
  for (const Case& c : cases) {
    Identity id = c.given;
    // On a duplicate, the given criteria come back unchanged and the bill is not written.
    EXPECT_EQ(Call(id), -1) << c.given.code << c.given.name << c.given.logic_no;
    EXPECT_EQ(id.code, c.given.code);
    EXPECT_EQ(id.name, c.given.name);
    EXPECT_EQ(id.logic_no, c.given.logic_no);
    EXPECT_EQ(id.buy, "买单?");
    ASSERT_EQ(messages_.messages().size(), ++shown);
    EXPECT_EQ(messages_.messages().back(), (Message{kDuplicateRoom, "注意"}));
  }
}

}  // namespace
}  // namespace rovenna
