/*
 * Tests ConnectDataBase, which binds a gateway to the current thread according to the connection
 * type "连接类型" in a settings dictionary. BindingTest replaces the gateway factory with one that
 * keeps every RecordingGateway it makes, so a test can check the calls each new gateway received
 * and the seven link texts it was opened with. Its TearDown restores the factory and drops the
 * thread's gateway, so the next test starts unbound. DatabaseNameTest builds real SQLite files in
 * a temporary folder and binds by the link value or by ROVENNA_DB, checking that only plain file
 * paths open. The TEST(Binding, ...) cases run with the factory left as it is.
 */
#include "common/connect_data_base.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/thread_state.h"
#include "platform/embedded_sql.h"
#include "platform/gateway.h"
#include "platform/sqlite_gateway.h"
#include "rovenna/error.h"
#include "support/recording_gateway.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::RecordingGateway;

class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each made gateway is kept in created_, so a test can count the gateways one ConnectDataBase
    // call made and inspect them even after the thread has let them go.
    SetGatewayFactory([this] {
      auto g = std::make_shared<RecordingGateway>();
      created_.push_back(g);
      return g;
    });
  }
  void TearDown() override {
    ResetGatewayFactory();
    // Restoring the factory is not enough on its own: a recording gateway left on the thread would
    // be seen by the next test, including tests that use the real factory.
    CurrentThread().gateway.reset();
  }

  std::shared_ptr<RecordingGateway> Bound() {
    // dynamic_pointer_cast gives null when the thread holds another kind of gateway, so a
    // comparison with created_[0] fails instead of crashing.
    return std::dynamic_pointer_cast<RecordingGateway>(CurrentThread().gateway);
  }

  std::vector<std::shared_ptr<RecordingGateway>> created_;
};

// The texts a gateway is opened with when the type does not select the link values: all seven are
// empty.
const std::vector<std::string> kSevenEmpty(7, "");
// The recorded call sequences: set up with option 1 only, then open, or refuse the connection when
// the type is unknown.
const std::vector<std::string> kInitOnly = {"InitGateway", "SetGatewayOption 1"};
const std::vector<std::string> kInitAndOpen = {"InitGateway", "SetGatewayOption 1", "OpenConnection"};
const std::vector<std::string> kInitAndRefuse = {"InitGateway", "SetGatewayOption 1", "RefuseConnection"};

// Every link key is present, in the order that opened_with lists them: server, database, user,
// password, Vardo, VardoConnection, ini file.
DictionaryRef LinkSettings(Value type) {
  return Dictionary::New({{"连接类型", type},
                          {"LingServerName", Value("srv")},
                          {"LinkDataName", Value("venue")},
                          {"LinkUserName", Value("sa")},
                          {"LinkPassWord", Value("pw")},
                          {"Vardo", Value("v")},
                          {"VardoConnection", Value("vc")},
                          {"IniFileName", Value("rovenna.ini")}});
}

TEST_F(BindingTest, ConnectionTypeChoosesHowTheNewGatewayIsOpened) {
  const std::vector<std::string> kLink = {"srv", "venue", "sa", "pw", "v", "vc", "rovenna.ini"};
  struct Case {
    const char* name;
    DictionaryRef settings;
    std::vector<std::string> calls;
    std::vector<std::string> opened_with;
  };
  // Starting from full settings and removing the type keeps "absent" apart from "unset" (a null
  // dictionary) and "empty" (the key holding empty text).
  auto no_type = LinkSettings(Value());
  no_type->Remove("连接类型");
  // As the cases show, "  1", "1.0" and the number 1.0 all count as type one and open with the
  // link values. Zero, empty, absent and non-numeric types open with empty texts. 1.5, 3 and -1
  // are none of 0, 1 and 2, so the connection is refused.
  const Case cases[] = {
      {"unset", nullptr, kInitAndOpen, kSevenEmpty},
      {"absent", no_type, kInitAndOpen, kSevenEmpty},
      {"empty", LinkSettings(Value("")), kInitAndOpen, kSevenEmpty},
      {"zero", LinkSettings(Value("0")), kInitAndOpen, kSevenEmpty},
      {"not a number", LinkSettings(Value("local")), kInitAndOpen, kSevenEmpty},
      {"one", LinkSettings(Value("1")), kInitAndOpen, kLink},
      {"one point zero", LinkSettings(Value("1.0")), kInitAndOpen, kLink},
      {"blank one", LinkSettings(Value("  1")), kInitAndOpen, kLink},
      {"number one", LinkSettings(Value(1.0)), kInitAndOpen, kLink},
      {"one point five", LinkSettings(Value("1.5")), kInitAndRefuse, {}},
      {"three", LinkSettings(Value(3)), kInitAndRefuse, {}},
      {"minus one", LinkSettings(Value("-1")), kInitAndRefuse, {}},
  };
  for (const Case& c : cases) {
    // Cleared per case so that created_[0] is the gateway this case made.
    created_.clear();
    ConnectDataBase(c.settings);
    // One binding makes exactly one gateway, whatever the type.
    ASSERT_EQ(created_.size(), 1u) << c.name;
    EXPECT_EQ(Bound(), created_[0]) << c.name;
    EXPECT_EQ(created_[0]->calls, c.calls) << c.name;
    EXPECT_EQ(created_[0]->opened_with, c.opened_with) << c.name;
  }
}

