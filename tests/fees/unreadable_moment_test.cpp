// A moment that prices, cuts or ends a stay and does not read as a moment
// fails the call naming the key and the text; nothing is written. The host's
// moments and the stored ones are read by one rule each, in every method.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "functions/min_consume_algo_list.h"
#include "platform/embedded_sql.h"
#include "previews/cut_charge_detail.h"
#include "previews/transfer_charge_detail.h"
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

// The demo venue on a database of its own (a copy of one built once), with
// the object bound to it, for a table of cases that each need a fresh bill.
struct DemoVenue {
  DemoVenue() : db(testing::DemoTemplate()) { logic.SetLocalConnect(db.LocalConnect()); }

  // What a refused call must leave as it was: every row of the bill's tables
  // (and so their counts) and a sound file.
  std::vector<std::vector<std::string>> State() {
    auto rows = db.Rows("SELECT * FROM 消费计费明细表 ORDER BY 序号");
    for (auto& row : db.Rows("SELECT * FROM 消费计费明细历史表 ORDER BY 序号")) rows.push_back(row);
    for (auto& row : db.Rows("SELECT * FROM 消费位置明细表 ORDER BY 序号")) rows.push_back(row);
    rows.push_back(db.Rows("PRAGMA integrity_check").at(0));
    return rows;
  }

  // The checkout of the demo bill: its room fee, minimum and amount to collect.
  std::string Settle(const std::string& now, const std::string& preset = "", int16_t reckoning_type = 0) {
    DictionaryRef figures = Dictionary::New();
    logic.RoomReckoning(
        "P20261214001", "M20261214001", "B01",
        Dictionary::New({{"是否会员消费", Value("0")}, {"现在时间", Value(now)}, {"预置时间", Value(preset)}}),
        figures, reckoning_type);
    return figures->Item("房间费应收").ToText() + " " + figures->Item("最低消费").ToText() + " " +
           figures->Item("实收总额").ToText();
  }

  // A function-list provider run as the dispatcher runs it.
  DictionaryRef Provide(int16_t (*provider)(DictionaryRef&)) {
    db.Bind();
    DictionaryRef condition = Dictionary::New({{"现在时间", Value("2026-12-14 20:00:00")},
                                               {"批次号", Value("P20261214001")},
                                               {"买单号", Value("M20261214001")},
                                               {"房间编号", Value("B01")}});
    provider(condition);
    return condition;
  }

  FixedClock clock{"2026-12-14 20:00:00"};
  TestDatabase db;
  BusinessLogic logic;
};

// How a call that must be refused ends: with `description` (error 13), or,
// for a method that turns every failure into -1, with -1 and `description`
// as the reason LastFailure() gives.
void ExpectRefused(DemoVenue& venue, const std::function<int(DemoVenue&)>& call, const std::string& description,
                   bool answers_minus_one = false) {
  const auto before = venue.State();
  try {
    const int result = call(venue);
    if (!answers_minus_one || result != -1) ADD_FAILURE() << "answered " << result;
    EXPECT_EQ(LastFailure(), description);
  } catch (const CallError& e) {
    EXPECT_FALSE(answers_minus_one) << e.description();
    EXPECT_EQ(e.number(), kErrTypeMismatch);
    EXPECT_EQ(e.description(), description);
  }
  EXPECT_EQ(venue.State(), before);
}

struct SegmentReader {
  std::string name;
  std::function<int(DemoVenue&)> call;
  bool answers_minus_one = false;  // BakUpCharge: every failure is -1
};

