// Fixtures shared by the tests: an in-memory database with the full schema,
// a message-box recorder, a pinned clock and a pinned language.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/thread_state.h"
#include "platform/sqlite_gateway.h"
#include "rovenna/host.h"
#include "rovenna/value.h"

namespace rovenna::testing {

using Row = std::vector<std::pair<std::string, Value>>;

class DatabaseTemplate;

// An in-memory SQLite database loaded from db/schema.sql (or a file copy of
// a DatabaseTemplate, below). Bind() makes it the thread's gateway (what a
// method's binding would have done); LocalConnect() gives settings that bind
// a BusinessLogic object to it.
class TestDatabase {
 public:
  TestDatabase();
  // A copy of `from` in a file of its own, removed when the last object
  // that holds it dies.
  explicit TestDatabase(const DatabaseTemplate& from);
  ~TestDatabase();

  // Inserts one row: db.Insert("房间表", {{"房间编号", "A01"}, {"房间名称", "一号"}}).
  void Insert(const std::string& table, const Row& row);
  // Sets a parameter of "参数表": one row of `key` with 条件类型 '0', in place
  // of any row of that key.
  void SetParameter(const std::string& key, const std::string& value);
  // Runs a statement (with bound values).
  void Execute(const std::string& sql, std::vector<Value> params = {});
  // The first column of the first row ("" when none).
  std::string Scalar(const std::string& sql, std::vector<Value> params = {});
  // Every row, each as its column texts in select order.
  std::vector<std::vector<std::string>> Rows(const std::string& sql, std::vector<Value> params = {});

  void Bind();
  DictionaryRef LocalConnect();
  std::shared_ptr<SqliteGateway> gateway() { return gateway_; }

 private:
  friend class DatabaseTemplate;
  // The database file at `path`, created with the schema when `create` is
  // set; a copy (`is_copy`) is removed when the last holder goes.
  TestDatabase(const std::string& path, bool create, bool is_copy);

  std::shared_ptr<SqliteGateway> gateway_;
  std::shared_ptr<const std::string> copy_file_;  // removes the copy when the last holder goes
};

struct Message {
  std::string text;
  std::string title;
  bool operator==(const Message&) const = default;
};

// Records the message boxes shown while it lives.
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  const std::vector<Message>& messages() const { return *messages_; }

 private:
  std::shared_ptr<std::vector<Message>> messages_;
};

// Pins the clock while it lives.
class FixedClock {
 public:
  explicit FixedClock(const std::string& moment) { SetFixedClock(moment); }
  ~FixedClock() { ResetClock(); }
};

// Pins the language of weekday names while it lives.
class LanguageScope {
 public:
  explicit LanguageScope(const std::string& language) : previous_(Language()) { SetLanguage(language); }
  ~LanguageScope() { SetLanguage(previous_); }

 private:
  std::string previous_;
};

// Every row of a query through `gateway`, each as its column texts in select
// order.
std::vector<std::vector<std::string>> RowTexts(DatabaseGateway& gateway, const Statement& statement);

// Every row of a query on the database file at `path`, each as its column
// texts in select order (as TestDatabase::Rows gives them).
std::vector<std::vector<std::string>> FileRows(const std::string& path, const std::string& sql);

// One line per FeeRecord: "start | end | mode | fee", a fee held as text in
// quotes.
std::vector<std::string> FeeRecordLines(const CollectionRef& records);

// The number of the CallError that `call` fails with; 0 when it returns.
int32_t ErrorOf(const std::function<void()>& call);
// The number and description of the CallError that `call` fails with, as
// "number: description"; "returned" when it returns.
std::string ErrorTextOf(const std::function<void()>& call);

// Damages table `table` of the SQLite file at `path`: its root page all
// zeros, written as another program would (the file's change counter moves
// on, so no connection reads the page from what it kept).
void DamageTable(const std::string& path, const std::string& table);

// Path of a file in the source tree.
std::string SourcePath(const std::string& relative);

// The bytes of the file at `path` ("" when it cannot be read).
std::string FileBytes(const std::string& path);

// A fresh temporary directory, removed with its contents when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string File(const std::string& name) const;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A database built once and copied for every case that needs a fresh one:
// db/schema.sql and what `fill` adds, in a file of a temporary directory
// that lives as long as the template. A copy of the file opens in a fraction
// of the time that loading the schema and the demo script into a new
// database takes (most of a case that needs many fresh bills). The files
// are written without waiting for the disk (synchronous off): nothing here
// outlives the process.
class DatabaseTemplate {
 public:
  explicit DatabaseTemplate(const std::function<void(TestDatabase&)>& fill = {});

  // Copies the template to `file` (a new file), which the caller keeps.
  void CopyTo(const std::string& file) const;

 private:
  friend class TestDatabase;
  // The path of a new copy of the template.
  std::string NewCopy() const;

  TempDir dir_;
  std::string path_;
  mutable std::atomic<int> copies_{0};
};

// The demo venue of db/demo.sql, built once per process.
const DatabaseTemplate& DemoTemplate();

}  // namespace rovenna::testing