TEST_F(BindingTest, MissingLinkKeysOpenWithEmptyTextsAndAppearInTheHostsDictionary) {
  auto settings = Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value("venue")}});
  ConnectDataBase(settings);
  EXPECT_EQ(Bound()->opened_with, (std::vector<std::string>{"", "venue", "", "", "", "", ""}));
  EXPECT_TRUE(settings->Exists("IniFileName"));
  EXPECT_TRUE(settings->Item("IniFileName").IsEmpty());
  // The two given keys plus six added link keys make 8. The database name is the only link value
  // given, so it is the only text that is not empty in opened_with.
  EXPECT_EQ(settings->Count(), 8);
}

TEST_F(BindingTest, TypeTwoUsesTheHostsOwnGatewayWithoutOpeningIt) {
  auto host = std::make_shared<RecordingGateway>();
  ConnectDataBase(Dictionary::New({{"连接类型", Value("2")}, {"数据库对象", Value(GatewayRef(host))}}));
  EXPECT_EQ(CurrentThread().gateway, host);
  EXPECT_TRUE(host->calls.empty());
  // Type two still makes a gateway from the factory and sets it up. It is then dropped in favour
  // of the host's object, which receives no calls at all.
  ASSERT_EQ(created_.size(), 1u);  // a new one was made and released
  EXPECT_EQ(created_[0]->calls, kInitOnly);
  // A use count of 1 shows that neither the thread nor ConnectDataBase kept the gateway it made.
  EXPECT_EQ(created_[0].use_count(), 1);  // released: only the test's list holds it
}

TEST_F(BindingTest, TypeTwoWithoutAnObjectFailsTheCall) {
  auto settings = Dictionary::New({{"连接类型", Value("2")}});
  EXPECT_EQ(testing::ErrorOf([&] { ConnectDataBase(settings); }), kErrTypeMismatch);
  // The missing key is still written into the host's dictionary before the call fails with a type
  // mismatch.
  EXPECT_TRUE(settings->Exists("数据库对象"));
}

TEST_F(BindingTest, AnObjectWhereATextBelongsFailsTheCall) {
  // A dictionary or a collection standing where a text is read fails the call, whether it is the
  // type or a link value.
  EXPECT_THROW(ConnectDataBase(Dictionary::New({{"连接类型", Value(Dictionary::New())}})), CallError);
  EXPECT_THROW(ConnectDataBase(Dictionary::New({{"连接类型", Value("1")}, {"LinkPassWord", Value(Collection::New())}})),
               CallError);
}

TEST_F(BindingTest, EveryBindingReplacesTheGatewayWhileHoldersKeepTheOldOne) {
  ConnectDataBase(nullptr);
  GatewayRef held = CurrentThread().gateway;
  ConnectDataBase(nullptr);
  EXPECT_NE(CurrentThread().gateway, held);
  EXPECT_EQ(created_.size(), 2u);
  // Replacing the thread's gateway does not close the old one: a holder can keep using it.
  EXPECT_TRUE(std::dynamic_pointer_cast<RecordingGateway>(held)->open);
}

TEST(Binding, TypeOneOpensARealSqliteFile) {
  testing::TempDir dir;
  std::string file = dir.File("venue.db");
  {
    // The creator is scoped so that the schema and row are written before ConnectDataBase opens
    // the same file.
    SqliteGateway creator;
    ASSERT_EQ(creator.OpenFile(file, true), 0);
    ASSERT_EQ(creator.ExecuteScript("CREATE TABLE 参数表 (参数关键字 TEXT, 结果 TEXT, 条件类型 TEXT);"
                                    "INSERT INTO 参数表 VALUES ('房费算法', '0', '0');"),
              0);
  }
  ConnectDataBase(Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value(file)}}));
  std::string value;
  EXPECT_EQ(ThreadGateway()->QueryValue({"SELECT 结果 FROM 参数表 WHERE 参数关键字 = ?", {Value("房费算法")}}, value), 0);
  EXPECT_EQ(value, "0");
  // Unbinds, so later tests on this thread start without the real file.
  CurrentThread().gateway.reset();
}

