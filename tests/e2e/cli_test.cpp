/*
 * End-to-end tests that run the rovenna command line as a child process through RunCli and check
 * its exit code, its standard output and error, and the database files it is given. DemoVenue
 * copies one prepared demo venue into a test's temporary directory so that each test can write to
 * its own copy, and EveryRow flattens a file's schema and rows so two files can be compared. Exit
 * code 0 is expected for answers, 1 for a database that cannot be reached, and 2 for usage
 * mistakes, which must leave the file's bytes unchanged. CliUsageMistake shares one demo file
 * across all its cases, creating it once in SetUpTestSuite and freeing it in TearDownTestSuite.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sqlite_gateway.h"
#include "rovenna/error.h"
#include "support/cli_runner.h"
#include "support/odbc_support.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FileBytes;
using testing::RunCli;
using testing::TempDir;

// The demo venue's database file in `dir`: what `rovenna init --demo` makes
// in English (InitCreatesEveryTableOfTheSchemaAndTheDemoVenue compares the
// two). It is made once in this process and copied for each test: each test
// may write to its copy.
std::string DemoVenue(const TempDir& dir) {
  // The name is fixed, so one directory holds one demo venue; the directory test expects this
  // demo.db to be the file its message names.
  const std::string file = dir.File("demo.db");
  testing::DemoTemplate().CopyTo(file);
  return file;
}

// Every row of every table of a database file, and its schema.
std::vector<std::vector<std::string>> EveryRow(const std::string& file) {
  // Schema rows come first, ordered by type and then name, so creation order cannot change the
  // result.
  auto rows = testing::FileRows(file, "SELECT type, name, sql FROM sqlite_master ORDER BY type, name");
  const std::string tables = "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name";
  // Each table's name row goes in ahead of that table's rows, so rows cannot pass as belonging to
  // a neighbouring table when two files are compared.
  for (const auto& table : testing::FileRows(file, tables)) {
    rows.push_back(table);
    // The name is double-quoted so that it is taken as an identifier, and ordering by rowid
    // compares the rows in the order they are stored.
    for (auto& row : testing::FileRows(file, "SELECT * FROM \"" + table[0] + "\" ORDER BY rowid")) rows.push_back(row);
  }
  return rows;
}

TEST(Cli, InitCreatesEveryTableOfTheSchemaAndTheDemoVenue) {
  TempDir dir;
  std::string file = dir.File("demo.db");
  auto created = RunCli({"init", file, "--demo"});
  ASSERT_EQ(created.exit_code, 0) << created.err;

  testing::TestDatabase reference;
  SqliteGateway demo;
  ASSERT_EQ(demo.OpenFile(file, false), 0);
  // group_concat joins the sorted names into one value such as "a,b,c". Names starting with
  // sqlite_ are SQLite's own tables and are left out.
  std::string tables = "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
                       "AND name NOT LIKE 'sqlite_%' ORDER BY name)";
  std::string expected, actual, rooms;
  // The reference database supplies the table list the schema should have, and the file made by
  // init must match it.
  reference.gateway()->QueryValue({tables, {}}, expected);
  demo.QueryValue({tables, {}}, actual);
  EXPECT_EQ(actual, expected);
  demo.QueryValue({"SELECT count(*) FROM 房间表", {}}, rooms);
  EXPECT_EQ(rooms, "4");
  // The other tests' demo venue is the same.
  const TempDir others;
  // This compares the CLI's own init output with the template the other tests copy, so both must
  // hold the same venue row for row.
  EXPECT_EQ(EveryRow(file), EveryRow(DemoVenue(others)));

  // The second init omits --demo. The exit code and message must still refuse the existing path
  // before anything else happens.
  auto again = RunCli({"init", file});
  EXPECT_EQ(again.exit_code, 2);  // an existing database is never overwritten
  EXPECT_NE(again.err.find(file + " already exists"), std::string::npos) << again.err;
  // Nor one reached through a connection.
  const std::string before = FileBytes(file);
  again = RunCli({"init", "--connection", testing::SqliteOdbcConnection(file), "--demo"});
  EXPECT_EQ(again.exit_code, 2);
  EXPECT_NE(again.err.find("the venue already exists on"), std::string::npos) << again.err;
  EXPECT_TRUE(FileBytes(file) == before);
}

TEST(Cli, BadUsageGivesAClearMessageAndExitCodeTwo) {
  TempDir dir;
  // Each mistake is refused before the database is opened: any file will
  // do, and it is never written.
  const std::string file = dir.File("venue.db");
  // The temporary stream creates an empty file and closes it at once. The file exists, so the "no
  // database" case is the only one about a missing file, and it stays empty for the final check.
  std::ofstream{file};
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // The nesting cases show that both 40000 and 100 levels of brackets are refused with a message
  // rather than parsed, so the depth limit lies below 100.
  const Case cases[] = {
      {{"call", file, "NoSuchMethod", "[]"}, "unknown method"},
      {{"call", file, "LocalConnect", "[1,"}, "not valid JSON"},
      {{"call", file, "LocalConnect", "{}"}, "JSON array"},
      {{"call", file, "LocalConnect", std::string(40000, '[') + std::string(40000, ']')}, "nested"},
      {{"call", file, "LocalConnect", std::string(100, '[') + std::string(100, ']')}, "nested"},
      {{"call", dir.File("missing.db"), "LocalConnect"}, "no database"},
      {{"call", file, "LocalConnect", "[]", "--now", "tomorrow"}, "--now"},
      {{"frobnicate"}, "unknown command"},
      {{}, "usage"},
      {{"call", file, "LocalConnect", "[]", "--table", "1", "--bogus"}, "unknown option --bogus for call"},
      {{"init", "--bogus", dir.File("new.db")}, "unknown option --bogus for init"},
      {{"call", file, "LocalConnect", "[]", "--now"}, "--now needs a value"},
      {{"call", file, "LocalConnect", "[]", "--columns", "a"}, "--columns goes with --table"},
      {{"call", "--connection", "-", "LocalConnect"}, "ROVENNA_CONNECTION, which is not set"},
      {{"members", "NoSuchMethod"}, "unknown method"},
  };
  for (const Case& c : cases) {
    // Setting ROVENNA_CONNECTION to empty overrides any value inherited by the runner. The
    // "--connection -" case counts the empty value as not set.
    auto r = RunCli(c.args, {"ROVENNA_CONNECTION="});
    EXPECT_EQ(r.exit_code, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Comparing addresses picks out the first case, the unknown method, whose message lists the
    // methods.
    if (&c == &cases[0]) {
      // The methods it lists: the property is two members but one name.
      EXPECT_EQ(r.err.find("LocalConnect"), r.err.rfind("LocalConnect")) << r.err;
      EXPECT_NE(r.err.find("GetAllModeByTime"), std::string::npos) << r.err;
    }
  }
  // Neither the missing database nor the init target may have been created by the refused
  // commands.
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing.db")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("new.db")));
  EXPECT_EQ(FileBytes(file), "");
}

// A directory, or anything else that is no file, given as the database is
// named as what it is, and a file is suggested; nothing is created.
TEST(Cli, ADirectoryGivenAsTheDatabaseIsNamedAsOne) {
  TempDir dir;
  const std::string in_it = dir.File("venue.db");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // The directory is still empty here, so the call message suggests venue.db and adds the init
  // hint. /dev/null is neither a file nor a directory.
  const Case empty_directory[] = {
      {{"call", dir.path(), "LocalConnect"},
       "rovenna: " + dir.path() + " is a directory, not a database file; name a file in it, such as " + in_it +
           " (create one with: rovenna init " + in_it + " --demo)\n"},
      {{"init", dir.path(), "--demo"},
       "rovenna: " + dir.path() + " is a directory; name a new file in it, such as " + in_it + "\n"},
      {{"call", "/dev/null", "LocalConnect"},
       "rovenna: /dev/null is not a database file: it is neither a file nor a directory\n"},
  };
  // The whole of standard error is compared, so each message must be this exact single line.
  for (const Case& c : empty_directory) {
    const auto r = RunCli(c.args);
    EXPECT_EQ(r.exit_code, 2) << c.args[1];
    EXPECT_EQ(r.err, c.says);
  }
  // This shows that none of the three commands, including init, left anything in the directory.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // A directory that holds a database file names it.
  const std::string file = DemoVenue(dir);
  const auto r = RunCli({"call", dir.path(), "LocalConnect"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "rovenna: " + dir.path() + " is a directory, not a database file; name a file in it, such as " +
                       file + "\n");
}

// A data source that the ODBC configuration does not define is named as a
// data source, with where it was looked for; a password given with it is
// never shown.
TEST(Cli, AnUnknownDataSourceIsNamedAsOne) {
  TempDir dir;
  // An ODBC configuration of the test's own, with no data source.
  std::ofstream{dir.File("odbc.ini")};
  const std::vector<std::string> env = {"ODBCSYSINI=" + dir.path(), "ODBCINI=" + dir.File("odbc.ini"),
                                        "ROVENNA_CONNECTION=DSN=lantern;UID=frontdesk;PWD=s3cret-pw"};
  // The text after the final ": " comes from the driver manager and is not checked; only this
  // shared prefix is.
  const std::string not_defined =
      "cannot be opened: no data source 'lantern' is defined in the ODBC configuration (odbcinst -j names its "
      "odbc.ini files): ";
  const std::string close = R"([{"房间编号": "B01", "关房时间": "2026-12-14 20:00:00"}])";
  // A bare name after --connection is taken as a data source. A failure to open it is a call
  // error: exit 1, with the error given as JSON on standard output rather than as a usage line.
  auto r = RunCli({"call", "--connection", "lantern", "ForMatCharge", close}, env);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  const auto error = nlohmann::json::parse(r.out)["error"];
  EXPECT_EQ(error["number"], kErrGateway);
  // rfind(x, 0) == 0 is a starts-with test: the description must begin with the data source's
  // name.
  EXPECT_EQ(error["description"].get<std::string>().rfind("data source 'lantern' " + not_defined, 0), 0u) << r.out;

  // With "-" the string comes from the environment, and the echoed copy must show PWD as *** and
  // leave no trace of the password.
  r = RunCli({"call", "--connection", "-", "ForMatCharge", close}, env);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.out.find("connection 'DSN=lantern;UID=frontdesk;PWD=***' " + not_defined), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("s3cret"), std::string::npos) << r.out;

  // init reports the same failure on standard error, prefixed "rovenna: ", instead of as JSON.
  r = RunCli({"init", "--connection", "-", "--demo"}, env);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err.rfind("rovenna: connection 'DSN=lantern;UID=frontdesk;PWD=***' " + not_defined, 0), 0u) << r.err;
  EXPECT_EQ(r.err.find("s3cret"), std::string::npos) << r.err;
}

// A mistake in a command line, told before anything is done.
struct UsageMistake {
  // The name also becomes the test's name through the instantiation's lambda, so it must be unique
  // and made only of letters, digits and underscores.
  std::string name;
  std::vector<std::string> args;  // "DB" stands for the demo venue's file
  std::string says;               // what its one line names
  // An empty help points to the top-level 'rovenna --help'.
  std::string help;               // the command whose --help it points to
};

// With this overload, gtest names the case in its failure output instead of dumping the struct's
// bytes.
void PrintTo(const UsageMistake& mistake, std::ostream* os) { *os << mistake.name; }

// Closing the demo bill at 20:00 writes its segments anew.
const std::string kClose = R"([{"房间编号": "B01", "关房时间": "2026-12-14 20:00:00"}])";
// BakTableItem's arguments are a read-only query and 参数表 as its third argument, CauseTable, which
// is a text.
const std::string kCopy = R"(["SELECT * FROM 参数表", "", "参数表", ""])";

class CliUsageMistake : public ::testing::TestWithParam<UsageMistake> {
 protected:
  // The fixture's directory and file live behind pointers, so they are created when the suite
  // starts and destroyed when it ends. All cases use the same demo file.
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    file_ = new std::string(DemoVenue(*dir_));
  }
  static void TearDownTestSuite() {
    delete file_;
    delete dir_;
  }
  static TempDir* dir_;
  static std::string* file_;
};
TempDir* CliUsageMistake::dir_ = nullptr;
std::string* CliUsageMistake::file_ = nullptr;

TEST_P(CliUsageMistake, IsNamedInOneLineThatPointsToHelpAndNothingIsWritten) {
  // The parameter is copied so that replacing "DB" leaves the shared case unchanged.
  std::vector<std::string> args = GetParam().args;
  for (std::string& a : args) {
    // Only the exact argument "DB" is replaced. Other paths, such as new.db in the init case, stay
    // relative and must not be created, because the line is refused first.
    if (a == "DB") a = *file_;
  }
  // The bytes are taken per case, so each case proves on its own that it wrote nothing.
  const std::string before = FileBytes(*file_);
  const auto r = RunCli(args, {"ROVENNA_CONNECTION="});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  // For example, help "call" gives the expected ending "; see 'rovenna call --help'\n", and an
  // empty help gives "; see 'rovenna --help'\n".
  const std::string help = GetParam().help.empty() ? "" : GetParam().help + " ";
  EXPECT_EQ(r.err.rfind("rovenna: ", 0), 0u) << r.err;
  EXPECT_TRUE(r.err.ends_with("; see 'rovenna " + help + "--help'\n")) << r.err;
  // Exactly one newline: the mistake and its pointer to help must fit on a single line.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(FileBytes(*file_) == before) << "the database changed";
}

// Most cases wrap a ForMatCharge close that writes when the line is right, as the next test shows.
// An unchanged file therefore shows each mistake was caught before the call ran.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliUsageMistake,
    ::testing::Values(
        UsageMistake{"TablePastTheParameters", {"call", "DB", "ForMatCharge", kClose, "--table", "3"},
                     "--table 3: ForMatCharge has no argument 3; it takes 1 (InDate)", "call"},
        UsageMistake{"TextPastTheParameters", {"call", "DB", "ForMatCharge", kClose, "--text", "2"},
                     "ForMatCharge has no argument 2", "call"},
        UsageMistake{"MessageOfADictionary", {"call", "DB", "ForMatCharge", kClose, "--message", "1"},
                     "--message: argument 1 of ForMatCharge (InDate) is a dictionary, not a text", "call"},
        UsageMistake{"MessageOfATextGivenThatHoldsNone", {"call", "DB", "BakTableItem", kCopy, "--message", "1"},
                     "--message: argument 1 of BakTableItem (DataFountain) holds no XML message", "call"},
        UsageMistake{"ColumnsOfAText", {"call", "DB", "BakTableItem", kCopy, "--table", "3", "--columns", "a"},
                     "--columns: argument 3 of BakTableItem (CauseTable) is a text and holds no records", "call"},
        UsageMistake{"ColumnsWithoutNames", {"call", "DB", "ForMatCharge", kClose, "--table", "1", "--columns", ","},
                     "--columns needs the names of columns", "call"},
        UsageMistake{"PositionZero", {"call", "DB", "ForMatCharge", kClose, "--table", "0"},
                     "--table needs an argument position (1 for the first), not '0'", "call"},
        UsageMistake{"TwoDisplays", {"call", "DB", "ForMatCharge", kClose, "--table", "1", "--text", "1"},
                     "--table and --text print one argument each", "call"},
        UsageMistake{"MethodBeforeTheDatabase", {"call", "ForMatCharge", "DB", kClose},
                     "arguments in the wrong order: the database file comes first", "call"},
        UsageMistake{"ArgumentsBeforeTheMethod", {"call", "DB", kClose, "ForMatCharge"},
                     "arguments in the wrong order: the method comes before its arguments", "call"},
        UsageMistake{"NoDatabase", {"call", "ForMatCharge", kClose}, "call needs a database file before the method",
                     "call"},
        UsageMistake{"SurplusArgument", {"call", "DB", "ForMatCharge", kClose, "extra"},
                     "surplus argument 'extra': call takes a database file, a method and its arguments", "call"},
        UsageMistake{"FileAndConnection", {"call", "DB", "--connection", "Driver=x", "ForMatCharge", kClose},
                     "and --connection are both given", "call"},
        UsageMistake{"UnknownOption", {"call", "DB", "ForMatCharge", kClose, "--tabel", "1"},
                     "unknown option --tabel for call", "call"},
        UsageMistake{"ArgumentsNotJson", {"call", "DB", "ForMatCharge", "[{"}, "the arguments are not valid JSON",
                     "call"},
        UsageMistake{"InitFileAndConnection", {"init", "DB", "--connection", "Driver=x", "--demo"},
                     "and --connection are both given", "init"},
        UsageMistake{"InitSurplusArgument", {"init", "new.db", "extra"}, "surplus argument 'extra'", "init"},
        UsageMistake{"MembersSurplusArgument", {"members", "ForMatCharge", "extra"}, "surplus argument 'extra'",
                     "members"},
        UsageMistake{"SchemaSurplusArgument", {"schema", "--dialect", "postgresql", "extra"},
                     "surplus argument 'extra'", "schema"},
        UsageMistake{"VersionWithAnArgument", {"--version", "extra"}, "surplus argument 'extra': --version takes none",
                     ""},
        UsageMistake{"UnknownCommand", {"frobnicate"}, "unknown command 'frobnicate'", ""}),
    [](const ::testing::TestParamInfo<UsageMistake>& info) { return info.param.name; });

// The call those mistakes make, without them, writes: the demo bill's
// segments are priced to 20:00.
TEST(Cli, TheCallOfTheUsageMistakesWritesWhenTheLineIsRight) {
  TempDir dir;
  const std::string file = DemoVenue(dir);
  const std::string before = FileBytes(file);
  // This is the control for the usage mistakes: the same call with a correct line must change the
  // file, or an unchanged file would prove nothing.
  const auto r = RunCli({"call", file, "ForMatCharge", kClose, "--table", "1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(FileBytes(file) == before);
}

TEST(Cli, HelpOnEveryCommandAnswersAndDoesNothingElse) {
  TempDir dir;
  const std::string file = dir.File("x.db");
  // Help is asked for at the top, after each command, and after a full line. The "-h" at the end
  // of an init line must win over creating x.db.
  const std::vector<std::vector<std::string>> asks = {
      {"--help"}, {"-h"}, {"init", "--help"}, {"init", file, "--demo", "-h"}, {"call", "--help"},
      {"call", file, "ForMatCharge", "[{}]", "-h"}, {"members", "--help"}, {"schema", "-h"}, {"--version"},
  };
  for (const auto& ask : asks) {
    auto r = RunCli(ask);
    EXPECT_EQ(r.exit_code, 0) << ask.back();
    EXPECT_EQ(r.err, "") << ask.back();
    EXPECT_NE(r.out.find("rovenna"), std::string::npos) << r.out;
    // --version must print a line that starts with the program name and a version beginning "0.".
    if (ask[0] == "--version") EXPECT_EQ(r.out.rfind("rovenna 0.", 0), 0u) << r.out;
  }
  // The init line with -h must not have created the file.
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(Cli, OptionsMayStandAnywhereAfterTheCommand) {
  TempDir dir;
  std::string file = dir.File("demo.db");
  // Here --demo stands before the file name, and init still succeeds.
  ASSERT_EQ(RunCli({"init", "--demo", file}).exit_code, 0);
  const std::string args = R"([{"开始时间": "2026-12-14 18:00:00", "结束时间": "2026-12-14 20:00:00", "模式编号": "0202"}])";
  const auto last = RunCli({"call", file, "AccountRoom", args, "--now", "2026-12-14 20:00:00", "--table", "1"});
  ASSERT_EQ(last.exit_code, 0) << last.err;
  // The same call with the options moved ahead of the file and method must print exactly the same
  // output.
  EXPECT_EQ(RunCli({"call", "--table", "1", file, "--now", "2026-12-14 20:00:00", "AccountRoom", args}).out, last.out);
}

TEST(Cli, MembersListsEveryMethodOnceAndDescribesOne) {
  const auto list = RunCli({"members"});
  ASSERT_EQ(list.exit_code, 0);
  // The list numbers each member and puts its description on the next, indented line.
  EXPECT_NE(list.out.find("5 ForMatCharge(InDate)\n    prices the charge segments"), std::string::npos) << list.out;
  // The lower-case name still finds ForMatCharge, so member lookup ignores case.
  const auto one = RunCli({"members", "formatcharge"});
  ASSERT_EQ(one.exit_code, 0) << one.err;
  EXPECT_NE(one.out.find("  1 InDate  dictionary, in\n"), std::string::npos) << one.out;
  for (const char* key : {"\"关房时间\"  the close time", "\"房间编号\"  the room"}) {
    EXPECT_NE(one.out.find(key), std::string::npos) << key << "\n" << one.out;
  }
  EXPECT_NE(one.out.find("-1 when writing the new segments failed"), std::string::npos) << one.out;
  // Both members of the property.
  const auto property = RunCli({"members", "LocalConnect"});
  // The property's two members, 15 and 16, are both described under the one name.
  EXPECT_NE(property.out.find("15 LocalConnect"), std::string::npos) << property.out;
  EXPECT_NE(property.out.find("16 LocalConnect"), std::string::npos) << property.out;
}

TEST(Cli, TheDemoNamesItsWeekdaysInTheLanguageOfTheSetting) {
  TempDir dir;
  const std::string checkout =
      R"(["P20261214001", "M20261214001", "B01", {"是否会员消费": "0", "现在时间": "2026-12-14 20:00:00",)"
      R"( "预置时间": "2026-12-14 20:00:00"}, {}])";
  struct Case {
    std::string language;
    std::string monday;
  };
  // Each language builds its own demo file in the shared directory, and the French check later
  // reuses en.db.
  for (const Case& c : {Case{"en", "MONDAY"}, Case{"zh", "星期一"}}) {
    SCOPED_TRACE(c.language);
    const std::vector<std::string> env = {"ROVENNA_LANGUAGE=" + c.language};
    const std::string file = dir.File(c.language + ".db");
    ASSERT_EQ(RunCli({"init", file, "--demo"}, env).exit_code, 0);
    // DISTINCT keeps the first occurrence of each day in rowid order, so seven weekday names are
    // expected, with Monday first.
    const auto days = testing::FileRows(file, "SELECT DISTINCT 日期 FROM 时段价格表 WHERE 模式编号 = '0202' ORDER BY rowid");
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days[0][0], c.monday);
    // The same amounts, 495 and 1004, in both languages show that the reckoning matches the day
    // names stored in the setting's language.
    const auto figures = RunCli({"call", file, "RoomReckoning", checkout, "--now", "2026-12-14 20:00:00"}, env);
    ASSERT_EQ(figures.exit_code, 0) << figures.err;
    const auto json = nlohmann::json::parse(figures.out);
    EXPECT_EQ(json["args"][4]["房间费应收"], 495);
    EXPECT_EQ(json["args"][4]["实收总额"], 1004);
  }
  // Any other language is refused at start, naming the setting.
  const std::vector<std::string> french = {"ROVENNA_LANGUAGE=fr"};
  // Both lines must be refused at start-up, the init without creating fr.db and the call without
  // reaching the method.
  for (const auto& args : {std::vector<std::string>{"init", dir.File("fr.db"), "--demo"},
                           std::vector<std::string>{"call", dir.File("en.db"), "ShowMe", "[[]]"}}) {
    const auto r = RunCli(args, french);
    EXPECT_EQ(r.exit_code, 2) << args[0];
    EXPECT_NE(r.err.find("\"ROVENNA_LANGUAGE\" = \"fr\" is not a language"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("fr.db")));
}

TEST(Cli, CallPrintsTheResultTheArgumentsAndTheMessages) {
  TempDir dir;
  const std::string file = DemoVenue(dir);
  // The call gives no argument list, and LocalConnect still answers.
  auto r = RunCli({"call", file, "LocalConnect"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  auto json = nlohmann::json::parse(r.out);
  // The result is an object whose LinkDataName is the database path exactly as given.
  EXPECT_EQ(json["result"]["LinkDataName"], file);
  EXPECT_TRUE(json["args"].is_array());
  EXPECT_TRUE(json["messages"].is_array());
}

// A method that answers -1 rather than fail says why; one that did not has
// no "failure".
TEST(Cli, AMinusOneAnswerSaysWhy) {
  TempDir dir;
  const std::string file = DemoVenue(dir);
  struct Case {
    std::string method, args, why;
  };
  // The cases cover a statement that is not read-only, a time of day with no date, and a source
  // table that does not exist, whose name must appear in the reason.
  const std::vector<Case> cases = {
      {"BakTableItem", R"(["DELETE FROM 参数表", "", "消费计费明细历史表", ""])", "not one read-only query"},
      {"BakUpCharge", R"([{"房间编号": "B01", "现在时间": "20:00:00"}])",
       R"("现在时间" = "20:00:00" is a time of day without a date)"},
      {"BakTableItem", R"(["SELECT * FROM 参数表", "", "无此表", ""])", "无此表"},
  };
  for (const Case& c : cases) {
    auto r = RunCli({"call", file, c.method, c.args});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto json = nlohmann::json::parse(r.out);
    // A -1 answer is still a completed call, so the exit code stays 0 and the reason goes in
    // "failure".
    EXPECT_EQ(json["result"], -1) << c.args;
    EXPECT_NE(json.value("failure", "").find(c.why), std::string::npos) << r.out;
  }
  // The same method with a full date and time answers 0, and then "failure" must be absent rather
  // than empty.
  auto fine = nlohmann::json::parse(RunCli({"call", file, "BakUpCharge", R"([{"房间编号": "B01", "现在时间": "2026-12-14 20:00:00"}])"}).out);
  EXPECT_EQ(fine["result"], 0);
  EXPECT_FALSE(fine.contains("failure"));
}

// A copy's source that loads a library, on the demo venue's file and
// through the SQLite ODBC driver (which switches extension loading on for
// every database it opens): the library's code never runs in the command.
TEST(Cli, ACopySourceLoadsNoLibraryOnAnyRoute) {
  TempDir dir;
  const std::string file = DemoVenue(dir);
  const std::string marker = dir.File("loaded");
  // The alias matches a column of the history table, so the query fits the copy apart from the
  // load_extension call it makes.
  const std::string source = "SELECT load_extension('" + std::string(ROVENNA_TEST_EXTENSION) + "') AS 计费单号";
  // Dumping through nlohmann::json escapes the library path correctly inside the JSON argument.
  const std::string args = nlohmann::json::array({source, "", "消费计费明细历史表", ""}).dump();
  struct Route {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
  };
  // The ODBC route reads its connection from the environment through "-" and reaches the same
  // file.
  const std::vector<Route> routes = {
      {"the embedded backend", {"call", file, "BakTableItem", args}, {}},
      {"the SQLite ODBC driver",
       {"call", "--connection", "-", "BakTableItem", args},
       {"ROVENNA_CONNECTION=" + testing::SqliteOdbcConnection(file)}},
  };
  const std::string copies = "SELECT count(*) FROM 消费计费明细历史表";
  // The row count is taken before both routes, so the final comparison shows that neither route
  // copied any row.
  const auto before = testing::FileRows(file, copies);
  for (const Route& route : routes) {
    std::vector<std::string> env = route.env;
    // The test expects the library to create this marker file if its code runs, so the marker's
    // absence shows the library never ran.
    env.push_back("ROVENNA_TEST_EXTENSION_MARKER=" + marker);
    auto r = RunCli(route.args, env);
    ASSERT_EQ(r.exit_code, 0) << route.name << ": " << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["result"], -1) << route.name << ": " << r.out;
    EXPECT_FALSE(std::filesystem::exists(marker)) << route.name;
  }
  EXPECT_EQ(testing::FileRows(file, copies), before);
}

TEST(Cli, ADatabaseTextThatIsNotUtf8PrintsWithReplacementCharacters) {
  TempDir dir;
  const std::string file = DemoVenue(dir);
  {
    SqliteGateway gateway;
    ASSERT_EQ(gateway.OpenFile(file, false), 0);
    // The blob is cast to text containing a byte that is not valid UTF-8. The check then expects
    // U+FFFD, encoded EF BF BD, in its place between A and B.
    ASSERT_EQ(gateway.ExecuteScript("UPDATE 模式说明表 SET 模式描述 = CAST(X'41FF42' AS TEXT)"), 0);
  }
  // GetRunModeOn reads the mode descriptions, which carries the altered text into the JSON output.
  auto r = RunCli({"call", file, "GetRunModeOn", R"(["2026-12-14 17:00:00", [], "B01"])"});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  auto json = nlohmann::json::parse(r.out);
  // The literal is split in two so that the B is not read as part of the \xBD hex escape.
  EXPECT_NE(json.dump().find("A\xEF\xBF\xBD" "B"), std::string::npos) << r.out;
}

TEST(Cli, TablePrintsOneArgumentAsAlignedNamesAndValues) {
  TempDir dir;
  const std::string file = DemoVenue(dir);
  const std::string args =
      R"([{"开始时间": "2026-12-14 18:00:00", "结束时间": "2026-12-14 20:00:00", "模式编号": "0202", "n": [1]}])";
  auto r = RunCli({"call", file, "AccountRoom", args, "--now", "2026-12-14 20:00:00", "--table", "1"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // A Chinese character takes two columns; an object prints as its JSON.
  EXPECT_EQ(r.out,
            "result  360\n\n"
            "开始时间  2026-12-14 18:00:00\n"
            "结束时间  2026-12-14 20:00:00\n"
            "模式编号  0202\n"
            "n         [1]\n");
  // AccountRoom has only one argument, so 2 is refused, as are 0, a non-number and a number with
  // trailing characters.
  for (const char* position : {"2", "0", "x", "1x"}) {
    EXPECT_EQ(RunCli({"call", file, "AccountRoom", args, "--table", position}).exit_code, 2) << position;
  }
}

TEST(Cli, TablePrintsAListOfRecordsByTheColumnsGivenAndNamesAnUnknownOne) {
  TempDir dir;
  const std::string file = DemoVenue(dir);
  const std::string args = R"([{"开始时间": "2026-12-14 12:00:00", "结束时间": "2026-12-14 20:00:00"}, []])";
  auto r = RunCli({"call", file, "GetAllMode", args, "--table", "2", "--columns", "房间类型编号,模式编号,折后价"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Columns print in the order given, each padded to its widest cell plus one space. 房间类型编号 is 12
  // columns, so "01" is followed by 11 spaces, and the last column is not padded.
  EXPECT_EQ(r.out,
            "result  0\n\n"
            "房间类型编号 模式编号 折后价\n"
            "01           0101     60\n"
            "02           0201     90\n");
  // Only the call's answer shows which columns its records have: the call
  // has run, so its answer is printed, the unknown column empty.
  r = RunCli({"call", file, "GetAllMode", args, "--table", "2", "--columns", "模式编号,价钱"});
  // An unknown column cannot be seen until the call answers, so the exit code stays 0 and only a
  // warning goes to standard error.
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "rovenna: no record of argument 2 of GetAllMode has the column \"价钱\"; it is printed empty\n");
  EXPECT_EQ(r.out,
            "result  0\n\n"
            "模式编号 价钱\n"
            "0101     \n"
            "0201     \n");
}

TEST(Cli, MessagePrintsEachEntryOfAResultMessageUnderItsKey) {
  TempDir dir;
  const std::string file = DemoVenue(dir);
  const std::string args =
      R"(["", "", "", {"功能名称": "结账界面", "批次号": "P20261214001", "房间编号": "B01",)"
      R"( "买单号": "M20261214001", "现在时间": "2026-12-14 20:00:00"}])";
  auto r = RunCli({"call", file, "ChamberLain", args, "--now", "2026-12-14 20:00:00", "--message", "3"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The message's header attributes come first, followed by a blank line and then each entry under
  // its key.
  EXPECT_EQ(r.out.rfind("PrgMsg  PrgName=\"计算_计算_Click\"  PrgCmd=\"Succeed\"  SubCmd=\"\"\n\n功能名称  结账界面\n", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("模式列表\n"
                       "  模式编号  是否默认使用\n"
                       "  0201      1\n"
                       "  0202      0\n"),
            std::string::npos)
      << r.out;
  // A list without rows (the demo visit has no discounts) is its header alone.
  EXPECT_NE(r.out.find("\n消费优惠表\n"
                       "  批次号  买单号  优惠编号  优惠名称  优惠方式  优惠辅助方式  优惠位置  优惠内容  提供方式  使用方式  "
                       "优惠来源  优惠形态  限制方式  是否活动  是否存储  提供人  使用数量  计算位置  优惠标记\n"
                       "收银收款明细表\n"),
            std::string::npos)
      << r.out;
  // A text that is no message is named, and --text shows it as it stands.
  r = RunCli({"call", file, "ChamberLain", R"(["P1", "", "", {}])", "--message", "1"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("argument 1 of ChamberLain (BatchCode) holds no XML message"), std::string::npos) << r.err;
}

TEST(Cli, ConnectionDashReadsTheConnectionStringFromTheEnvironment) {
  TempDir dir;
  const std::string file = DemoVenue(dir);
  const std::string args = R"([{"开始时间": "2026-12-14 18:00:00", "结束时间": "2026-12-14 20:00:00", "模式编号": "0202"}])";
  // No file is given: "-" takes the SQLite ODBC connection from the environment, and the method
  // and arguments may follow the option.
  const auto r = RunCli({"call", "AccountRoom", "--connection", "-", args, "--now", "2026-12-14 20:00:00"},
                        {"ROVENNA_CONNECTION=" + testing::SqliteOdbcConnection(file)});
  ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
  // Through ODBC the price must equal the embedded route's 360 for 18:00 to 20:00 of mode 0202.
  EXPECT_EQ(nlohmann::json::parse(r.out)["result"], 360);
}

}  // namespace
}  // namespace rovenna
