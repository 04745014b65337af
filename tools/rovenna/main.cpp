// rovenna: the command-line host.
//
//   rovenna init DB [--demo]
//   rovenna init --connection ODBC-CONNECTION-STRING [--demo]
//   rovenna schema --dialect postgresql|sqlserver|sqlite
//   rovenna call DB|--connection ODBC-CONNECTION-STRING METHOD [ARGS] [--now "yyyy-mm-dd hh:mm:ss"]
//                [--table N [--columns K1,K2,...] | --text N]
//   rovenna members
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "json_values.h"
#include "platform/embedded_sql.h"
#include "platform/moment.h"
#include "platform/odbc_gateway.h"
#include "platform/server_schema.h"
#include "platform/sqlite_gateway.h"
#include "platform/text_rules.h"
#include "rovenna/business_logic.h"
#include "rovenna/host.h"

namespace {

using rovenna::cli::Json;

constexpr int kExitFailedCall = 1;
constexpr int kExitUsage = 2;

// JSON text of `value`; database texts that are not valid UTF-8 print with
// replacement characters.
std::string Printed(const Json& value, int indent = -1) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "rovenna: " << problem << "\n";
  std::cerr << "usage:\n"
               "  rovenna init DB [--demo]\n"
               "  rovenna init --connection ODBC-CONNECTION-STRING [--demo]\n"
               "  rovenna schema --dialect postgresql|sqlserver|sqlite\n"
               "  rovenna call DB|--connection ODBC-CONNECTION-STRING METHOD [ARGS-JSON-ARRAY]\n"
               "               [--now \"yyyy-mm-dd hh:mm:ss\"] [--table N [--columns K1,K2,...] | --text N]\n"
               "  rovenna members\n";
  return kExitUsage;
}

// Reads the ODBC connection string that follows "--connection" at args[i]
// into `connection`, moving i past it; false when none follows.
bool TakeConnection(const std::vector<std::string>& args, size_t& i, std::string& connection) {
  if (i + 1 >= args.size() || args[i + 1].empty()) return false;
  connection = args[++i];
  return true;
}

// Creates the venue's tables (and the demo venue) in the database a
// connection string names, all or nothing, in the forms of its engine.
int InitOnServer(std::string connection, bool demo) {
  rovenna::OdbcGateway gateway;
  std::string none1, none2, none3, none4, none5, none6;
  if (gateway.OpenConnection(connection, none1, none2, none3, none4, none5, none6) != 0) {
    std::cerr << "rovenna: " << gateway.LastError() << "\n";
    return kExitFailedCall;
  }
  const rovenna::SqlEngine engine = gateway.ServerDialectOrNull()->Engine();
  std::vector<rovenna::Statement> statements = rovenna::VenueStatements(engine, demo);
  std::string failure;
  try {
    if (gateway.ExecuteSqlList(statements) != 0) failure = gateway.LastError();
  } catch (const rovenna::CallError& e) {
    failure = e.description();
  }
  if (!failure.empty()) {
    std::cerr << "rovenna: cannot create the venue on " << rovenna::ShownConnectionText(connection) << ": "
              << failure << "\n";
    return kExitFailedCall;
  }
  std::cout << "created the venue on " << gateway.ServerDialectOrNull()->EngineName()
            << (demo ? " with the demo venue" : "") << "\n";
  return 0;
}

int Schema(const std::vector<std::string>& args) {
  rovenna::SqlEngine engine = rovenna::SqlEngine::kSqlite;
  if (args.size() != 2 || args[0] != "--dialect" || !rovenna::EngineNamed(args[1], engine)) {
    return Usage("schema needs --dialect postgresql, sqlserver or sqlite");
  }
  std::cout << rovenna::ServerSchema(rovenna::kSchemaSql, engine);
  return 0;
}

