#include "platform/row_queries.h"

#include <memory>
#include <optional>
#include <utility>

#include "platform/call_memo.h"
#include "platform/gateway_answer.h"
#include "platform/never_destroyed.h"
#include "platform/row_set.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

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

// The forms of a remembered read, each made from the other when first asked
// for.
const Collection& RowsOf(RememberedRows& read) {
  if (!read.rows) {
    read.rows = Collection::New();
    AppendDataRows(*read.set, *read.rows);
  }
  return *read.rows;
}

const Collection& NamesOf(RememberedRows& read) {
  if (!read.names) {
    read.names = Collection::New();
    AppendColumnNames(read.set->columns(), *read.names);
  }
  return *read.names;
}

const Collection& TypesOf(RememberedRows& read) {
  if (!read.types) {
    read.types = Collection::New();
    AppendColumnTypes(read.set->columns(), *read.types);
  }
  return *read.types;
}

const RowSetRef& SetOf(RememberedRows& read) {
  if (!read.set) read.set = RowSetOfRows(*read.rows, *read.names, *read.types);
  return read.set;
}

// QueryRows of `gateway`: a status that is not success fails the call
// (RequireReadAnswered), and so does a row it answers that is no row,
// naming it (RequireRows), before anything reads it.
int16_t AskRows(DatabaseGateway& gateway, const Statement& statement, CollectionRef& rows, CollectionRef& names,
                CollectionRef& types, CollectionRef& spare) {
  const Collection* given = rows.get();
  const int before = rows ? rows->Count() : 0;
  const int16_t status = gateway.QueryRows(statement, rows, names, types, spare);
  RequireReadAnswered(gateway, "QueryRows", status);
  if (rows) RequireRows("QueryRows", *rows, rows.get() == given ? before : 0);
  return status;
}

// Sends a rows read through QueryRows and remembers its answer under `key`
// (when there is one). With `names_unused` the caller drops the names and
// types lists after the read: they are remembered as they are, not copied.
int16_t SendRowsRead(DatabaseGateway& gateway, const Statement& statement, const std::optional<std::string>& key,
                     CollectionRef& rows, CollectionRef& names, CollectionRef& types, CollectionRef& spare,
                     bool names_unused = false) {
  if (!key) return AskRows(gateway, statement, rows, names, types, spare);
  // The lists may come with items of the caller's: only what this read
  // appends is remembered.
  const int rows_before = rows ? rows->Count() : 0;
  const int names_before = names ? names->Count() : 0;
  const int types_before = types ? types->Count() : 0;
  const int16_t status = AskRows(gateway, statement, rows, names, types, spare);
  if (!rows || !names || !types) return status;
  if (names_unused && names_before == 0 && types_before == 0) {
    RememberRows(*key, RememberedRows{nullptr, ItemsOf(*rows, rows_before), std::move(names), std::move(types)});
  } else {
    RememberRows(*key, RememberedRows{nullptr, ItemsOf(*rows, rows_before), ItemsOf(*names, names_before),
                                      ItemsOf(*types, types_before)});
  }
  return status;
}

// The component's own gateways read a row set, which the call remembers
// (when `key` is one); others answer through QueryRows.
RowSetReader* ReaderOf(DatabaseGateway& gateway) { return dynamic_cast<RowSetReader*>(&gateway); }

}  // namespace

int16_t QueryRowsOnce(DatabaseGateway& gateway, const Statement& statement, CollectionRef& rows, CollectionRef& names,
                      CollectionRef& types, CollectionRef& spare) {
  const std::optional<std::string> key = CallReadKey(gateway, statement);
  RememberedRows* read = key ? RecalledRows(*key) : nullptr;
  if (!read) {
    RowSetReader* reader = key ? ReaderOf(gateway) : nullptr;
    if (!reader) return SendRowsRead(gateway, statement, key, rows, names, types, spare);
    read = &RememberRows(*key, RememberedRows{reader->ReadRowSet(statement), nullptr, nullptr, nullptr});
  }
  AppendAll(RowsOf(*read), rows);
  AppendAll(NamesOf(*read), names);
  AppendAll(TypesOf(*read), types);
  if (!spare) spare = Collection::New();
  return kGatewayOk;
}

