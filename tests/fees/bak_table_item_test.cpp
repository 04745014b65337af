#include "fees/bak_table_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/embedded_sql.h"
#include "platform/sqlite_gateway.h"
#include "rovenna/business_logic.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FileRows;
using testing::TempDir;
using Rows = std::vector<std::vector<std::string>>;

// A venue database "venue.db" with a source table, and "archive.db" beside it.
class BakTableItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Create(venue_path_, std::string(kSchemaSql) + R"sql(
        CREATE TABLE 来源表 (序号 INTEGER PRIMARY KEY, 名称 VARCHAR(20), 金额 NUMERIC, 数量 INTEGER,
                             发生时间 DATETIME, 编码 CHAR(4), 备注 NVARCHAR(20));
        INSERT INTO 来源表 VALUES (101, 'O''Brien 的包厢', '12.50元', 3, '2026/12/14 9:05', 'A1', '不复制');
        INSERT INTO 来源表 VALUES (102, '', 'abc', 7, '2026-12-14 18:00:00', 'B2', '不复制');
        INSERT INTO 来源表 VALUES (103, NULL, NULL, NULL, NULL, NULL, NULL);
        CREATE TABLE 备份表 (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT, 金额 TEXT, 数量 INTEGER,
                             发生时间 TEXT, 编码 TEXT, 备注 TEXT DEFAULT '默认');
      )sql");
    Create(archive_path_, R"sql(
        CREATE TABLE 备份表 (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT, 金额 TEXT, 数量 INTEGER,
                             发生时间 TEXT, 编码 TEXT, 备注 TEXT DEFAULT '默认');
        CREATE TABLE 窄表 (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT);
        CREATE TABLE 唯一表 (序号 INTEGER PRIMARY KEY AUTOINCREMENT, 数量 INTEGER UNIQUE);
      )sql");
    logic_.SetLocalConnect(Dictionary::New(
        {{"连接类型", Value("1")}, {"LingServerName", Value("")}, {"LinkDataName", Value(venue_path_)}}));
  }

  static void Create(const std::string& path, const std::string& script) {
    SqliteGateway gateway;
    ASSERT_EQ(gateway.OpenFile(path, true), 0);
    ASSERT_EQ(gateway.ExecuteScript(script), 0) << gateway.LastError();
  }

  Rows Archive(const std::string& table) {
    return FileRows(archive_path_, "SELECT * FROM \"" + table + "\" ORDER BY 序号");
  }

  TempDir dir_;
  std::string venue_path_ = dir_.File("venue.db");
  std::string archive_path_ = dir_.File("archive.db");
  BusinessLogic logic_;
};

TEST_F(BakTableItemTest, CopiesIntoAnotherDatabaseColumnByColumn) {
  EXPECT_EQ(logic_.BakTableItem("SELECT * FROM 来源表 ORDER BY 序号", "venue", "备份表", "archive"), 0);
  // 序号 is the target's own; numbers go in by their leading number, texts
  // unchanged, moments as yyyy-mm-dd hh:mm:ss; the wide text is left out.
  EXPECT_EQ(Archive("备份表"), (Rows{{"1", "O'Brien 的包厢", "12.5", "3", "2026-12-14 09:05:00", "A1", "默认"},
                                     {"2", "", "0", "7", "2026-12-14 18:00:00", "B2", "默认"},
                                     {"3", "", "0", "0", "", "", "默认"}}));
  EXPECT_TRUE(FileRows(venue_path_, "SELECT * FROM 备份表").empty());
}

TEST_F(BakTableItemTest, WithoutATargetDatabaseTheCurrentOneIsUsed) {
  EXPECT_EQ(logic_.BakTableItem("SELECT 序号, 名称 FROM 来源表 WHERE 序号 = 101", "venue", "备份表"), 0);
  EXPECT_EQ(logic_.BakTableItem("SELECT 序号, 名称 FROM 来源表 WHERE 序号 = 102", "venue", "备份表", ""), 0);
  EXPECT_EQ(FileRows(venue_path_, "SELECT 序号, 名称 FROM 备份表"), (Rows{{"1", "O'Brien 的包厢"}, {"2", ""}}));
  // The check runs where the rows would go: the venue has no 窄表.
  EXPECT_EQ(logic_.BakTableItem("SELECT 名称 FROM 来源表", "venue", "窄表"), -1);
  EXPECT_TRUE(Archive("备份表").empty());
}

