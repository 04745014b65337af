/*
 * Implements the helpers the component's gateways share: a check that refuses a statement whose
 * text or any text value holds NUL, making the result collections a caller left unset, and running
 * a statement list so that this thread's remembered reads are forgotten before it and after it,
 * whichever way it ends.
 */
#include "platform/backend_support.h"

#include "platform/call_memo.h"
#include "platform/database_fault.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// A text as a message shows it, each NUL written \0.
std::string ShownWithNul(const std::string& text) {
  std::string shown;
  // Each NUL becomes the two characters backslash and zero, so the 3-byte text "a", NUL, "b" is
  // shown as 4 characters.
  for (char c : text) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return shown;
}

}  // namespace

std::string NulTextRefusal(const Statement& statement) {
  // The byte is named counting from 1: a NUL at index 0 is reported as byte 1.
  if (const size_t nul = statement.sql.find('\0'); nul != std::string::npos) {
    return ErrorDescription(kErrTypeMismatch) + ": the statement text holds a NUL character at byte " +
           std::to_string(nul + 1) + ": " + ShownWithNul(statement.sql);
  }
  for (size_t i = 0; i < statement.params.size(); ++i) {
    const Value& value = statement.params[i];
    // Only text values are checked; values of other kinds are skipped.
    if (value.kind() != ValueKind::kText || value.text().find('\0') == std::string::npos) continue;
    const std::string shown = ShownWithNul(value.text());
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
    // Reads are forgotten before the fault goes on, so nothing read before the failed list is
    // recalled afterwards.
    ForgetCallReads();
    throw;
  } catch (const CallError& e) {
    // A CallError stops the list just as a false return from `run` does, but its description is
    // kept for the caller.
    error = e.description();
    ran = false;
  }
  ForgetCallReads();
  return ran;
}

}  // namespace rovenna
