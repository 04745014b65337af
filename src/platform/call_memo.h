// What one call has read and worked out, kept for the rest of the call (see
// CallScope) and forgotten at every write: the store behind the row queries
// that read once per call (row_queries.h) and WorkedOutOnce.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/row_set.h"
#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// The key a read is remembered under in this call: the gateway, the statement
// text and every bound value as the gateway binds it (its kind and its exact
// content). nullopt for a read that is not remembered: outside a call scope,
// or with a value that is an object.
std::optional<std::string> CallReadKey(const DatabaseGateway& gateway, const Statement& statement);

// What one rows read answered: the rows as the gateway read them, and as
// the lists of QueryRows (data rows, column names and types) that no caller
// holds. Either form is made from the other when first asked for.
struct RememberedRows {
  RowSetRef set;
  CollectionRef rows;
  CollectionRef names;
  CollectionRef types;
};

// The rows read remembered under `key` (one that CallReadKey gave) in this
// call, or null; remembering one.
RememberedRows* RecalledRows(const std::string& key);
RememberedRows& RememberRows(const std::string& key, RememberedRows rows);

// The value read remembered under `key` in this call (nullopt inside for a
// read that found no row), or null; remembering one.
const std::optional<std::string>* RecalledValue(const std::string& key);
void RememberValue(const std::string& key, std::optional<std::string> value);

// Forgets every read remembered on this thread. Gateways call it before and
// after each statement that changes data, statement list and write
// transaction, and when they open or close; the component's own writes call
// it too (so that a host's gateway is covered alike).
void ForgetCallReads();

// For WorkedOutOnce: the result kept under `key` in this call (null when none
// is, or outside a call), and keeping one.
std::shared_ptr<const void> FindWorkedOut(const std::string& key);
void KeepWorkedOut(const std::string& key, std::shared_ptr<const void> result);

// Appends the address of an object (the gateway a read goes to) to `key`.
void AppendKeyAddress(std::string& key, const void* address);
// Appends one text to a WorkedOutOnce key, its length first, so that no two
// lists of texts make the same key.
void AppendKeyText(std::string& key, std::string_view text);

}  // namespace rovenna