// Every reader of the stored charge segments, on the demo bill at 20:00.
std::vector<SegmentReader> SegmentReaders() {
  const auto settle_with = [](const char* room_fee_algorithm) {
    return [room_fee_algorithm](DemoVenue& v) {
      v.db.SetParameter("房费算法", room_fee_algorithm);
      v.Settle("2026-12-14 20:00:00");
      return 0;
    };
  };
  return {
      {"checkout, fee by segments and minimum 387", settle_with("0")},
      {"checkout, fee by automatic modes", settle_with("103")},
      {"rebuild",
       [](DemoVenue& v) {
         return int{v.logic.ForMatCharge(
             Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value("2026-12-14 20:00:00")}}))};
       }},
      {"cut-back",
       [](DemoVenue& v) {
         return int{v.logic.BakUpCharge(
             Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value("2026-12-14 19:00:00")}}))};
       },
       true},
      {"small bill",
       [](DemoVenue& v) {
         DictionaryRef out = Dictionary::New();
         return int{v.logic.SmallBillNew(
             Dictionary::New({{"批次号", Value("P20261214001")}, {"结束时间", Value("2026-12-14 20:00:00")}}), out)};
       }},
      {"cut preview", [](DemoVenue& v) { return int{v.Provide(CutChargeDetail)->Count() > 0 ? 0 : 1}; }},
      {"transfer preview", [](DemoVenue& v) { return int{v.Provide(TransferChargeDetail)->Count() > 0 ? 0 : 1}; }},
      {"minimum algorithm list", [](DemoVenue& v) { return int{v.Provide(GetMinConsumeAlgoList)->Count() > 0}; }},
      // The list's guard would leave a failed entry out: a stored moment that
      // does not read passes it and fails the whole list, message untouched.
      {"checkout screen list",
       [](DemoVenue& v) {
         std::string xml = "<a/>";
         DictionaryRef condition = Dictionary::New({{"功能名称", Value("结账界面")},
                                                    {"批次号", Value("P20261214001")},
                                                    {"房间编号", Value("B01")},
                                                    {"买单号", Value("M20261214001")},
                                                    {"现在时间", Value("2026-12-14 20:00:00")}});
         const int16_t result = v.logic.ChamberLain("", "", xml, condition);
         return xml == "<a/>" ? int{result} : -2;
       }},
      {"minimum algorithm list of the history",
       [](DemoVenue& v) {
         v.db.Execute("INSERT INTO 消费计费明细历史表 SELECT * FROM 消费计费明细表");
         v.db.Execute("DELETE FROM 消费计费明细表");
         return int{v.Provide(GetHisMinConsumeAlgoList)->Count() > 0};
       }},
  };
}

// A stored start or end that cannot be read as a moment of a date fails every
// reader of the segments, named, before any figure is worked out around it:
// the stay window no longer drops such a row as one that ends before it
// starts (which settled 360 instead of 495).
TEST(UnreadableStoredMomentTest, FailsEveryReaderOfTheSegmentsNamingColumnBatchAndText) {
  struct Change {
    std::string column, mode, text, fault;
  };
  const std::vector<Change> changes = {
      {"结束时间", "0201", "2026-02-30 20:00:00", "is not a moment"},
      {"结束时间", "0201", "2026-12-14 2x:00:00", "is not a moment"},
      {"开始时间", "0202", "abc", "is not a moment"},
      {"开始时间", "0202", "18:00:00", "is a time of day without a date"},
  };
  for (const Change& change : changes) {
    for (const SegmentReader& reader : SegmentReaders()) {
      SCOPED_TRACE(reader.name + ": " + change.column + " = " + change.text);
      DemoVenue venue;
      venue.db.Execute("UPDATE 消费计费明细表 SET " + change.column + " = ? WHERE 模式编号 = ?",
                       {Value(change.text), Value(change.mode)});
      const std::string description = "Type mismatch: column \"" + change.column + "\" = \"" + change.text +
                                      "\" in \"批次号\" = \"P20261214001\" " + change.fault;
      ExpectRefused(venue, reader.call, description, reader.answers_minus_one);
    }
  }
}

// Stored moments in every form that reads price alike, and an end written
// with the hour 24 is the next day's 00:00:00.
TEST(UnreadableStoredMomentTest, EveryReadableFormSettlesAlike) {
  struct Stored {
    std::string start, end;
  };
  const std::vector<Stored> forms = {{"2026-12-14 16:30:00", "2026-12-14 18:00:00"},
                                     {"2026/12/14 16:30:00", "2026/12/14 18:00:00"},
                                     {"2026-12-14 16:30", "2026/12/14 18:00"},
                                     {" 2026/12/14 16:30 ", "2026-12-14 18:00:00"}};
  for (const Stored& form : forms) {
    SCOPED_TRACE(form.start + " ~ " + form.end);
    DemoVenue venue;
    venue.db.Execute("UPDATE 消费计费明细表 SET 开始时间 = ?, 结束时间 = ? WHERE 模式编号 = '0201'",
                     {Value(form.start), Value(form.end)});
    EXPECT_EQ(venue.Settle("2026-12-14 20:00:00"), "495 800 1004");
  }
  DemoVenue venue;
  venue.db.Execute("UPDATE 消费计费明细表 SET 结束时间 = '2026-12-14 24:00:00' WHERE 模式编号 = '0201'");
  const std::string to_midnight = venue.Settle("2026-12-15 00:00:00");
  venue.db.Execute("UPDATE 消费计费明细表 SET 结束时间 = '2026-12-15 00:00:00' WHERE 模式编号 = '0201'");
  EXPECT_EQ(venue.Settle("2026-12-15 00:00:00"), to_midnight);
}

