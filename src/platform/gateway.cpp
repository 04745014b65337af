#include "platform/gateway.h"

#include <utility>

#include "rovenna/error.h"

namespace rovenna {
namespace {

struct CallScopeState {
  int depth = 0;
  std::vector<std::function<void()>> at_end;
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

void EnsureRowCollections(CollectionRef& rows, CollectionRef& names, CollectionRef& types, CollectionRef& spare) {
  if (!rows) rows = Collection::New();
  if (!names) names = Collection::New();
  if (!types) types = Collection::New();
  if (!spare) spare = Collection::New();
}

bool RunStatementList(const std::vector<Statement>& statements, const std::function<bool(const Statement&)>& run,
                      std::string& error) {
  try {
    for (const Statement& s : statements) {
      if (!run(s)) return false;
    }
  } catch (const CallError& e) {
    error = e.description();
    return false;
  }
  return true;
}

CollectionRef QueryRowList(DatabaseGateway& gateway, const Statement& statement) {
  CollectionRef rows, names, types, spare;
  gateway.QueryRows(statement, rows, names, types, spare);
  return rows ? rows : Collection::New();
}

DataRowRef QueryFirstRow(DatabaseGateway& gateway, const Statement& statement) {
  const CollectionRef rows = QueryRowList(gateway, statement);
  if (rows->Count() == 0) return nullptr;
  return rows->Item(1).AsDataRow();
}

}  // namespace rovenna
