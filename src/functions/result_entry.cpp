/*
 * Shared helpers that read inputs from the condition dictionary, add entries to it, and build the
 * three-item result entry "维数", "数据", "Caption" from rows and captions. A null condition raises an
 * object-not-set error wherever it is read or written.
 */
#include "functions/result_entry.h"

#include <utility>

#include "common/thread_state.h"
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
  return ReadInputValue(condition, key).ToText();
}

CollectionRef MakeResultEntry(CollectionRef rows, CollectionRef captions) {
  CollectionRef entry = Collection::New();
  entry->Add(Value("2"), "维数");
  // A null rows or captions argument becomes an empty collection, and "维数" is always "2".
  entry->Add(Value(rows ? std::move(rows) : Collection::New()), "数据");
  entry->Add(Value(captions ? std::move(captions) : Collection::New()), "Caption");
  return entry;
}

// Either out pointer may be null to skip that part; found rows and names are appended to whatever
// the collections already hold, and the types and spare results are discarded.
void QueryEntryRows(const Statement& statement, CollectionRef* rows, CollectionRef* captions) {
  GatewayRef gateway = ThreadGatewayRef();
  CollectionRef found_rows, names, types, spare;
  gateway->QueryRows(statement, found_rows, names, types, spare);
  if (rows) {
    if (!*rows) *rows = Collection::New();
    if (found_rows) {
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

CollectionRef QueryResultEntry(const Statement& statement) {
  CollectionRef rows = Collection::New();
  CollectionRef captions = Collection::New();
  QueryEntryRows(statement, &rows, &captions);
  return MakeResultEntry(rows, captions);
}

void AddEntry(const DictionaryRef& condition, const std::string& key, Value value) {
  // A key that is already present raises a duplicate-key error before anything is added, so each
  // key can be added only once per condition.
  if (Checked(condition)->Exists(key)) {
    RaiseError(kErrDuplicateKey, ErrorDescription(kErrDuplicateKey) + ": entry \"" + key + "\"");
  }
  condition->Add(key, std::move(value));
}

}  // namespace rovenna