struct HostMomentCase {
  std::string method;
  std::string key;
  // The answer, and what the call wrote, for `text` under `key`.
  std::function<std::string(DemoVenue&, const std::string& text)> answer;
  bool answers_minus_one = false;  // BakUpCharge: every failure is -1
  std::string setup;               // a change of the demo bill first
};

std::string SegmentRows(DemoVenue& v) {
  std::string out;
  for (const auto& row : v.db.Rows("SELECT 模式编号, 开始时间, 结束时间, 房间费应收 FROM 消费计费明细表 ORDER BY 序号")) {
    out += " | " + row[0] + " " + row[1] + "~" + row[2] + " " + row[3];
  }
  return out;
}

std::string ModeRecords(const CollectionRef& records) {
  std::string out;
  for (int i = 1; i <= records->Count(); ++i) {
    const Value& record = records->Item(i);
    out += " | " + record.Item("模式编号").ToText() + " " + record.Item("开始时间").ToText() + "~" +
           record.Item("结束时间").ToText();
  }
  return out;
}

std::vector<HostMomentCase> HostMomentCases() {
  const auto account = [](const std::string& start, const std::string& end) {
    return [start, end](DemoVenue& v, const std::string& text) {
      return v.logic.AccountRoom(Dictionary::New({{"开始时间", Value(start.empty() ? text : start)},
                                                  {"结束时间", Value(end.empty() ? text : end)},
                                                  {"模式编号", Value("0202")}}));
    };
  };
  const auto small_reckon = [](const std::string& start, const std::string& end) {
    return [start, end](DemoVenue& v, const std::string& text) {
      DictionaryRef out = Dictionary::New();
      const int16_t result = v.logic.SmallReckon(Dictionary::New({{"开始时间", Value(start.empty() ? text : start)},
                                                                  {"结束时间", Value(end.empty() ? text : end)},
                                                                  {"模式编号", Value("0202")}}),
                                                 out);
      return std::to_string(result) + " " + out->Item("费用").ToText();
    };
  };
  const auto all_modes = [](bool by_time, const std::string& start, const std::string& end) {
    return [by_time, start, end](DemoVenue& v, const std::string& text) {
      CollectionRef out = Collection::New();
      // No default mode is "0202": every mode in force is listed.
      DictionaryRef in = Dictionary::New({{"房间类型编号", Value("02")},
                                          {"模式编号", Value("0202")},
                                          {"开始时间", Value(start.empty() ? text : start)},
                                          {"结束时间", Value(end.empty() ? text : end)}});
      if (!by_time) {
        v.logic.GetAllMode(in, out);
        return ModeRecords(out);
      }
      v.logic.GetAllModeByTime(in, out);
      std::string blocks;
      for (int i = 1; i <= out->Count(); ++i) {
        const Value& info = out->Item(i).Item("信息");
        blocks += " | " + info.Item("有效开始时间").ToText() + "~" + info.Item("有效结束时间").ToText();
      }
      return blocks;
    };
  };
  return {
      {"RoomReckoning", "现在时间", [](DemoVenue& v, const std::string& text) { return v.Settle(text); }},
      {"RoomReckoning", "预置时间",
       [](DemoVenue& v, const std::string& text) { return v.Settle("2026-12-14 19:00:00", text, 1); }},
      {"ForMatCharge", "关房时间",
       [](DemoVenue& v, const std::string& text) {
         const int16_t result =
             v.logic.ForMatCharge(Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value(text)}}));
         return std::to_string(result) + SegmentRows(v);
       }},
      {"BakUpCharge", "现在时间",
       [](DemoVenue& v, const std::string& text) {
         const int16_t result =
             v.logic.BakUpCharge(Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value(text)}}));
         return std::to_string(result) + SegmentRows(v);
       },
       true, "UPDATE 消费计费明细表 SET 结束时间 = '2026-12-15 01:00:00' WHERE 模式编号 = '0202'"},
      {"ConsumeQuery", "现在时间",
       [](DemoVenue& v, const std::string& text) {
         v.logic.ConsumeQuery(Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value(text)}}));
         return v.db.Scalar("SELECT 历史房费 || ' ' || 历史房费时间 FROM 消费位置明细表");
       }},
      {"AccountRoom", "开始时间",
       [account](DemoVenue& v, const std::string& text) {
         return std::to_string(account("", "2026-12-15 01:00:00")(v, text));
       }},
      {"AccountRoom", "结束时间",
       [account](DemoVenue& v, const std::string& text) {
         return std::to_string(account("2026-12-14 18:00:00", "")(v, text));
       }},
      {"SmallReckon", "开始时间", small_reckon("", "2026-12-15 01:00:00")},
      {"SmallReckon", "结束时间", small_reckon("2026-12-14 18:00:00", "")},
      {"SmallBillNew", "结束时间",
       [](DemoVenue& v, const std::string& text) {
         DictionaryRef out = Dictionary::New();
         const int16_t result = v.logic.SmallBillNew(
             Dictionary::New({{"批次号", Value("P20261214001")}, {"结束时间", Value(text)}}), out);
         return std::to_string(result) + " " + out->Item("房间费用").ToText() + " " +
                out->Item("最低消费费用").ToText();
       }},
      {"GetRunModeOn", "NowTime",
       [](DemoVenue& v, const std::string& text) {
         CollectionRef modes = Collection::New();
         v.logic.GetRunModeOn(text, modes, "B01");
         return ModeRecords(modes);
       }},
      {"GetAllMode", "开始时间", all_modes(false, "", "")},
      {"GetAllMode", "结束时间", all_modes(false, "2026-12-14 12:00:00", "")},
      {"GetAllModeByTime", "开始时间", all_modes(true, "", "")},
      {"GetAllModeByTime", "结束时间", all_modes(true, "2026-12-14 12:00:00", "")},
  };
}

