#include "modes/get_all_mode.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/thread_state.h"
#include "modes/mode_venue.h"
#include "platform/gateway.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/forwarding_gateway.h"

namespace rovenna {
namespace {

using testing::Column;
using testing::ModeVenue;
using testing::Texts;

// Room types T1 (小包) and T2 (大包), rooms R1 (T1, 6 guests) and R2 (T2, 12);
// each type has a day mode (10:00:00-18:00:00, its default) and a night mode
// (18:00:00-02:00:00), with slots of the same times every weekday; the
// venue's day windows are 10:00:00-18:00:00 and 18:00:00-02:00:00.
class GetAllModeTest : public ::testing::Test, protected ModeVenue {
 protected:
  GetAllModeTest() {
    db.Insert("房间类型表", {{"房间类型编号", "T1"}, {"房间类型名称", "小包"}});
    db.Insert("房间类型表", {{"房间类型编号", "T2"}, {"房间类型名称", "大包"}});
    db.Insert("房间表", {{"房间编号", "R1"}, {"房间名称", "一号"}, {"房间类型编号", "T1"}, {"标准人数", 6}});
    db.Insert("房间表", {{"房间编号", "R2"}, {"房间名称", "二号"}, {"房间类型编号", "T2"}, {"标准人数", 12}});
    for (const char* type : {"T1", "T2"}) {
      const std::string day = std::string(type) + "D";
      const std::string night = std::string(type) + "N";
      Mode(day, type, "10:00:00", "18:00:00", "0", "1");
      Mode(night, type, "18:00:00", "02:00:00");
      Map(day, type == std::string("T1") ? "R1" : "R2");
      Map(night, type == std::string("T1") ? "R1" : "R2");
      WeekSlot(day, "10:00:00", "18:00:00", 60);
      WeekSlot(night, "18:00:00", "02:00:00", 120);
    }
    db.Insert("模式时段表", {{"时段编号", "01"}, {"开始时间", "10:00:00"}, {"结束时间", "18:00:00"}});
    db.Insert("模式时段表", {{"时段编号", "02"}, {"开始时间", "18:00:00"}, {"结束时间", "02:00:00"}});
    logic_.SetLocalConnect(db.LocalConnect());
  }

  CollectionRef All(std::initializer_list<std::pair<std::string, Value>> input) {
    CollectionRef out = Collection::New();
    EXPECT_EQ(logic_.GetAllMode(Dictionary::New(input), out), 0);
    return out;
  }

  static Texts Lines(const CollectionRef& records) {
    Texts out;
    for (int i = 1; i <= records->Count(); ++i) {
      const Value r = records->Item(i);
      out.push_back(r.Item("房间类型编号").ToText() + " " + r.Item("模式编号").ToText() + " " +
                    r.Item("开始时间").ToText() + "-" + r.Item("结束时间").ToText());
    }
    return out;
  }