int Init(const std::vector<std::string>& args) {
  std::string path;
  std::string connection;
  bool demo = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--demo") {
      demo = true;
    } else if (a == "--connection") {
      if (!TakeConnection(args, i, connection)) return Usage("--connection needs an ODBC connection string");
    } else if (path.empty()) {
      path = a;
    } else {
      return Usage("unexpected argument: " + a);
    }
  }
  if (!connection.empty()) {
    if (!path.empty()) return Usage("init takes a database file or --connection, not both");
    return InitOnServer(connection, demo);
  }
  if (path.empty()) return Usage("init needs a database file or --connection");
  if (std::filesystem::exists(path)) {
    std::cerr << "rovenna: " << path << " already exists; remove it first to create it anew\n";
    return kExitUsage;
  }
  rovenna::SqliteGateway gateway;
  if (gateway.OpenFile(path, true) != 0 || gateway.ExecuteScript(rovenna::kSchemaSql) != 0 ||
      (demo && gateway.ExecuteScript(rovenna::kDemoSql) != 0)) {
    std::cerr << "rovenna: cannot create " << path << ": " << gateway.LastError() << "\n";
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return kExitFailedCall;
  }
  std::cout << "created " << path << (demo ? " with the demo venue" : "") << "\n";
  return 0;
}

bool KnownMember(const std::string& name) {
  for (const auto& m : rovenna::DescribeMembers()) {
    if (rovenna::SameTextIgnoringCase(m.name, name)) return true;
  }
  return false;
}

// Columns a text takes on a terminal: wide (CJK) characters take two.
size_t DisplayWidth(const std::string& text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t code = c < 0x80 ? c : c < 0xE0 ? (c & 0x1Fu) : c < 0xF0 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; k < len && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    width += code >= 0x2E80 ? 2 : 1;
    i += len;
  }
  return width;
}

std::string Padded(const std::string& text, size_t width) {
  return text + std::string(width > DisplayWidth(text) ? width - DisplayWidth(text) : 0, ' ');
}

// Whether a value is a non-empty list whose items are all records or
// dictionaries (such as the items of a small bill).
bool IsRecordList(const rovenna::Value& value) {
  if (!value.IsCollection()) return false;
  auto coll = value.AsCollection();
  if (coll->Count() == 0) return false;
  for (int i = 1; i <= coll->Count(); ++i) {
    const rovenna::Value& item = coll->Item(i);
    if (!item.IsDictionary() && !item.IsCollection()) return false;
  }
  return true;
}

// The value under `key` of a record or dictionary, "" when it has none.
std::string FieldText(const rovenna::Value& record, const std::string& key) {
  const rovenna::Value* field = record.IsDictionary() ? record.AsDictionary()->Find(key)
                                                      : record.AsCollection()->Find(key);
  return field == nullptr || field->IsObject() ? "" : field->ToText();
}

// Prints a list of records as a table: one row per record under the
// `columns` (by default the first record's keys), indented.
void PrintRecordList(const rovenna::Value& value, std::vector<std::string> columns) {
  auto coll = value.AsCollection();
  if (columns.empty()) {
    const rovenna::Value& first = coll->Item(1);
    if (first.IsDictionary()) {
      columns = first.AsDictionary()->Keys();
    } else {
      for (int k = 1; k <= first.AsCollection()->Count(); ++k) {
        columns.push_back(first.AsCollection()->KeyAt(k).value_or(std::to_string(k)));
      }
    }
  }
  std::vector<std::vector<std::string>> rows{columns};
  for (int i = 1; i <= coll->Count(); ++i) {
    std::vector<std::string> row;
    for (const std::string& column : columns) row.push_back(FieldText(coll->Item(i), column));
    rows.push_back(row);
  }
  std::vector<size_t> widths(columns.size(), 0);
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
  }
  for (const auto& row : rows) {
    std::string line = " ";
    for (size_t c = 0; c < row.size(); ++c) line += " " + (c + 1 < row.size() ? Padded(row[c], widths[c]) : row[c]);
    std::cout << line << "\n";
  }
}