// One reading of the host's moments in every method: each readable form of a
// moment gives the same answer, "24:00:00" is 00:00:00 of the next day (a date
// alone is its midnight), and a time of day without a date is refused, named,
// with nothing written (it used to be read as a moment of 1899-12-30).
TEST(HostMomentTest, EveryMethodReadsItsMomentsByOneRule) {
  const std::vector<std::vector<std::string>> alike = {
      {"2026-12-14 20:00:00", "2026/12/14 20:00:00", "2026-12-14 20:00", "2026/12/14 20:00"},
      {"2026-12-15 00:00:00", "2026-12-14 24:00:00", "2026/12/14 24:00", "2026-12-15"},
  };
  for (const HostMomentCase& c : HostMomentCases()) {
    SCOPED_TRACE(c.method + " " + c.key);
    for (const std::vector<std::string>& forms : alike) {
      std::string first;
      for (const std::string& text : forms) {
        DemoVenue venue;
        if (!c.setup.empty()) venue.db.Execute(c.setup);
        const std::string answer = c.answer(venue, text);
        if (text == forms.front()) first = answer;
        EXPECT_EQ(answer, first) << text;
      }
    }
    DemoVenue venue;
    if (!c.setup.empty()) venue.db.Execute(c.setup);
    ExpectRefused(
        venue, [&](DemoVenue& v) { return c.answer(v, "20:00:00").empty() ? 0 : -1; },
        "Type mismatch: \"" + c.key + "\" = \"20:00:00\" is a time of day without a date", c.answers_minus_one);
  }
}