  BusinessLogic logic_;
};

TEST_F(GetAllModeTest, SamplesTheDefaultModeOfEveryRoomTypeAtTheDayWindows) {
  const CollectionRef out = All({{"开始时间", Value("2024-05-01 09:00:00")}});
  // Samples at 10:01 and 18:01; the default mode narrows each room type.
  EXPECT_EQ(Lines(out), (Texts{"T1 T1D 2024-05-01 10:00:00-2024-05-01 18:00:00",
                               "T2 T2D 2024-05-01 10:00:00-2024-05-01 18:00:00"}));
  const CollectionRef record = out->Item(1).AsCollection();
  ASSERT_EQ(record->Count(), 17);
  EXPECT_EQ(record->Item("房间类型名称").ToText(), "小包");
  EXPECT_EQ(record->Item("模式描述").ToText(), "模式T1D");
  EXPECT_DOUBLE_EQ(record->Item("折前价").ToDouble(), 60);
  EXPECT_DOUBLE_EQ(record->Item("折后价").ToDouble(), 60);
  EXPECT_EQ(record->KeyAt(17), "列头");
  EXPECT_EQ(testing::Items(record->Item("列头").AsCollection()),
            (Texts{"房间类型名称", "房间类型编号", "模式描述", "模式编号", "开始时间", "结束时间", "折前价", "折扣", "折后价",
                   "最低使用时间", "最低人数"}));
}

TEST_F(GetAllModeTest, ListsEveryModeOfARoomTypeWithoutAUsableDefault) {
  db.Execute("UPDATE 模式说明表 SET 是否默认使用 = '0' WHERE 模式编号 = 'T2D'");
  EXPECT_EQ(Lines(All({{"开始时间", Value("2024-05-01 09:00:00")}, {"房间类型编号", Value("T2")}})),
            (Texts{"T2 T2D 2024-05-01 10:00:00-2024-05-01 18:00:00", "T2 T2N 2024-05-01 18:00:00-2024-05-02 02:00:00"}));
  // The default fails the mode filter: no mode filter at all.
  EXPECT_EQ(All({{"开始时间", Value("2024-05-01 09:00:00")}, {"房间类型名称", Value("小包")}, {"模式编号", Value("T1N")}})
                ->Count(),
            2);
}

TEST_F(GetAllModeTest, ReadsTheFiltersAndThePeriod) {
  struct Case {
    std::vector<std::pair<std::string, Value>> input;
    Texts expected;
  };
  const Case cases[] = {
      // "日期" moves the start to that day at the start's time of day.
      {{{"开始时间", Value("2024-01-01 10:00:00")}, {"日期", Value("2024-05-06")}, {"房间编号", Value("R1")}},
       {"T1 T1D 2024-05-06 10:00:00-2024-05-06 18:00:00", "T1 T1D 2024-05-07 10:00:00-2024-05-07 18:00:00"}},
      // A window that starts exactly at the requested end counts.
      {{{"开始时间", Value("2024-05-01 12:00:00")}, {"结束时间", Value("2024-05-01 18:00:00")}, {"房间编号", Value("R1")},
        {"模式名称", Value("模式T1N")}},
       {"T1 T1D 2024-05-01 10:00:00-2024-05-01 18:00:00", "T1 T1N 2024-05-01 18:00:00-2024-05-02 02:00:00"}},
      // A name that matches no row removes its filter.
      {{{"开始时间", Value("2024-05-01 12:00:00")}, {"结束时间", Value("2024-05-01 13:00:00")}, {"房间编号", Value("R1")},
        {"房间名称", Value("没有")}},
       {"T1 T1D 2024-05-01 10:00:00-2024-05-01 18:00:00", "T2 T2D 2024-05-01 10:00:00-2024-05-01 18:00:00"}},
      // Guests: only room types with a room for as many.
      {{{"开始时间", Value("2024-05-01 12:00:00")}, {"结束时间", Value("2024-05-01 13:00:00")}, {"进场人数", Value("8")}},
       {"T2 T2D 2024-05-01 10:00:00-2024-05-01 18:00:00"}},
      {{{"开始时间", Value("2024-05-01 12:00:00")}, {"结束时间", Value("2024-05-01 13:00:00")}, {"进场人数", Value("多")},
        {"房间名称", Value("二号")}},
       {"T2 T2D 2024-05-01 10:00:00-2024-05-01 18:00:00"}},
  };
  for (const Case& c : cases) {
    DictionaryRef input = Dictionary::New();
    for (const auto& [key, value] : c.input) input->Add(key, value);
    CollectionRef out = Collection::New();
    EXPECT_EQ(logic_.GetAllMode(input, out), 0);
    EXPECT_EQ(Lines(out), c.expected) << input->Item("开始时间").ToText();
    EXPECT_EQ(input->Count(), 11);  // every key read, absent ones added
  }
}

TEST_F(GetAllModeTest, WritesAnEndAt24AsTheNextDay) {
  db.Execute("UPDATE 模式说明表 SET 是否默认使用 = '0'");
  // The stored end of the night slot, and the record's end: the hour 24 is
  // the next day's hour 00, the minutes and seconds as written.
  const std::pair<const char*, const char*> cases[] = {
      {"24:00:00", "2024-05-02 00:00:00"}, {"24:30:15", "2024-05-02 00:30:15"},
      {"24:00", "2024-05-02 00:00"},       {"24:61:00", "2024-05-02 00:61:00"},
      {"23:00:00", "2024-05-01 23:00:00"}, {"23:00", "2024-05-01 23:00:00"},
  };
  for (const auto& [stored, end] : cases) {
    db.Execute("UPDATE 时段价格表 SET 结束时间 = ? WHERE 模式编号 = 'T1N'", {Value(stored)});
    const CollectionRef out = All(
        {{"开始时间", Value("2024-05-01 20:00:00")}, {"结束时间", Value("2024-05-01 21:00:00")}, {"房间编号", Value("R1")}});
    EXPECT_EQ(Lines(out), (Texts{std::string("T1 T1N 2024-05-01 18:00:00-") + end})) << stored;
  }
}

TEST_F(GetAllModeTest, KeepsWhatTheListHeldAndNeedsAListOnlyForARecord) {
  CollectionRef out = Collection::New();
  out->Add(Value("before"));
  logic_.GetAllMode(Dictionary::New({{"开始时间", Value("2024-05-01 12:00:00")}}), out);
  EXPECT_EQ(out->Item(1).ToText(), "before");
  EXPECT_EQ(out->Count(), 5);  // each room type's default mode today and tomorrow

  CollectionRef unset;
  db.Execute("DELETE FROM 模式时段表");
  EXPECT_EQ(logic_.GetAllMode(Dictionary::New({{"开始时间", Value("2024-05-01 12:00:00")}}), unset), 0);
  EXPECT_THROW(logic_.GetAllMode(nullptr, out), CallError);
  EXPECT_THROW(logic_.GetAllMode(Dictionary::New({{"开始时间", Value("later")}}), out), CallError);
}

// A gateway over the test database that records the statements it ran; it
// opens without asking the database.
class CountedGateway : public testing::ForwardingGateway {
 public:
  CountedGateway(std::shared_ptr<DatabaseGateway> target, std::shared_ptr<Texts> log)
      : ForwardingGateway(std::move(target)), log_(std::move(log)) {}
  int16_t InitGateway() override { return 0; }
  void SetGatewayOption(int32_t) override {}
  int16_t OpenConnection(std::string&, std::string&, std::string&, std::string&, std::string&, std::string&,
                         std::string&) override {
    return 0;
  }
  int16_t QueryValue(const Statement& statement, std::string& value, int32_t option) override {
    log_->push_back(statement.sql);
    return ForwardingGateway::QueryValue(statement, value, option);
  }
  int16_t QueryRows(const Statement& statement, CollectionRef& rows, CollectionRef& names, CollectionRef& types,
                    CollectionRef& spare, const std::string& separator) override {
    log_->push_back(statement.sql);
    return ForwardingGateway::QueryRows(statement, rows, names, types, spare, separator);
  }
  bool IsOpen() const override { return true; }
  std::string LastError() const override { return ""; }