// Prints a dictionary (or keyed record) as two columns: name and value. A
// list of records under a name prints as a table of its own below the name,
// with `columns` when given.
void PrintTable(const rovenna::Value& value, const std::vector<std::string>& columns) {
  // An object item prints as its JSON.
  auto cell = [](const rovenna::Value& item) {
    return item.IsObject() ? Printed(rovenna::cli::ToJson(item)) : item.ToText();
  };
  std::vector<std::pair<std::string, const rovenna::Value*>> rows;
  if (value.IsDictionary()) {
    for (const auto& [key, item] : value.AsDictionary()->entries()) rows.emplace_back(key, &item);
  } else if (value.IsCollection()) {
    auto coll = value.AsCollection();
    for (int i = 1; i <= coll->Count(); ++i) {
      auto key = coll->KeyAt(i);
      rows.emplace_back(key ? *key : std::to_string(i), &coll->Item(i));
    }
  }
  size_t width = 0;
  for (const auto& row : rows) {
    if (!IsRecordList(*row.second)) width = std::max(width, DisplayWidth(row.first));
  }
  for (const auto& [name, item] : rows) {
    if (IsRecordList(*item)) {
      std::cout << name << "\n";
      PrintRecordList(*item, columns);
    } else {
      std::cout << Padded(name, width + 2) << cell(*item) << "\n";
    }
  }
}

// An argument position after --table or --text: 1 for the first argument,
// 0 when the text is not one.
int ArgumentPosition(const std::string& text) {
  try {
    return std::max(std::stoi(text), 0);
  } catch (const std::exception&) {
    return 0;
  }
}

