/*
 * Builds the test fixtures on SqliteGateway. A TestDatabase opens either an in-memory database
 * loaded with kSchemaSql or a database file, and its helpers send every insert, statement and
 * query through that gateway with bound values. DatabaseTemplate fills one file in its TempDir and
 * hands out numbered copies, which TestDatabase opens and deletes once the last shared holder of
 * the path is gone. Bind and the destructor share the thread's gateway slot.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/embedded_sql.h"
#include "platform/row_queries.h"
#include "rovenna/error.h"

namespace rovenna::testing {

TestDatabase::TestDatabase() : gateway_(std::make_shared<SqliteGateway>()) {
  // A nonzero status from either step throws, so a TestDatabase never exists without the schema.
  if (gateway_->OpenMemory() != 0 || gateway_->ExecuteScript(kSchemaSql) != 0) {
    throw std::runtime_error("cannot load the schema: " + gateway_->LastError());
  }
}

namespace {

// `path`, held until the last holder goes, then its file removed.
std::shared_ptr<const std::string> RemovedWithLastHolder(const std::string& path) {
  // The deleter uses the error_code overload of remove, so a file that is already gone does not
  // throw.
  return std::shared_ptr<const std::string>(new std::string(path), [](const std::string* file) {
    std::error_code ignored;
    std::filesystem::remove(*file, ignored);
    delete file;
  });
}

}  // namespace

TestDatabase::TestDatabase(const std::string& path, bool create, bool is_copy)
    : gateway_(std::make_shared<SqliteGateway>()), copy_file_(is_copy ? RemovedWithLastHolder(path) : nullptr) {
  if (gateway_->OpenFile(path, create) != 0) throw std::runtime_error("cannot open " + path + ": " + gateway_->LastError());
  Execute("PRAGMA synchronous = OFF");
  // Only a new file gets the schema; a copy already holds the template's schema and fill.
  if (create && gateway_->ExecuteScript(kSchemaSql) != 0) {
    throw std::runtime_error("cannot load the schema: " + gateway_->LastError());
  }
}

TestDatabase::TestDatabase(const DatabaseTemplate& from) : TestDatabase(from.NewCopy(), false, true) {}

TestDatabase::~TestDatabase() {
  // The slot is cleared only if it still holds this gateway, so destroying one database never
  // unbinds another that was bound later.
  if (CurrentThread().gateway == gateway_) CurrentThread().gateway.reset();
}

void TestDatabase::Insert(const std::string& table, const Row& row) {
  std::string names, marks;
  std::vector<Value> params;
  // For {{"房间编号", "A01"}, {"房间名称", "一号"}} this builds INSERT INTO "房间表" ("房间编号", "房间名称") VALUES
  // (?, ?), with the values bound in the same order.
  for (const auto& [column, value] : row) {
    names += (names.empty() ? "\"" : ", \"") + column + "\"";
    marks += marks.empty() ? "?" : ", ?";
    params.push_back(value);
  }
  Execute("INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + marks + ")", std::move(params));
}

void TestDatabase::SetParameter(const std::string& key, const std::string& value) {
  // Deleting first leaves exactly one row for `key`.
  Execute("DELETE FROM 参数表 WHERE 参数关键字 = ?", {Value(key)});
  Insert("参数表", {{"参数关键字", key}, {"结果", value}, {"条件类型", "0"}});
}

void TestDatabase::Execute(const std::string& sql, std::vector<Value> params) {
  gateway_->ExecuteSql(Statement{sql, std::move(params)});
}

std::string TestDatabase::Scalar(const std::string& sql, std::vector<Value> params) {
  std::string value;
  gateway_->QueryValue(Statement{sql, std::move(params)}, value);
  return value;
}

std::vector<std::vector<std::string>> RowTexts(DatabaseGateway& gateway, const Statement& statement) {
  const CollectionRef rows = QueryRowList(gateway, statement);
  std::vector<std::vector<std::string>> out;
  // The collection is indexed from 1 to Count(), and each item is a data row whose values are
  // converted with ToText.
  for (int i = 1; i <= rows->Count(); ++i) {
    std::vector<std::string> line;
    for (const Value& v : rows->Item(i).AsDataRow()->values()) line.push_back(v.ToText());
    out.push_back(line);
  }
  return out;
}

std::vector<std::vector<std::string>> TestDatabase::Rows(const std::string& sql, std::vector<Value> params) {
  return RowTexts(*gateway_, Statement{sql, std::move(params)});
}

void TestDatabase::Bind() { CurrentThread().gateway = gateway_; }

DictionaryRef TestDatabase::LocalConnect() {
  return Dictionary::New({{"连接类型", Value(2)}, {"数据库对象", Value(GatewayRef(gateway_))}});
}

MessageRecorder::MessageRecorder() : messages_(std::make_shared<std::vector<Message>>()) {
  // The sink captures its own copy of the shared pointer, so the vector stays alive for as long as
  // the sink holds it.
  auto sink = messages_;
  SetMessageSink([sink](const std::string& text, const std::string& title) { sink->push_back({text, title}); });
}

MessageRecorder::~MessageRecorder() { ResetMessageSink(); }

std::vector<std::vector<std::string>> FileRows(const std::string& path, const std::string& sql) {
  SqliteGateway gateway;
  // A failed open records a test failure with the path but does not stop the test; the query still
  // runs.
  EXPECT_EQ(gateway.OpenFile(path, false), 0) << path;
  return RowTexts(gateway, Statement{sql, {}});
}

std::vector<std::string> FeeRecordLines(const CollectionRef& records) {
  std::vector<std::string> lines;
  for (int i = 1; i <= records->Count(); ++i) {
    const Value& record = records->Item(i);
    const Value fee = record.Item("房费");
    // Only a text fee is quoted, so a text "120" shows as '120' while a number shows as 120.
    lines.push_back(record.Item("开始时间").ToText() + " | " + record.Item("结束时间").ToText() + " | " +
                    record.Item("模式编号").ToText() + " | " +
                    (fee.IsText() ? "'" + fee.ToText() + "'" : fee.ToText()));
  }
  return lines;
}

int32_t ErrorOf(const std::function<void()>& call) {
  // Only CallError is caught; any other exception propagates to the caller.
  try {
    call();
  } catch (const CallError& e) {
    return e.number();
  }
  return 0;
}

void DamageTable(const std::string& path, const std::string& table) {
  const auto root = FileRows(path, "SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'");
  ASSERT_EQ(root.size(), 1u) << table;
  const long page_size = std::stol(FileRows(path, "PRAGMA page_size").at(0).at(0));
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  // Pages are numbered from 1, so root page 2 with a page size of 4096 starts at byte 4096.
  file.seekp(static_cast<std::streamoff>((std::stol(root[0][0]) - 1) * page_size));
  const std::string zeros(static_cast<size_t>(page_size), '\0');
  file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  constexpr std::streamoff kChangeCounter = 24;  // 4 bytes, big-endian
  char counter[4];
  file.seekg(kChangeCounter);
  file.read(counter, 4);
  // Only the big-endian low byte is incremented, and 0xFF wraps to 0x00 without a carry; the
  // counter still differs, which is all that matters.
  ++counter[3];
  file.seekp(kChangeCounter);
  file.write(counter, 4);
}

std::string ErrorTextOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const CallError& e) {
    return std::to_string(e.number()) + ": " + e.description();
  }
  return "returned";
}

std::string SourcePath(const std::string& relative) { return std::string(ROVENNA_SOURCE_DIR) + "/" + relative; }

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  // create_directory returns false when the name already exists, so the loop draws another random
  // name; any other error throws.
  for (;;) {
    auto candidate = base / ("rovenna-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate.string();
      break;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const { return path_ + "/" + name; }

// dir_ is declared before path_, so the directory exists by the time File builds the path.
DatabaseTemplate::DatabaseTemplate(const std::function<void(TestDatabase&)>& fill) : path_(dir_.File("template.db")) {
  // `db` is not a copy, so its file is kept; it is closed when the constructor ends, before any
  // copy is taken.
  TestDatabase db(path_, true, false);
  if (fill) fill(db);
}

const DatabaseTemplate& DemoTemplate() {
  // This is a function-local static, so it is built once; if `fill` throws, the next call tries
  // again.
  static const DatabaseTemplate demo([](TestDatabase& db) {
    if (db.gateway()->ExecuteScript(kDemoSql) != 0) {
      throw std::runtime_error("cannot load the demo venue: " + db.gateway()->LastError());
    }
  });
  return demo;
}

// With default options, copy_file throws if `file` already exists.
void DatabaseTemplate::CopyTo(const std::string& file) const { std::filesystem::copy_file(path_, file); }

std::string DatabaseTemplate::NewCopy() const {
  // The atomic increment gives each call its own name: copy-1.db, then copy-2.db, and so on.
  const std::string copy = dir_.File("copy-" + std::to_string(++copies_) + ".db");
  CopyTo(copy);
  return copy;
}

}  // namespace rovenna::testing