// Errors that named nothing, or an internal key, name the host's key and its
// value (shortened past 40 characters).
TEST(HostMomentTest, RefusalsNameTheHostsKeyAndValue) {
  struct Refusal {
    std::string what;
    std::function<int(DemoVenue&)> call;
    std::string description;
  };
  const std::vector<Refusal> refusals = {
      {"small bill end that is no moment",
       [](DemoVenue& v) {
         DictionaryRef out = Dictionary::New();
         return int{v.logic.SmallBillNew(Dictionary::New({{"批次号", Value("P20261214001")}, {"结束时间", Value("abc")}}),
                                         out)};
       },
       "Type mismatch: \"结束时间\" = \"abc\" is not a moment"},
      {"small bill end of many characters",
       [](DemoVenue& v) {
         DictionaryRef out = Dictionary::New();
         return int{v.logic.SmallBillNew(
             Dictionary::New({{"批次号", Value("P20261214001")}, {"结束时间", Value(std::string(50, '9'))}}), out)};
       },
       "Type mismatch: \"结束时间\" = \"" + std::string(40, '9') + "…\" is not a moment"},
      {"checkout by automatic modes without a current time",
       [](DemoVenue& v) {
         v.db.SetParameter("房费算法", "103");
         v.Settle("");
         return 0;
       },
       "Type mismatch: \"现在时间\" = \"\" is not a moment"},
      {"historic fees of a stay still in the room without a current time",
       [](DemoVenue& v) {
         return int{v.logic.ConsumeQuery(Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value("")}}))};
       },
       "Type mismatch: \"现在时间\" = \"\" is not a moment"},
      {"rebuild of a running segment without a close time",
       [](DemoVenue& v) {
         return int{v.logic.ForMatCharge(Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value("")}}))};
       },
       "Type mismatch: \"关房时间\" = \"\" is not a moment"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    DemoVenue venue;
    ExpectRefused(venue, refusal.call, refusal.description);
  }
  // Where nothing runs to it, an empty close or current time still means none.
  DemoVenue venue;
  venue.db.Execute("UPDATE 消费计费明细表 SET 结束时间 = '2026-12-14 20:00:00' WHERE 模式编号 = '0202'");
  venue.db.Execute("UPDATE 消费位置明细表 SET 出房时间 = '2026-12-14 20:00:00'");
  EXPECT_EQ(venue.logic.ForMatCharge(Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value("")}})), 0);
  EXPECT_EQ(venue.logic.ConsumeQuery(Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value("")}})), 0);
}

// The previews walk the segments by their start read as a moment, then in
// stored order, whatever form each start is written in: a segment stored
// "yyyy/mm/dd …" before one stored "yyyy-mm-dd …" is no longer walked after
// it (and dropped by the cut).
TEST(PreviewWalkTest, SegmentsAreWalkedByTheirStartAsAMoment) {
  struct Walk {
    std::string name;
    std::vector<std::string> updates;  // on the demo bill
    std::vector<std::string> expected;  // "模式编号 开始时间~结束时间" of each row
  };
  const std::vector<Walk> walks = {
      {"forms mixed",
       {"UPDATE 消费计费明细表 SET 开始时间 = '2026/12/14 16:30:00', 结束时间 = '2026/12/14 18:00:00' "
        "WHERE 模式编号 = '0201'",
        "UPDATE 消费计费明细表 SET 结束时间 = '2026-12-14 21:00:00' WHERE 模式编号 = '0202'"},
       {"0201 2026/12/14 16:30:00~2026/12/14 18:00:00", "0202 2026-12-14 18:00:00~2026-12-14 20:00:00"}},
      // The same moment written two ways: stored order decides.
      {"one moment in two forms",
       {"UPDATE 消费计费明细表 SET 开始时间 = '2026/12/14 18:00:00', 结束时间 = '2026/12/14 18:00:00' "
        "WHERE 模式编号 = '0201'",
        "UPDATE 消费计费明细表 SET 结束时间 = '2026-12-14 21:00:00' WHERE 模式编号 = '0202'"},
       {"0201 2026/12/14 18:00:00~2026/12/14 18:00:00", "0202 2026-12-14 18:00:00~2026-12-14 20:00:00"}},
  };
  for (const Walk& walk : walks) {
    for (const auto provider : {CutChargeDetail, TransferChargeDetail}) {
      SCOPED_TRACE(walk.name + (provider == CutChargeDetail ? " (cut)" : " (transfer)"));
      DemoVenue venue;
      for (const std::string& update : walk.updates) venue.db.Execute(update);
      const Value rows = venue.Provide(provider)->Item("消费计费明细表").Item("数据");
      std::vector<std::string> walked;
      // The stored segments; the transfer adds the new one after them.
      for (int i = 1; i <= rows.Count() && walked.size() < walk.expected.size(); ++i) {
        const Value& row = rows.Item(i);
        walked.push_back(row.Item("模式编号").ToText() + " " + row.Item("开始时间").ToText() + "~" +
                         row.Item("结束时间").ToText());
      }
      EXPECT_EQ(walked, walk.expected);
    }
  }
}

}  // namespace
}  // namespace rovenna