 private:
  std::shared_ptr<Texts> log_;
};

bool Mentions(const Texts& statements, const std::string& word) {
  for (const std::string& sql : statements) {
    if (sql.find(word) != std::string::npos) return true;
  }
  return false;
}

TEST_F(GetAllModeTest, KeepsItsOwnGatewayWhileEveryInnerCallBindsAnew) {
  std::vector<std::shared_ptr<Texts>> gateways;
  const GatewayRef target = db.gateway();
  SetGatewayFactory([&gateways, target] {
    gateways.push_back(std::make_shared<Texts>());
    return std::make_shared<CountedGateway>(target, gateways.back());
  });
  logic_.SetLocalConnect(Dictionary::New());  // type 0: a new gateway from the factory at every binding

  const CollectionRef out = All({{"开始时间", Value("2024-05-01 09:00:00")}});
  ResetGatewayFactory();
  const GatewayRef last_bound = CurrentThread().gateway;
  CurrentThread().gateway.reset();

  EXPECT_EQ(out->Count(), 2);
  // The outer binding, then one per room type and sample (2 × 2).
  ASSERT_EQ(gateways.size(), 5u);
  const Texts& outer = *gateways[0];
  EXPECT_TRUE(Mentions(outer, "FROM 房间表"));
  EXPECT_TRUE(Mentions(outer, "FROM 模式时段表"));
  EXPECT_FALSE(Mentions(outer, "模式对应表"));
  // The room type names are looked up after the inner calls, still on the
  // outer gateway.
  EXPECT_NE(outer.back().find("房间类型名称 FROM 房间类型表"), std::string::npos);
  for (size_t i = 1; i < gateways.size(); ++i) {
    EXPECT_TRUE(Mentions(*gateways[i], "模式对应表")) << i;
    EXPECT_FALSE(Mentions(*gateways[i], "FROM 房间表")) << i;
  }
  EXPECT_NE(last_bound, nullptr);
}

}  // namespace
}  // namespace rovenna
