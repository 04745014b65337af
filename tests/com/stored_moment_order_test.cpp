// The lists and the small bill compare, order and pick stored moments by the
// moment as read: the demo's open visit with some of its moments stored
// "yyyy/mm/dd hh:mm:ss" beside "yyyy-mm-dd hh:mm:ss" answers as the same
// visit stored in one form.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/embedded_sql.h"
#include "platform/moment.h"
#include "rovenna/business_logic.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using Texts = std::vector<std::string>;

// Writes a moment "yyyy-mm-dd hh:mm:ss" in the form a case stores it: as it
// is, or with slashes.
using Form = std::function<std::string(const std::string&)>;

std::string Dashed(const std::string& moment) { return moment; }
std::string Slashed(const std::string& moment) { return FormatMoment(moment, kSlashMomentPattern); }

struct OrderCase {
  const char* name;
  // Changes the demo's visit, writing the moments it mixes with `form`.
  std::function<void(testing::TestDatabase&, const Form& form)> store;
  // What the case reads, one text per row (moments written as they read).
  std::function<Texts(BusinessLogic&)> read;
  Texts expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// The condition of the demo's list `screen` for its open visit in B01 at
// 20:00, with `inputs` besides.
DictionaryRef DemoCondition(const std::string& screen, const std::vector<std::pair<std::string, std::string>>& inputs) {
  DictionaryRef condition = Dictionary::New({{"功能名称", Value(screen)},
                                             {"批次号", Value("P20261214001")},
                                             {"买单号", Value("M20261214001")},
                                             {"房间编号", Value("B01")},
                                             {"现在时间", Value("2026-12-14 20:00:00")}});
  for (const auto& [name, value] : inputs) condition->Set(name, Value(value));
  return condition;
}

// The rows of `key` in the message of the demo's list `screen` (the demo's
// visit and the given inputs), each as its values under `captions` joined by
// blanks; a value that reads as a moment is written "yyyy-mm-dd hh:mm:ss".
Texts ListRows(BusinessLogic& logic, const std::string& screen,
               const std::vector<std::pair<std::string, std::string>>& inputs, const std::string& key,
               const Texts& captions) {
  DictionaryRef condition = DemoCondition(screen, inputs);
  std::string in_xml;
  EXPECT_EQ(logic.ChamberLain("", "", in_xml, condition), 0);
  Texts rows;
  const Value* entry = condition->Find(key);
  if (!entry) {
    ADD_FAILURE() << "no entry " << key;
    return rows;
  }
  const CollectionRef data = entry->Item("数据").AsCollection();
  for (int i = 1; i <= data->Count(); ++i) {
    std::string row;
    for (const std::string& caption : captions) {
      row += (row.empty() ? "" : " ") + MomentText(data->Item(i).Item(caption).ToText());
    }
    rows.push_back(row);
  }
  return rows;
}

void AddSegment(testing::TestDatabase& db, const std::string& room, const std::string& charge_no,
                const std::string& mode, const std::string& start, const std::string& end) {
  db.Insert("消费计费明细表", {{"批次号", "P20261214001"},
                               {"买单号", "M20261214001"},
                               {"房间编号", room},
                               {"计费单号", charge_no},
                               {"模式编号", mode},
                               {"开始时间", start},
                               {"结束时间", end}});
}

// The demo's first segment (mode 0201, 16:30 to 18:00) written with `form`.
void StoreFirstSegment(testing::TestDatabase& db, const Form& form) {
  db.Execute("UPDATE 消费计费明细表 SET 开始时间 = ?, 结束时间 = ? WHERE 模式编号 = ?",
             {Value(form("2026-12-14 16:30:00")), Value(form("2026-12-14 18:00:00")), Value("0201")});
}

// A movement of the demo's bill into `room`, recorded at `occurred`.
void AddMovement(testing::TestDatabase& db, const std::string& batch, const std::string& room,
                 const std::string& operation, const std::string& occurred) {
  db.Insert("消费位置明细表", {{"批次号", batch},
                               {"买单号", "M20261214001"},
                               {"房间编号", room},
                               {"计费单号", "J0"},
                               {"操作类型", operation},
                               {"发生时间", occurred}});
}

// The transfer of the demo's party to B02 at 20:00: its rooms' base info.
Texts TransferBaseInfo(BusinessLogic& logic) {
  return ListRows(logic, "转房预览",
                  {{"目标房间编号", "B02"}, {"模式编号", "0202"}, {"原模式编号", "0202"}, {"目标模式编号", "0202"}},
                  "房间基本信息", {"房间编号", "结帐房间", "开始时间", "结束时间"});
}

// The extension of B01's stay by a segment of `mode` from 20:00 to 22:00:
// the rows of its entry `key`.
Texts ExtensionRows(BusinessLogic& logic, const std::string& mode, const std::string& key, const Texts& captions) {
  return ListRows(logic, "续房预览",
                  {{"人数", "6"},
                   {"模式编号", mode},
                   {"原模式编号", "0202"},
                   {"开始时间", "2026-12-14 20:00:00"},
                   {"结束时间", "2026-12-14 22:00:00"}},
                  key, captions);
}

const OrderCase kCases[] = {
    // The cut's room being settled lists a segment that started before the
    // cut, whatever its form.
    {"CutListsTheSettledRoomsEarlierSegment",
     [](testing::TestDatabase& db, const Form& form) {
       AddSegment(db, "A01", "J0", "0201", form("2026-12-14 18:00:00"), form("2026-12-14 19:00:00"));
     },
     [](BusinessLogic& logic) {
       return ListRows(logic, "截单预览", {{"房间编号", "A01"}}, "房间基本信息", {"房间编号", "结帐房间", "开始时间"});
     },
     {"B01 0 2026-12-14 16:30:00", "B01 0 2026-12-14 18:00:00", "A01 1 2026-12-14 18:00:00"}},
    // The transfer settles the movement that started last, and the target.
    {"TransferSettlesTheMovementStartedLast",
     [](testing::TestDatabase& db, const Form& form) {
       db.Execute("DELETE FROM 消费计费明细表");
       AddSegment(db, "A01", "J1", "0201", form("2026-12-14 16:00:00"), form("2026-12-14 18:00:00"));
       AddSegment(db, "B01", "J2", "0202", "2026-12-14 18:00:00", "2026-12-14 22:00:00");
     },
     TransferBaseInfo,
     {"A01 0 2026-12-14 16:00:00 2026-12-14 18:00:00", "B01 1 2026-12-14 18:00:00 2026-12-14 22:00:00",
      "B02 1 2026-12-14 20:00:00 2026-12-14 22:00:00"}},
    // A movement's earliest start and end are its earliest moments.
    {"TransferTakesEachMovementsEarliestMoments",
     [](testing::TestDatabase& db, const Form& form) {
       db.Execute("DELETE FROM 消费计费明细表");
       AddSegment(db, "B01", "J2", "0202", "2026-12-14 18:00:00", "2026-12-14 22:00:00");
       AddSegment(db, "B01", "J2", "0201", form("2026-12-14 17:00:00"), form("2026-12-14 18:00:00"));
     },
     TransferBaseInfo,
     {"B01 1 2026-12-14 17:00:00 2026-12-14 18:00:00"}},
    // The extension lists the mode of the segment that started last.
    {"ExtensionListsTheLatestSegmentsMode", StoreFirstSegment,
     [](BusinessLogic& logic) { return ExtensionRows(logic, "0102", "模式列表", {"模式编号"}); },
     {"0201", "0202", "0102", "0202"}},
    // The extension's rooms are those of the batch the room's newest
    // movement into its bill belongs to.
    {"ExtensionTakesTheBatchOfTheRoomsNewestMovement",
     [](testing::TestDatabase& db, const Form& form) {
       AddMovement(db, "P20261213009", "B01", "续单", form("2026-12-14 15:00:00"));
     },
     [](BusinessLogic& logic) { return ExtensionRows(logic, "0202", "房间基本信息", {"批次号", "结帐房间"}); },
     {"P20261214001 0", "P20261214001 1"}},
    // The bill's segments, its rooms' base info and its movements come in
    // the order of their moments.
    {"ChargeDetailsByStart", StoreFirstSegment,
     [](BusinessLogic& logic) {
       return ListRows(logic, "账单查询", {}, "消费计费明细表", {"模式编号", "开始时间"});
     },
     {"0201 2026-12-14 16:30:00", "0202 2026-12-14 18:00:00"}},
    {"RoomBaseInfoByStart", StoreFirstSegment,
     [](BusinessLogic& logic) {
       return ListRows(logic, "结账界面", {}, "房间基本信息", {"房间编号", "结帐房间", "开始时间"});
     },
     {"B01 1 2026-12-14 16:30:00", "B01 1 2026-12-14 18:00:00"}},
    {"MovementsByTheirMoment",
     [](testing::TestDatabase& db, const Form& form) {
       AddMovement(db, "P20261214001", "A01", "转出", form("2026-12-14 16:00:00"));
     },
     [](BusinessLogic& logic) {
       return ListRows(logic, "账单查询", {}, "消费位置明细表", {"房间编号", "操作类型"});
     },
     {"A01 转出", "B01 开房"}},
    // The small bill itemises the segments by start.
    {"SmallBillItemsByStart", StoreFirstSegment,
     [](BusinessLogic& logic) {
       DictionaryRef out = Dictionary::New();
       EXPECT_EQ(logic.SmallBillNew(Dictionary::New({{"批次号", Value("P20261214001")},
                                                     {"结束时间", Value("2026-12-14 20:00:00")}}),
                                    out),
                 0);
       Texts items;
       const CollectionRef list = out->Item("房间消费列表").AsCollection();
       for (int i = 1; i <= list->Count(); ++i) {
         const Value& item = list->Item(i);
         items.push_back(MomentText(item.Item("开始时间").ToText()) + " " + item.Item("模式编号").ToText() + " " +
                         item.Item("房间费用").ToText());
       }
       items.push_back(out->Item("房间费用").ToText());
       return items;
     },
     {"2026-12-14 16:30:00 0201 135", "2026-12-14 18:00:00 0202 360", "495"}},
};

class StoredMomentOrderTest : public ::testing::TestWithParam<OrderCase> {
 protected:
  // The case's answer with its moments stored in `form`.
  Texts Answer(const Form& form) {
    testing::TestDatabase db;
    EXPECT_EQ(db.gateway()->ExecuteScript(kDemoSql), 0);
    const testing::LanguageScope english("en");
    const testing::FixedClock clock("2026-12-14 20:00:00");
    GetParam().store(db, form);
    BusinessLogic logic;
    logic.SetLocalConnect(db.LocalConnect());
    return GetParam().read(logic);
  }
};

TEST_P(StoredMomentOrderTest, MixedFormsAnswerAsOneForm) {
  EXPECT_EQ(Answer(Dashed), GetParam().expected) << "stored in one form";
  EXPECT_EQ(Answer(Slashed), GetParam().expected) << "stored in two forms";
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredMomentOrderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// A stored moment that a list orders or picks by and that does not read
// fails the whole list, named, instead of taking a place by its text.
TEST(StoredMomentOrderFaultTest, AMomentThatDoesNotReadFailsTheList) {
  const struct {
    const char* screen;
    const char* table;
    const char* column;
  } cases[] = {
      {"账单查询", "消费计费明细表", "开始时间"},   // the charge details
      {"账单查询", "消费位置明细表", "发生时间"},   // the movements
      {"续房预览", "消费位置明细表", "发生时间"},   // the room's newest movement
      {"续房预览", "消费计费明细表", "开始时间"},   // the latest segment's mode
      {"转房预览", "消费计费明细表", "结束时间"},   // a movement's earliest end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + c.table + "." + c.column);
    testing::TestDatabase db;
    ASSERT_EQ(db.gateway()->ExecuteScript(kDemoSql), 0);
    const testing::FixedClock clock("2026-12-14 20:00:00");
    db.Execute(std::string("UPDATE ") + c.table + " SET " + c.column + " = 'soon'");
    BusinessLogic logic;
    logic.SetLocalConnect(db.LocalConnect());
    std::string in_xml = "<a/>";
    DictionaryRef condition = DemoCondition(c.screen, {{"目标房间编号", "B02"},
                                                       {"模式编号", "0202"},
                                                       {"开始时间", "2026-12-14 20:00:00"},
                                                       {"结束时间", "2026-12-14 22:00:00"}});
    EXPECT_EQ(testing::ErrorTextOf([&] { logic.ChamberLain("", "", in_xml, condition); }),
              std::string("13: Type mismatch: column \"") + c.column +
                  "\" = \"soon\" in \"批次号\" = \"P20261214001\" is not a moment");
    EXPECT_EQ(in_xml, "<a/>");
  }
}

}  // namespace
}  // namespace rovenna