int16_t QueryValueOnce(DatabaseGateway& gateway, const Statement& statement, std::string& value) {
  const std::optional<std::string> key = CallReadKey(gateway, statement);
  if (!key) {
    const int16_t status = gateway.QueryValue(statement, value);
    RequireReadAnswered(gateway, "QueryValue", status);
    return status;
  }
  if (const std::optional<std::string>* recalled = RecalledValue(*key)) {
    if (*recalled) value = **recalled;
    return kGatewayOk;
  }
  // A sentinel that no database text equals tells "no row" from a row.
  static const std::string& kNoRow = NeverDestroyed<const std::string>("\x01no row\x02", size_t{9});
  std::string answer = kNoRow;
  const int16_t status = gateway.QueryValue(statement, answer);
  RequireReadAnswered(gateway, "QueryValue", status);
  if (answer == kNoRow) {
    RememberValue(*key, std::nullopt);
  } else {
    value = answer;
    RememberValue(*key, std::move(answer));
  }
  return status;
}

RowSetRef ReadRowSet(DatabaseGateway& gateway, const Statement& statement) {
  const std::optional<std::string> key = CallReadKey(gateway, statement);
  if (RememberedRows* read = key ? RecalledRows(*key) : nullptr) return SetOf(*read);
  if (RowSetReader* reader = ReaderOf(gateway)) {
    RowSetRef set = reader->ReadRowSet(statement);
    if (key) RememberRows(*key, RememberedRows{set, nullptr, nullptr, nullptr});
    return set;
  }
  CollectionRef rows, names, types, spare;
  AskRows(gateway, statement, rows, names, types, spare);
  RememberedRows answer{nullptr, rows ? rows : Collection::New(), names ? names : Collection::New(),
                        types ? types : Collection::New()};
  if (!key) return SetOf(answer);
  return SetOf(RememberRows(*key, std::move(answer)));
}

bool ReadsRowSets(DatabaseGateway& gateway) { return ReaderOf(gateway) != nullptr; }

RowSetRef ReadRowSetUnremembered(DatabaseGateway& gateway, const Statement& statement) {
  if (RowSetReader* reader = ReaderOf(gateway)) return reader->ReadRowSet(statement);
  CollectionRef rows, names, types, spare;
  AskRows(gateway, statement, rows, names, types, spare);
  return RowSetOfRows(rows ? *rows : Collection(), names ? *names : Collection(), types ? *types : Collection());
}

CollectionRef QueryRowList(DatabaseGateway& gateway, const Statement& statement) {
  const std::optional<std::string> key = CallReadKey(gateway, statement);
  if (RememberedRows* read = key ? RecalledRows(*key) : nullptr) return std::make_shared<Collection>(RowsOf(*read));
  if (RowSetReader* reader = ReaderOf(gateway)) {
    RememberedRows answer{reader->ReadRowSet(statement), nullptr, nullptr, nullptr};
    if (!key) {
      CollectionRef rows = Collection::New();
      AppendDataRows(*answer.set, *rows);
      return rows;
    }
    return std::make_shared<Collection>(RowsOf(RememberRows(*key, std::move(answer))));
  }
  CollectionRef rows, names, types, spare;
  SendRowsRead(gateway, statement, key, rows, names, types, spare, true);
  return rows ? rows : Collection::New();
}

int16_t ExecuteStatementList(DatabaseGateway& gateway, std::vector<Statement>& statements) {
  if (statements.empty()) return gateway.ExecuteSqlList(statements);  // changes nothing
  ForgetCallReads();
  struct ForgetAfter {
    ~ForgetAfter() { ForgetCallReads(); }
  } forget_after;
  return gateway.ExecuteSqlList(statements);
}

std::string Placeholders(size_t count) {
  std::string list;
  for (size_t i = 0; i < count; ++i) list += i == 0 ? "?" : ", ?";
  return list;
}

std::string FirstRowText(DatabaseGateway& gateway, const Statement& statement, const std::string& column) {
  const DataRowRef row = QueryFirstRow(gateway, statement);
  return row ? row->Item(column).ToText() : std::string();
}

const std::vector<Value>& RowValues(const Value& row, size_t count) {
  const DataRow* data_row = row.AsDataRow().get();
  if (!data_row) RaiseError(kErrObjectNotSet);
  if (data_row->values().size() < count) data_row->Item(static_cast<int>(data_row->values().size()) + 1);
  return data_row->values();
}

DataRowRef QueryFirstRow(DatabaseGateway& gateway, const Statement& statement) {
  const CollectionRef rows = QueryRowList(gateway, statement);
  if (rows->Count() == 0) return nullptr;
  return rows->Item(1).AsDataRow();
}

}  // namespace rovenna