TEST_F(BakTableItemTest, OnlyTheFirstIntegerSerialIsLeftOut) {
  // A second integer 序号 is copied; so is a 序号 that is not an integer.
  EXPECT_EQ(logic_.BakTableItem("SELECT 序号, 名称, 序号 FROM 来源表 WHERE 序号 = 101", "venue", "窄表", "archive"),
            0);
  EXPECT_EQ(logic_.BakTableItem("SELECT CAST(序号 AS REAL) AS 序号, 名称 FROM 来源表 WHERE 序号 = 102", "venue",
                                "窄表", "archive"),
            0);
  EXPECT_EQ(Archive("窄表"), (Rows{{"101", "O'Brien 的包厢"}, {"102", ""}}));
}

TEST_F(BakTableItemTest, ASourceWithoutRowsRunsAnEmptyCopy) {
  EXPECT_EQ(logic_.BakTableItem("SELECT * FROM 来源表 WHERE 序号 = 0", "venue", "备份表", "archive"), 0);
  EXPECT_TRUE(Archive("备份表").empty());
}

TEST_F(BakTableItemTest, FailuresCopyNothing) {
  struct Case {
    std::string name, query, table, database;
  };
  const std::vector<Case> cases = {
      {"a target without one of the columns", "SELECT 序号, 名称, 金额 FROM 来源表", "窄表", "archive"},
      {"a source query that fails", "SELECT * FROM 没有的表", "备份表", "archive"},
      {"a second row the target refuses", "SELECT 数量 FROM 来源表 UNION ALL SELECT 3", "唯一表", "archive"},
      {"a table that does not exist", "SELECT 名称 FROM 来源表", "没有的表", "archive"},
      {"a database that does not exist", "SELECT 名称 FROM 来源表", "备份表", "missing"},
      {"a table name that is a statement", "SELECT 名称 FROM 来源表", "x]; drop table 房间表; --", "archive"},
      {"a table name with a quote", "SELECT 名称 FROM 来源表", "备份表\"; DROP TABLE \"房间表", ""},
      {"a database name that is a statement", "SELECT 名称 FROM 来源表", "备份表", "x; drop table 房间表; --"},
      {"a query of the identity alone", "SELECT 序号 FROM 来源表", "窄表", "archive"},
  };
  const std::string catalogue = "SELECT type, name FROM sqlite_master ORDER BY name";
  const Rows venue_tables = FileRows(venue_path_, catalogue);
  const Rows archive_tables = FileRows(archive_path_, catalogue);
  for (const Case& c : cases) {
    EXPECT_EQ(logic_.BakTableItem(c.query, "venue", c.table, c.database), -1) << c.name;
  }
  for (const char* table : {"备份表", "窄表", "唯一表"}) EXPECT_TRUE(Archive(table).empty()) << table;
  EXPECT_TRUE(FileRows(venue_path_, "SELECT * FROM 备份表").empty());
  EXPECT_EQ(FileRows(venue_path_, catalogue), venue_tables);
  EXPECT_EQ(FileRows(archive_path_, catalogue), archive_tables);
  EXPECT_EQ(FileRows(venue_path_, "SELECT count(*) FROM 来源表"), (Rows{{"3"}}));
}

TEST_F(BakTableItemTest, IsCallableByName) {
  std::vector<Value> args = {Value("SELECT 序号, 名称 FROM 来源表"), Value("venue"), Value("窄表"), Value("archive")};
  EXPECT_EQ(logic_.Invoke("BakTableItem", args).ToInt16(), 0);
  EXPECT_EQ(Archive("窄表").size(), 3u);
}

}  // namespace
}  // namespace rovenna