// A demo venue "venue.db" and an archive "archive.db" beside it.
class DatabaseNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each file is built in one transaction. The venue gets the schema and the demo rows; the
    // archive gets the schema only.
    for (const auto& [file, script] : {std::pair{venue_, std::string(kSchemaSql) + kDemoSql},
                                       std::pair{dir_.File("archive.db"), std::string(kSchemaSql)}}) {
      SqliteGateway creator;
      ASSERT_EQ(creator.OpenFile(file, true), 0);
      ASSERT_EQ(creator.ExecuteScript("BEGIN;" + script + ";COMMIT;"), 0) << creator.LastError();
    }
  }
  void TearDown() override {
    // Unset so that a later binding from an empty dictionary does not pick up a name left here.
    unsetenv("ROVENNA_DB");
    CurrentThread().gateway.reset();
  }

  // Binds by the link value "LinkDataName" or, when `by_environment`, by
  // ROVENNA_DB with no link values.
  static void Bind(const std::string& name, bool by_environment) {
    if (by_environment) {
      setenv("ROVENNA_DB", name.c_str(), 1);
      // An empty dictionary holds no link values, so the name can only come from ROVENNA_DB.
      ConnectDataBase(Dictionary::New());
    } else {
      ConnectDataBase(Dictionary::New({{"连接类型", Value("1")}, {"LinkDataName", Value(name)}}));
    }
  }

  testing::TempDir dir_;
  std::string venue_ = dir_.File("venue.db");
};

TEST_F(DatabaseNameTest, ANameThatIsNoFilePathIsRefusedNamingTheSetting) {
  const std::vector<std::string> names = {"file:" + venue_ + "?nolock=1", "file:" + venue_,
                                          "file:" + venue_ + "?immutable=1", "file::memory:", ":memory:"};
  const std::string venue_rows = "SELECT count(*) FROM 参数表";
  const auto before = testing::FileRows(venue_, venue_rows);
  for (const bool by_environment : {false, true}) {
    const std::string setting = by_environment ? "the setting ROVENNA_DB" : "the setting \"LinkDataName\"";
    for (const std::string& name : names) {
      // Binding does not throw: the refusal surfaces on the first statement.
      Bind(name, by_environment);
      std::string value;
      try {
        ThreadGateway()->QueryValue({"SELECT count(*) FROM 参数表", {}}, value);
        ADD_FAILURE() << name << " was opened";
      } catch (const CallError& e) {
        EXPECT_EQ(e.number(), kErrGateway);
        EXPECT_EQ(e.description().rfind("database '" + name + "' cannot be opened: " + setting + " names a ", 0), 0)
            << e.description();
        EXPECT_NE(e.description().find(", not a database file by its path"), std::string::npos) << e.description();
      }
      // The refused gateway stays unopened after the failure, for every name and both sources.
      EXPECT_FALSE(ThreadGateway()->IsOpen()) << name;
    }
  }
  // The venue's rows and integrity are unchanged. No file named "file:..." was created in the
  // working folder, so a URI was never treated as a relative path.
  EXPECT_EQ(testing::FileRows(venue_, venue_rows), before);
  EXPECT_EQ(testing::FileRows(venue_, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
  EXPECT_FALSE(std::filesystem::exists("file:" + venue_));
}

TEST_F(DatabaseNameTest, APlainPathOpensTheFileAndReachesTheArchiveBesideIt) {
  const std::string relative = std::filesystem::relative(venue_).string();
  // A relative form starting with "." differs in shape from the absolute path, so both spellings
  // are really exercised.
  ASSERT_EQ(relative.front(), '.');  // the test runs outside the temporary folder
  for (const auto& [name, by_environment] : {std::pair{venue_, false}, std::pair{relative, false},
                                             std::pair{venue_, true}, std::pair{relative, true}}) {
    Bind(name, by_environment);
    std::string value;
    ThreadGateway()->QueryValue({"SELECT count(*) FROM 房间表", {}}, value);
    // The demo rows give 房间表 four rows.
    EXPECT_EQ(value, "4") << name;
    // The archive beside the venue file is reachable under the schema name "archive", for both
    // spellings and both sources.
    EXPECT_EQ(ThreadGateway()->TableOf("archive", "房间表"), "\"archive\".\"房间表\"") << name;
  }
}

TEST(Binding, AThreadWithoutAGatewayGetsAnUnopenedOneThatFailsTheCall) {
  CurrentThread().gateway.reset();
  std::string value;
  // ThreadGateway gives an unbound thread a gateway that was never opened, so the query fails the
  // call with kErrGateway.
  EXPECT_EQ(testing::ErrorOf([&] { ThreadGateway()->QueryValue({"SELECT 1", {}}, value); }), kErrGateway);
  EXPECT_FALSE(ThreadGateway()->IsOpen());
  CurrentThread().gateway.reset();
}

TEST(Binding, AnUnknownConnectionTypeFailsTheFirstOperationNamingTheType) {
  ConnectDataBase(Dictionary::New({{"连接类型", Value("3")}, {"LinkPassWord", Value("secret")}}));
  std::string value;
  try {
    ThreadGateway()->QueryValue({"SELECT 1", {}}, value);
    ADD_FAILURE() << "the query did not fail";
  } catch (const CallError& e) {
    EXPECT_EQ(e.number(), kErrGateway);
    // The exact match shows that the message names the type, and that the password from the same
    // settings does not appear in it.
    EXPECT_EQ(e.description(), "no database connection: the connection type \"连接类型\" = \"3\" is none of 0, 1 and 2");
  }
  CurrentThread().gateway.reset();
}

}  // namespace
}  // namespace rovenna
