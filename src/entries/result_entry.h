// What every data provider of the function lists shares: its signature, how it
// reads its inputs from the condition dictionary, and the result entry it adds.
//
// A provider reads its inputs by key (an absent key is added empty, so it shows
// up in the result message), runs its statements on the thread's gateway and
// adds one entry under a fixed key. It has no failure handling of its own: any
// failure throws CallError, and the dispatcher applies the provider's guard
// (the whole ChamberLain call fails, or only the entry is left out).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rovenna/gateway.h"
#include "rovenna/value.h"

namespace rovenna {

// A data provider: takes the condition dictionary, adds its entry to it. The
// result is read by nobody.
using DataProvider = int16_t (*)(DictionaryRef& condition);

// The text input under `key`; an absent key is added with an empty value. An
// unset dictionary fails (object not set); an object fails with a type
// mismatch and no object with object not set, each naming the key and what it
// holds (`Type mismatch: "批次号" holds a dictionary, not a text`).
std::string ReadInput(const DictionaryRef& condition, const std::string& key);

// The collection the host gives under `key` (`needed` says what it holds, "a
// collection of planned segments"); an absent key is added empty. Any other
// value fails the call naming the key, what it holds and `needed`: no object
// with object not set, anything else with a type mismatch.
CollectionRef ReadInputCollection(const DictionaryRef& condition, const std::string& key, std::string_view needed);

// The moment the host gives under `key`, read as ReadInput reads it and
// written "yyyy-mm-dd hh:mm:ss" by HostMomentText under the key's name
// ("24:00:00" is the next day's 00:00:00; empty stays empty; a text that is
// no moment with a date fails the call naming the key).
std::string ReadMomentInput(const DictionaryRef& condition, const std::string& key);

// The value under `key` as it stands (an object the host passed, such as a
// list); an absent key is added empty.
Value ReadInputValue(const DictionaryRef& condition, const std::string& key);

// The select list of `fields`, in order, separated by ", ": each field from
// its column, except those named in `replaced`, which select the given SQL
// expression (a literal, an aggregate or "?") under the field's name.
// `fields` and the expressions are fixed texts of the caller's, never input.
std::string SelectList(std::span<const std::string_view> fields,
                       std::initializer_list<std::pair<std::string_view, std::string_view>> replaced = {});

// Fetches one constant row: a select without a table whose columns are the
// bound `columns` values under their names, in order. The row is appended to
// `*rows` and the names to `*captions`, each when given.
using ConstantColumns = std::vector<std::pair<std::string, Value>>;
void FetchConstantRow(const ConstantColumns& columns, CollectionRef* rows, CollectionRef* captions);

// A provider's result: "维数" = "2", "数据" = the row list, "Caption" = the
// column captions, in this order.
CollectionRef MakeResultEntry(CollectionRef rows, CollectionRef captions);

// Runs `statement` on the thread's gateway, once per call (QueryRowsOnce: the
// same read again in the call is answered from memory). Its rows are appended
// to `rows` when `rows` is given (a null list becomes a new list), and its
// column names (in select order, also when no row comes back) are appended to
// `captions` when given. A statement that fails throws (the gateway raises
// it).
void QueryEntryRows(const Statement& statement, CollectionRef* rows, CollectionRef* captions);

// The text that QueryValue gives for `statement` on the thread's gateway,
// once per call (QueryValueOnce): the first column of the first row, "" when
// there is no row or a null.
std::string QueryText(const Statement& statement);

// The usual entry of one statement: its rows and its column names.
CollectionRef QueryResultEntry(const Statement& statement);

// Adds `value` under `key`; a key already present fails with a duplicate-key
// error that names the key.
void AddEntry(const DictionaryRef& condition, const std::string& key, Value value);

}  // namespace rovenna
