#include "platform/gateway.h"

#include <cctype>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/named_error.h"

namespace rovenna {
namespace {

// What one read answered: the rows with their column names and types (lists
// that no caller holds), or the value (nullopt when no row came back).
struct RememberedRows {
  CollectionRef rows;
  CollectionRef names;
  CollectionRef types;
};

struct CallScopeState {
  int depth = 0;
  std::vector<std::function<void()>> at_end;
  std::unordered_map<std::string, RememberedRows> rows;
  std::unordered_map<std::string, std::optional<std::string>> values;
  std::unordered_map<std::string, std::shared_ptr<const void>> worked_out;
};

CallScopeState& ThreadCallScope() {
  thread_local CallScopeState state;
  return state;
}

}  // namespace

CallScope::CallScope() { ++ThreadCallScope().depth; }

CallScope::~CallScope() {
  CallScopeState& state = ThreadCallScope();
  if (--state.depth > 0) return;
  ForgetCallReads();
  std::vector<std::function<void()>> actions = std::move(state.at_end);
  state.at_end.clear();
  for (auto& action : actions) {
    try {
      action();
    } catch (...) {
      // Ending a read snapshot has nothing to report to the caller.
    }
  }
}

bool InCallScope() { return ThreadCallScope().depth > 0; }

void AtCallScopeEnd(std::function<void()> action) {
  if (InCallScope()) ThreadCallScope().at_end.push_back(std::move(action));
}

void CallSnapshot::Join(const std::function<bool()>& begin, std::function<void()> end) {
  if (!InCallScope() || token_) return;
  // Should the transaction not begin, each read goes on by itself.
  if (!begin()) return;
  token_ = std::make_shared<int>(0);
  AtCallScopeEnd([kept = std::weak_ptr<int>(token_), end = std::move(end)] {
    if (auto alive = kept.lock()) end();
  });
}

bool CallSnapshot::Release() {
  if (!token_) return false;
  token_.reset();
  return true;
}

bool StartsAsRead(std::string_view sql) {
  const size_t start = sql.find_first_not_of(" \t\r\n(");
  if (start == std::string_view::npos) return false;
  auto starts_with = [&](std::string_view word) {
    if (sql.size() - start < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      if ((sql[start + i] & ~0x20) != word[i]) return false;
    }
    // A whole word: "WITHOUT" or "SELECTED" is not one.
    const size_t after = start + word.size();
    return after == sql.size() || !(std::isalnum(static_cast<unsigned char>(sql[after])) || sql[after] == '_');
  };
  return starts_with("SELECT") || starts_with("WITH");
}

namespace {

bool IsNameCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || u >= 0x80;
}

// The position after the delimited text or name that opens at `open`, whose
// closing character is `close` (written twice inside it for itself); with
// `backslash`, a backslash takes the character after it in as well. The end
// of `sql` when it is never closed.
size_t DelimitedEnd(std::string_view sql, size_t open, char close, bool backslash) {
  for (size_t i = open + 1; i < sql.size(); ++i) {
    if (backslash && sql[i] == '\\') {
      ++i;
    } else if (sql[i] == close) {
      if (i + 1 < sql.size() && sql[i + 1] == close) {
        ++i;
      } else {
        return i + 1;
      }
    }
  }
  return sql.size();
}

// The tag of a dollar-quoted text opening at `open` ("$$" or "$name$"), or
// "" when none opens there ("$1" is a parameter, "a$b" a name).
std::string_view DollarTag(std::string_view sql, size_t open) {
  if (open > 0 && IsNameCharacter(sql[open - 1])) return {};
  size_t i = open + 1;
  if (i < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i]))) return {};
  while (i < sql.size() && IsNameCharacter(sql[i])) ++i;
  if (i >= sql.size() || sql[i] != '$') return {};
  return sql.substr(open, i + 1 - open);
}

}  // namespace

