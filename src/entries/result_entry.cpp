/*
 * Reads inputs from a condition dictionary and builds result entries: keyed records with "维数" "2",
 * "数据" rows and "Caption" names. Every read of a condition goes through Checked, so a null
 * condition fails with kErrObjectNotSet naming it. QueryEntryRows runs a statement on the thread's
 * gateway, through a row set when the gateway reads them and through QueryRowsOnce otherwise. It
 * appends into the caller's collections and creates them when null. FetchConstantRow and
 * QueryResultEntry build on it.
 */
#include "entries/result_entry.h"

#include <utility>

#include "common/thread_state.h"
#include "platform/kind_of_value.h"
#include "platform/moment.h"
#include "platform/named_error.h"
#include "platform/row_queries.h"
#include "platform/row_set.h"
#include "rovenna/error.h"

namespace rovenna {

namespace {

const DictionaryRef& Checked(const DictionaryRef& condition) {
  if (!condition) RaiseError(kErrObjectNotSet, ErrorDescription(kErrObjectNotSet) + ": the condition dictionary");
  return condition;
}

}  // namespace

Value ReadInputValue(const DictionaryRef& condition, const std::string& key) {
  return Checked(condition)->Item(key);
}

std::string ReadInput(const DictionaryRef& condition, const std::string& key) {
  return KeyText(*Checked(condition), key);
}

CollectionRef ReadInputCollection(const DictionaryRef& condition, const std::string& key, std::string_view needed) {
  const Value value = ReadInputValue(condition, key);
  if (value.IsCollection()) return value.AsCollection();
  // A value that is Nothing fails as kErrObjectNotSet, and any other non-collection fails as
  // kErrTypeMismatch. The message names the key, what the value holds and what was needed.
  RaiseNamedError(value.IsNothing() ? kErrObjectNotSet : kErrTypeMismatch, HeldKind(QuotedName("", key), value, needed));
}

std::string ReadMomentInput(const DictionaryRef& condition, const std::string& key) {
  return HostMomentText(key, ReadInput(condition, key));
}

std::string SelectList(std::span<const std::string_view> fields,
                       std::initializer_list<std::pair<std::string_view, std::string_view>> replaced) {
  std::string list;
  for (std::string_view field : fields) {
    if (!list.empty()) list += ", ";
    std::string_view expression;
    for (const auto& [name, sql] : replaced) {
      // The last pair naming a field wins, and an empty expression counts as no replacement. For
      // example, fields {"a", "b"} with {{"b", "?"}} give "a, ? AS b".
      if (name == field) expression = sql;
    }
    if (expression.empty()) {
      list += field;
    } else {
      list += std::string(expression) + " AS " + std::string(field);
    }
  }
  return list;
}

CollectionRef MakeResultEntry(CollectionRef rows, CollectionRef captions) {
  CollectionRef entry = Collection::New();
  entry->Add(Value("2"), "维数");
  // Null rows or captions become empty collections, so the entry always holds both keys.
  entry->Add(Value(rows ? std::move(rows) : Collection::New()), "数据");
  entry->Add(Value(captions ? std::move(captions) : Collection::New()), "Caption");
  return entry;
}

void QueryEntryRows(const Statement& statement, CollectionRef* rows, CollectionRef* captions) {
  const GatewayRef gateway = ThreadGateway();
  if (ReadsRowSets(*gateway)) {
    // The component's own gateways: the rows read once per call, made into
    // the entry's data rows and captions here (what QueryRows gives, without
    // its lists of types).
    const RowSetRef set = ReadRowSet(*gateway, statement);
    if (rows) {
      if (!*rows) *rows = Collection::New();
      AppendDataRows(*set, **rows);
    }
    if (captions) {
      if (!*captions) *captions = Collection::New();
      AppendColumnNames(set->columns(), **captions);
    }
    return;
  }
  // Only the rows and names are kept; types and spare are dropped.
  CollectionRef found_rows, names, types, spare;
  QueryRowsOnce(*gateway, statement, found_rows, names, types, spare);
  if (rows) {
    if (!*rows) *rows = Collection::New();
    if (found_rows) {
      // Items are appended one by one, so rows already in the caller's collection stay ahead of
      // the new ones.
      for (int i = 1; i <= found_rows->Count(); ++i) (*rows)->Add(found_rows->Item(i));
    }
  }
  if (captions) {
    if (!*captions) *captions = Collection::New();
    if (names) {
      for (int i = 1; i <= names->Count(); ++i) (*captions)->Add(names->Item(i));
    }
  }
}

void FetchConstantRow(const ConstantColumns& columns, CollectionRef* rows, CollectionRef* captions) {
  Statement statement{"SELECT ", {}};
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) statement.sql += ", ";
    // Names go into the SQL as written, and values go in as bound parameters. For example, {{"x",
    // 1}} gives "SELECT ? AS x" with 1 bound.
    statement.sql += "? AS " + columns[i].first;
    statement.params.push_back(columns[i].second);
  }
  QueryEntryRows(statement, rows, captions);
}

std::string QueryText(const Statement& statement) {
  std::string value;
  QueryValueOnce(*ThreadGateway(), statement, value);
  return value;
}

CollectionRef QueryResultEntry(const Statement& statement) {
  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  QueryEntryRows(statement, &rows, &captions);
  return MakeResultEntry(rows, captions);
}

void AddEntry(const DictionaryRef& condition, const std::string& key, Value value) {
  // An existing key is not overwritten: a second add under the same key fails with
  // kErrDuplicateKey naming the entry.
  if (Checked(condition)->Exists(key)) {
    RaiseError(kErrDuplicateKey, ErrorDescription(kErrDuplicateKey) + ": entry \"" + key + "\"");
  }
  condition->Add(key, std::move(value));
}

}  // namespace rovenna
