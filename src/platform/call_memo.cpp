/*
 * Keeps one call's remembered reads and worked-out results in the memo of the thread's
 * ThreadOwner. CallReadKey builds a key from the gateway's address, the statement text and each
 * bound value. The Recalled and Find functions look entries up under such a key, and the Remember
 * and Keep functions store them. ForgetCallReads empties all three stores at once. Storing only
 * happens inside a call scope.
 */
#include "platform/call_memo.h"

#include <utility>

#include "platform/call_scope.h"
#include "platform/thread_owner.h"

namespace rovenna {
namespace {

// The thread's memo; null once the thread's end has begun (nothing is
// remembered then, and there is nothing to forget).
CallMemo* ThreadCallMemo() {
  ThreadOwner* owner = ThreadOwner::OfThread();
  return owner ? &owner->memo : nullptr;
}

}  // namespace

std::optional<std::string> CallReadKey(const DatabaseGateway& gateway, const Statement& statement) {
  if (!InCallScope()) return std::nullopt;
  std::string key;
  // The reserve is only an estimate: the pointer, the text, and roughly 24 bytes per bound value.
  key.reserve(sizeof(const DatabaseGateway*) + statement.sql.size() + 24 * statement.params.size());
  AppendKeyAddress(key, &gateway);
  key += statement.sql;
  for (const Value& v : statement.params) {
    key += '\0';
    // A NUL separator and a letter for the value's kind come before its content, so a text "1" and
    // a number 1 never make the same key.
    key += static_cast<char>('A' + static_cast<int>(v.kind()));
    switch (v.kind()) {
      case ValueKind::kObject:
        // A key cannot be built for an object value, so the whole read goes unremembered.
        return std::nullopt;
      case ValueKind::kDouble:
      case ValueKind::kInt16: {
        const double number = v.number();
        // Both numeric kinds store the raw bytes of the double, so the key matches only on an
        // exactly equal number.
        key.append(reinterpret_cast<const char*>(&number), sizeof number);
        break;
      }
      case ValueKind::kNothing:
        break;
      case ValueKind::kText:
        AppendKeyText(key, v.text());
        break;
      default:
        // Any other kind is keyed by its text form, length first.
        AppendKeyText(key, v.ToText());
    }
  }
  return key;
}

RememberedRows* RecalledRows(const std::string& key) {
  CallMemo* memo = ThreadCallMemo();
  if (!memo) return nullptr;
  auto found = memo->rows.find(key);
  return found == memo->rows.end() ? nullptr : &found->second;
}

RememberedRows& RememberRows(const std::string& key, RememberedRows rows) {
  // A key is given inside a call scope only, where the thread has its memo.
  return ThreadCallMemo()->rows[key] = std::move(rows);
}

const std::optional<std::string>* RecalledValue(const std::string& key) {
  CallMemo* memo = ThreadCallMemo();
  if (!memo) return nullptr;
  auto found = memo->values.find(key);
  return found == memo->values.end() ? nullptr : &found->second;
}

void RememberValue(const std::string& key, std::optional<std::string> value) {
  // Outside a scope the value is simply dropped.
  if (InCallScope()) ThreadCallMemo()->values.insert_or_assign(key, std::move(value));
}

void ForgetCallReads() {
  CallMemo* memo = ThreadCallMemo();
  if (!memo) return;
  memo->rows.clear();
  memo->values.clear();
  // All three stores are emptied together: reads, values and worked-out results.
  memo->worked_out.clear();
}

std::shared_ptr<const void> FindWorkedOut(const std::string& key) {
  if (!InCallScope()) return nullptr;
  CallMemo& memo = *ThreadCallMemo();
  auto found = memo.worked_out.find(key);
  return found == memo.worked_out.end() ? nullptr : found->second;
}

void KeepWorkedOut(const std::string& key, std::shared_ptr<const void> result) {
  if (InCallScope()) ThreadCallMemo()->worked_out[key] = std::move(result);
}

void AppendKeyAddress(std::string& key, const void* address) {
  // The pointer's own bytes are appended, not the object's contents.
  key.append(reinterpret_cast<const char*>(&address), sizeof address);
}

void AppendKeyText(std::string& key, std::string_view text) {
  const size_t size = text.size();
  // The length prefix keeps lists apart: the texts "ab" and "c" give a different key from "a" and
  // "bc".
  key.append(reinterpret_cast<const char*>(&size), sizeof size);
  key += text;
}

}  // namespace rovenna