int Call(const std::vector<std::string>& raw) {
  std::vector<std::string> args;
  std::string now;
  int table = 0;  // print this argument as two columns
  int text_argument = 0;  // print this argument as the text it holds
  std::vector<std::string> columns;
  std::string connection;  // a database server's, in place of the file
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == "--now") {
      if (i + 1 >= raw.size()) return Usage("--now needs a moment");
      now = raw[++i];
    } else if (raw[i] == "--connection" && i == 0) {
      if (!TakeConnection(raw, i, connection)) return Usage("--connection needs an ODBC connection string");
      args.push_back("");
    } else if (raw[i] == "--columns") {
      if (i + 1 >= raw.size()) return Usage("--columns needs a comma-separated list of keys");
      std::string list = raw[++i];
      for (size_t from = 0; from <= list.size();) {
        const size_t comma = std::min(list.find(',', from), list.size());
        if (comma > from) columns.push_back(list.substr(from, comma - from));
        from = comma + 1;
      }
    } else if (raw[i] == "--table" || raw[i] == "--text") {
      const std::string& option = raw[i];
      const int position = i + 1 < raw.size() ? ArgumentPosition(raw[++i]) : 0;
      if (position < 1) return Usage(option + " needs an argument position (1 for the first argument)");
      (option == "--table" ? table : text_argument) = position;
    } else {
      args.push_back(raw[i]);
    }
  }
  if (table > 0 && text_argument > 0) return Usage("--table and --text print one argument each; give one of them");
  if (args.size() < 2 || args.size() > 3) return Usage("call needs a database, a method and optional arguments");
  const std::string& path = args[0];
  const std::string& method = args[1];
  if (connection.empty() && !std::filesystem::is_regular_file(path)) {
    std::cerr << "rovenna: no database file at " << path << " (create one with: rovenna init " << path
              << " --demo)\n";
    return kExitUsage;
  }
  if (!KnownMember(method)) {
    std::cerr << "rovenna: unknown method '" << method << "'; the methods are:";
    for (const auto& m : rovenna::DescribeMembers()) std::cerr << " " << m.name;
    std::cerr << "\n";
    return kExitUsage;
  }
  Json json_args = Json::array();
  if (args.size() == 3) {
    // Arguments nest a few levels at most; deeper input is refused before it
    // is built.
    constexpr int kMaxJsonDepth = 64;
    try {
      json_args = Json::parse(args[2], [](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxJsonDepth) throw std::invalid_argument("nested more than 64 levels deep");
        return true;
      });
    } catch (const std::invalid_argument& e) {
      std::cerr << "rovenna: the arguments are " << e.what() << "\n";
      return kExitUsage;
    } catch (const std::exception& e) {
      std::cerr << "rovenna: the arguments are not valid JSON: " << e.what() << "\n";
      return kExitUsage;
    }
    if (!json_args.is_array()) {
      std::cerr << "rovenna: the arguments must be a JSON array in the method's parameter order\n";
      return kExitUsage;
    }
  }
  if (!now.empty()) {
    if (!rovenna::IsMoment(now)) {
      std::cerr << "rovenna: --now needs a moment such as \"2026-12-14 20:00:00\", not '" << now << "'\n";
      return kExitUsage;
    }
    rovenna::SetFixedClock(now);
  }

  Json messages = Json::array();
  rovenna::SetMessageSink([&messages](const std::string& text, const std::string& title) {
    messages.push_back(Json{{"title", title}, {"text", text}});
  });

  try {
    std::vector<rovenna::Value> values;
    for (const auto& a : json_args) values.push_back(rovenna::cli::FromJson(a));
    auto object = rovenna::CreateObject(rovenna::kBusinessLogicProgId);
    object->SetLocalConnect(rovenna::Dictionary::New({{"连接类型", rovenna::Value("1")},
                                                      {"LingServerName", rovenna::Value(connection)},
                                                      {"LinkDataName", rovenna::Value(path)}}));
    rovenna::Value result = object->Invoke(method, values);
    if (table > 0 || text_argument > 0) {
      const int position = std::max(table, text_argument);
      if (static_cast<size_t>(position) > values.size()) {
        std::cerr << "rovenna: " << method << " has no argument " << position << "\n";
        return kExitUsage;
      }
      const rovenna::Value& argument = values[static_cast<size_t>(position) - 1];
      if (table > 0) {
        std::cout << "result  " << Printed(rovenna::cli::ToJson(result)) << "\n\n";
        PrintTable(argument, columns);
      } else {
        // The text as it stands (an XML message, for instance); an object
        // prints as its JSON.
        std::cout << (argument.IsObject() ? Printed(rovenna::cli::ToJson(argument)) : argument.ToText()) << "\n";
      }
      for (const auto& m : messages) {
        std::cout << "message (" << m["title"].get<std::string>() << "): " << m["text"].get<std::string>() << "\n";
      }
      return 0;
    }
    Json out = Json::object();
    out["result"] = rovenna::cli::ToJson(result);
    Json out_args = Json::array();
    for (const auto& v : values) out_args.push_back(rovenna::cli::ToJson(v));
    out["args"] = out_args;
    out["messages"] = messages;
    std::cout << Printed(out, 2) << "\n";
    return 0;
  } catch (const rovenna::CallError& e) {
    Json out = {{"error", {{"number", e.number()}, {"description", e.description()}}}, {"messages", messages}};
    std::cout << Printed(out, 2) << "\n";
    return kExitFailedCall;
  } catch (const std::exception& e) {
    Json out = {{"error", {{"number", -1}, {"description", e.what()}}}, {"messages", messages}};
    std::cout << Printed(out, 2) << "\n";
    return kExitFailedCall;
  }
}

int Members() {
  for (const auto& m : rovenna::DescribeMembers()) {
    std::cout << m.dispatch_id << " " << m.name << "(";
    for (size_t i = 0; i < m.parameters.size(); ++i) std::cout << (i ? ", " : "") << m.parameters[i];
    std::cout << ")\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("");
  std::string command = args.front();
  args.erase(args.begin());
  try {
    if (command == "init") return Init(args);
    if (command == "call") return Call(args);
    if (command == "members") return Members();
    if (command == "schema") return Schema(args);
  } catch (const std::exception& e) {
    std::cerr << "rovenna: " << e.what() << "\n";
    return kExitFailedCall;
  }
  return Usage("unknown command: " + command);
}
