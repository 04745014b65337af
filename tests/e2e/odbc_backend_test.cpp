// The component on a database reached through ODBC (the SQLite ODBC driver):
// connection type 1 with a server name, the same figures and effects as on
// the embedded backend.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/embedded_sql.h"
#include "platform/sqlite_gateway.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/odbc_support.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FileRows;
using testing::FixedClock;
using testing::MessageRecorder;
using testing::SqliteOdbcConnection;
using testing::TempDir;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kNow = "2026-12-14 20:00:00";

// Two copies of the demo venue, one opened as a file by the embedded
// backend and one through the ODBC driver.
class OdbcBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& path : {embedded_path_, odbc_path_}) {
      SqliteGateway creator;
      ASSERT_EQ(creator.OpenFile(path, true), 0);
      ASSERT_EQ(creator.ExecuteScript(kSchemaSql), 0) << creator.LastError();
      ASSERT_EQ(creator.ExecuteScript(kDemoSql), 0) << creator.LastError();
    }
    embedded_->SetLocalConnect(Dictionary::New(
        {{"连接类型", Value("1")}, {"LingServerName", Value("")}, {"LinkDataName", Value(embedded_path_)}}));
    odbc_->SetLocalConnect(Dictionary::New({{"连接类型", Value("1")},
                                            {"LingServerName", Value(SqliteOdbcConnection(odbc_path_))},
                                            {"LinkDataName", Value("")},
                                            {"LinkUserName", Value("")},
                                            {"LinkPassWord", Value("")},
                                            {"Vardo", Value("")},
                                            {"VardoConnection", Value("")},
                                            {"IniFileName", Value("")}}));
  }

  static std::vector<std::pair<std::string, std::string>> Figures(BusinessLogic& logic, int16_t& status) {
    DictionaryRef figures = Dictionary::New();
    status = logic.RoomReckoning("P20261214001", "M20261214001", "B01",
                                 Dictionary::New({{"是否会员消费", Value("0")},
                                                  {"现在时间", Value(kNow)},
                                                  {"预置时间", Value(kNow)}}),
                                 figures);
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, value] : figures->entries()) out.emplace_back(name, value.ToText());
    return out;
  }

  TempDir dir_;
  std::string embedded_path_ = dir_.File("embedded.db");
  std::string odbc_path_ = dir_.File("odbc.db");
  std::shared_ptr<BusinessLogic> embedded_ = CreateObject("Rovenna.BusinessLogic");
  std::shared_ptr<BusinessLogic> odbc_ = CreateObject("Rovenna.BusinessLogic");
  FixedClock clock_{kNow};
};

TEST_F(OdbcBackend, TheDemoCheckoutFiguresAreThoseOfTheEmbeddedBackend) {
  int16_t embedded_status = -1, odbc_status = -1;
  const auto expected = Figures(*embedded_, embedded_status);
  const auto figures = Figures(*odbc_, odbc_status);
  ASSERT_EQ(embedded_status, 0);
  EXPECT_EQ(odbc_status, 0);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(figures, expected);
}

TEST_F(OdbcBackend, ForMatChargeRebuildsTheSegmentsAsOnTheEmbeddedBackend) {
  const std::string segments =
      "SELECT 模式编号, 发生时间, 开始时间, 结束时间, 房间费应收 FROM 消费计费明细表 ORDER BY 序号";
  MessageRecorder messages;
  for (BusinessLogic* logic : {embedded_.get(), odbc_.get()}) {
    EXPECT_EQ(logic->ForMatCharge(Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value(kNow)}})), 0);
  }
  EXPECT_TRUE(messages.messages().empty());
  const Rows expected = {{"0201", kNow, "2026-12-14 16:30:00", "2026-12-14 18:00:00", "135"},
                         {"0202", kNow, "2026-12-14 18:00:00", "2026-12-14 20:00:00", "360"}};
  EXPECT_EQ(FileRows(embedded_path_, segments), expected);
  EXPECT_EQ(FileRows(odbc_path_, segments), expected);

  // Cut back to 19:00 on both.
  for (BusinessLogic* logic : {embedded_.get(), odbc_.get()}) {
    EXPECT_EQ(logic->BakUpCharge(
                  Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value("2026-12-14 19:00:00")}})),
              0);
  }
  EXPECT_EQ(FileRows(odbc_path_, segments), FileRows(embedded_path_, segments));
}

TEST_F(OdbcBackend, AServerThatCannotBeReachedFailsTheFirstCallWithoutThePassword) {
  auto logic = CreateObject("Rovenna.BusinessLogic");
  logic->SetLocalConnect(Dictionary::New({{"连接类型", Value("1")},
                                          {"LingServerName", Value("NoSuchVenueServer")},
                                          {"LinkDataName", Value("ktv")},
                                          {"LinkUserName", Value("sa")},
                                          {"LinkPassWord", Value("pa55-word")}}));
  try {
    logic->ForMatCharge(Dictionary::New({{"房间编号", Value("B01")}, {"关房时间", Value(kNow)}}));
    ADD_FAILURE() << "the call did not fail";
  } catch (const CallError& e) {
    EXPECT_EQ(e.number(), kErrGateway);
    EXPECT_NE(e.description().find("database 'ktv' on server 'NoSuchVenueServer' cannot be opened"),
              std::string::npos)
        << e.description();
    EXPECT_EQ(e.description().find("pa55-word"), std::string::npos) << e.description();
  }
}

}  // namespace
}  // namespace rovenna