bool HoldsOneStatement(std::string_view sql, const SqlQuoting& quoting) {
  bool ended = false;  // after a ";": only blanks, ";" and comments may follow
  size_t i = 0;
  auto past = [&](std::string_view close, size_t from) {
    const size_t at = sql.find(close, from);
    return at == std::string_view::npos ? sql.size() : at + close.size();
  };
  while (i < sql.size()) {
    const char c = sql[i];
    const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
    if (c == '-' && next == '-') {
      i = past("\n", i);
    } else if (c == '/' && next == '*') {
      i = past("*/", i + 2);
    } else if (c == ';') {
      ended = true;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (ended) {
      return false;
    } else if (c == '\'') {
      const bool escapes = quoting.escape_texts && i > 0 && (sql[i - 1] == 'E' || sql[i - 1] == 'e') &&
                           (i == 1 || !IsNameCharacter(sql[i - 2]));
      i = DelimitedEnd(sql, i, '\'', escapes);
    } else if (c == '"') {
      i = DelimitedEnd(sql, i, '"', false);
    } else if (c == '[' && quoting.bracket_names) {
      i = DelimitedEnd(sql, i, ']', false);
    } else if (c == '`' && quoting.backtick_names) {
      i = DelimitedEnd(sql, i, '`', false);
    } else if (std::string_view tag = c == '$' && quoting.dollar_texts ? DollarTag(sql, i) : std::string_view();
               !tag.empty()) {
      i = past(tag, i + tag.size());
    } else {
      ++i;
    }
  }
  return true;
}

bool IsOneReadStatement(std::string_view sql, const SqlQuoting& quoting) {
  return StartsAsRead(sql) && HoldsOneStatement(sql, quoting);
}

DatabaseFault::DatabaseFault(std::string description) : DataFault(kErrGateway, std::move(description)) {}

int16_t QueryReadOnlyRows(DatabaseGateway& gateway, const Statement& statement, CollectionRef& rows,
                          CollectionRef& names, CollectionRef& types, CollectionRef& spare) {
  if (auto* own = dynamic_cast<ReadOnlyQuerying*>(&gateway)) {
    return own->QueryRowsReadOnly(statement, rows, names, types, spare);
  }
  if (!IsOneReadStatement(statement.sql, SqlQuoting{})) {
    RaiseError(kErrGateway, "database: not one read-only query (SELECT or WITH … SELECT): " + statement.sql);
  }
  return gateway.QueryRows(statement, rows, names, types, spare);
}

std::string NulTextRefusal(const Statement& statement) {
  for (size_t i = 0; i < statement.params.size(); ++i) {
    const Value& value = statement.params[i];
    if (value.kind() != ValueKind::kText || value.text().find('\0') == std::string::npos) continue;
    std::string shown;
    for (char c : value.text()) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return ErrorDescription(kErrTypeMismatch) + ": " + NamedValue("bound value", std::to_string(i + 1), shown) +
           " holds a NUL character";
  }
  return "";
}

void EnsureRowCollections(CollectionRef& rows, CollectionRef& names, CollectionRef& types, CollectionRef& spare) {
  if (!rows) rows = Collection::New();
  if (!names) names = Collection::New();
  if (!types) types = Collection::New();
  if (!spare) spare = Collection::New();
}

bool RunStatementList(const std::vector<Statement>& statements, const std::function<bool(const Statement&)>& run,
                      std::string& error) {
  // What the list changes is read anew after it, whether it ran or not.
  if (statements.empty()) return true;
  ForgetCallReads();
  bool ran = true;
  try {
    for (const Statement& s : statements) {
      if (!run(s)) {
        ran = false;
        break;
      }
    }
  } catch (const DatabaseFault&) {
    ForgetCallReads();
    throw;
  } catch (const CallError& e) {
    error = e.description();
    ran = false;
  }
  ForgetCallReads();
  return ran;
}

void ForgetCallReads() {
  CallScopeState& state = ThreadCallScope();
  state.rows.clear();
  state.values.clear();
  state.worked_out.clear();
}

void AppendKeyText(std::string& key, std::string_view text) {
  const size_t size = text.size();
  key.append(reinterpret_cast<const char*>(&size), sizeof size);
  key += text;
}

std::shared_ptr<const void> FindWorkedOut(const std::string& key) {
  if (!InCallScope()) return nullptr;
  CallScopeState& state = ThreadCallScope();
  auto found = state.worked_out.find(key);
  return found == state.worked_out.end() ? nullptr : found->second;
}

void KeepWorkedOut(const std::string& key, std::shared_ptr<const void> result) {
  if (InCallScope()) ThreadCallScope().worked_out[key] = std::move(result);
}

namespace {

// The key of a read: the gateway, the statement text and every bound value
// as the gateway binds it (its kind and its exact content). nullopt for a
// read that is not remembered: outside a scope, with a value that is an
// object, or reading the database's clock, which moves on its own.
std::optional<std::string> ReadKey(const DatabaseGateway& gateway, const Statement& statement) {
  if (!InCallScope()) return std::nullopt;
  if (statement.sql.find(gateway.Dialect().Now()) != std::string::npos) return std::nullopt;
  std::string key;
  key.reserve(sizeof(const DatabaseGateway*) + statement.sql.size() + 24 * statement.params.size());
  const DatabaseGateway* address = &gateway;
  key.append(reinterpret_cast<const char*>(&address), sizeof address);
  key += statement.sql;
  for (const Value& v : statement.params) {
    key += '\0';
    key += static_cast<char>('A' + static_cast<int>(v.kind()));
    switch (v.kind()) {
      case ValueKind::kObject:
        return std::nullopt;
      case ValueKind::kDouble:
      case ValueKind::kInt16: {
        const double number = v.number();
        key.append(reinterpret_cast<const char*>(&number), sizeof number);
        break;
      }
      case ValueKind::kNothing:
        break;
      case ValueKind::kText:
        AppendKeyText(key, v.text());
        break;
      default:
        AppendKeyText(key, v.ToText());
    }
  }
  return key;
}

// `to` with the items of `from` after it; a list not given is a copy.
void AppendAll(const Collection& from, CollectionRef& to) {
  if (!to) {
    to = std::make_shared<Collection>(from);
    return;
  }
  for (int i = 1; i <= from.Count(); ++i) to->Add(from.Item(i));
}

// The items of `list` from position `from` + 1 on, in a list of their own.
CollectionRef ItemsOf(const Collection& list, int from) {
  if (from == 0) return std::make_shared<Collection>(list);
  CollectionRef items = Collection::New();
  for (int i = from + 1; i <= list.Count(); ++i) items->Add(list.Item(i));
  return items;
}

// The answer of a rows read remembered in this call, or null.
const RememberedRows* RecalledRows(const std::optional<std::string>& key) {
  if (!key) return nullptr;
  CallScopeState& state = ThreadCallScope();
  auto found = state.rows.find(*key);
  return found == state.rows.end() ? nullptr : &found->second;
}

// Sends a rows read and remembers its answer under `key` (when there is one).
// With `names_unused` the caller drops the names and types lists after the
// read: they are remembered as they are, not copied.
int16_t SendRowsRead(DatabaseGateway& gateway, const Statement& statement, const std::optional<std::string>& key,
                     CollectionRef& rows, CollectionRef& names, CollectionRef& types, CollectionRef& spare,
                     bool names_unused = false) {
  if (!key) return gateway.QueryRows(statement, rows, names, types, spare);
  // The lists may come with items of the caller's: only what this read
  // appends is remembered.
  const int rows_before = rows ? rows->Count() : 0;
  const int names_before = names ? names->Count() : 0;
  const int types_before = types ? types->Count() : 0;
  const int16_t status = gateway.QueryRows(statement, rows, names, types, spare);
  if (status != kGatewayOk || !rows || !names || !types) return status;
  if (names_unused && names_before == 0 && types_before == 0) {
    ThreadCallScope().rows[*key] = RememberedRows{ItemsOf(*rows, rows_before), std::move(names), std::move(types)};
  } else {
    ThreadCallScope().rows[*key] =
        RememberedRows{ItemsOf(*rows, rows_before), ItemsOf(*names, names_before), ItemsOf(*types, types_before)};
  }
  return status;
}

}  // namespace

int16_t QueryRowsOnce(DatabaseGateway& gateway, const Statement& statement, CollectionRef& rows, CollectionRef& names,
                      CollectionRef& types, CollectionRef& spare) {
  const std::optional<std::string> key = ReadKey(gateway, statement);
  if (const RememberedRows* recalled = RecalledRows(key)) {
    AppendAll(*recalled->rows, rows);
    AppendAll(*recalled->names, names);
    AppendAll(*recalled->types, types);
    if (!spare) spare = Collection::New();
    return kGatewayOk;
  }
  return SendRowsRead(gateway, statement, key, rows, names, types, spare);
}

int16_t QueryValueOnce(DatabaseGateway& gateway, const Statement& statement, std::string& value) {
  std::optional<std::string> key = ReadKey(gateway, statement);
  if (!key) return gateway.QueryValue(statement, value);
  CallScopeState& state = ThreadCallScope();
  if (auto found = state.values.find(*key); found != state.values.end()) {
    if (found->second) value = *found->second;
    return kGatewayOk;
  }
  // A sentinel that no database text equals tells "no row" from a row.
  static const std::string kNoRow("\x01no row\x02", 9);
  std::string answer = kNoRow;
  const int16_t status = gateway.QueryValue(statement, answer);
  if (status != kGatewayOk) {
    if (answer != kNoRow) value = answer;
    return status;
  }
  if (answer == kNoRow) {
    state.values.insert_or_assign(std::move(*key), std::nullopt);
  } else {
    value = answer;
    state.values.insert_or_assign(std::move(*key), std::move(answer));
  }
  return status;
}

int16_t ExecuteStatementList(DatabaseGateway& gateway, std::vector<Statement>& statements) {
  if (statements.empty()) return gateway.ExecuteSqlList(statements);  // changes nothing
  ForgetCallReads();
  struct ForgetAfter {
    ~ForgetAfter() { ForgetCallReads(); }
  } forget_after;
  return gateway.ExecuteSqlList(statements);
}

CollectionRef QueryRowList(DatabaseGateway& gateway, const Statement& statement) {
  const std::optional<std::string> key = ReadKey(gateway, statement);
  if (const RememberedRows* recalled = RecalledRows(key)) return std::make_shared<Collection>(*recalled->rows);
  CollectionRef rows, names, types, spare;
  SendRowsRead(gateway, statement, key, rows, names, types, spare, true);
  return rows ? rows : Collection::New();
}

std::string Placeholders(size_t count) {
  std::string list;
  for (size_t i = 0; i < count; ++i) list += i == 0 ? "?" : ", ?";
  return list;
}

DataRowRef QueryFirstRow(DatabaseGateway& gateway, const Statement& statement) {
  const CollectionRef rows = QueryRowList(gateway, statement);
  if (rows->Count() == 0) return nullptr;
  return rows->Item(1).AsDataRow();
}

}  // namespace rovenna
