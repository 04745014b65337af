// Automation values: the texts, numbers and objects that travel between the
// host and the component, and the two reference objects Dictionary and
// Collection.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace rovenna {

class Dictionary;
class Collection;
class DataRow;
class DatabaseGateway;

using DictionaryRef = std::shared_ptr<Dictionary>;
using CollectionRef = std::shared_ptr<Collection>;
using DataRowRef = std::shared_ptr<DataRow>;
using GatewayRef = std::shared_ptr<DatabaseGateway>;

enum class ValueKind {
  kEmpty,    // never assigned; reads as "" and as 0
  kText,
  kDouble,
  kInt16,
  kBool,
  kObject,   // a dictionary, collection, data row or gateway
  kNothing,  // an object variable that holds no object
};

// A type that a Value takes as a whole number: every integer type but bool
// and the character types (a character is no number).
template <typename T>
concept WholeNumber = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                      !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
                      !std::same_as<T, char32_t>;

class Value {
 public:
  // Empty.
  Value() = default;
  // A text (UTF-8).
  Value(std::string text);
  Value(const char* text);
  Value(std::string_view text);
  // A double.
  Value(double number);
  // A whole number of any integer type: a 16-bit integer where it fits in
  // -32768..32767 (the interface's integers are 16-bit), otherwise a double
  // of the same value. Value(1) is a 16-bit 1, Value(40000) a double 40000.
  template <WholeNumber T>
  Value(T number)
      : kind_(std::in_range<int16_t>(number) ? ValueKind::kInt16 : ValueKind::kDouble),
        number_(static_cast<double>(number)) {}
  // A boolean (True reads -1 as a number).
  Value(bool flag);
  // An object; a null reference is Nothing.
  Value(DictionaryRef object);
  Value(CollectionRef object);
  Value(DataRowRef object);
  Value(GatewayRef object);

  static Value Nothing();

  ValueKind kind() const { return kind_; }
  bool IsEmpty() const { return kind_ == ValueKind::kEmpty; }
  bool IsText() const { return kind_ == ValueKind::kText; }
  bool IsNumber() const { return kind_ == ValueKind::kDouble || kind_ == ValueKind::kInt16; }
  bool IsObject() const { return kind_ == ValueKind::kObject; }
  bool IsNothing() const { return kind_ == ValueKind::kNothing; }
  bool IsDictionary() const;
  bool IsCollection() const;
  bool IsDataRow() const;
  bool IsGateway() const;

  // The value as text: Empty gives "", numbers their number text, booleans
  // "True"/"False". An object or Nothing fails with a type mismatch.
  std::string ToText() const;
  // Strict conversion to a number: Empty is 0, a text must be a number
  // (otherwise a type mismatch), True is -1.
  double ToDouble() const;
  // The leading number of the value's text (0 when there is none).
  double LeadingNumber() const;
  // Conversion to a 16-bit integer, halves to even; overflow past the range.
  int16_t ToInt16() const;
  bool ToBool() const;

  // The object, or a type mismatch when the value holds another kind.
  // Nothing gives a null reference.
  DictionaryRef AsDictionary() const;
  CollectionRef AsCollection() const;
  DataRowRef AsDataRow() const;
  GatewayRef AsGateway() const;

  // Late-bound access to the object's default member: the item under `key`
  // (a dictionary adds an absent key with Empty), or at 1-based `position`.
  Value Item(const std::string& key) const;
  Value Item(int position) const;
  int Count() const;

  // The raw payload for kinds that have one.
  const std::string& text() const;
  double number() const;

 private:
  using Object = std::variant<DictionaryRef, CollectionRef, DataRowRef, GatewayRef>;

  ValueKind kind_ = ValueKind::kEmpty;
  std::string text_;
  double number_ = 0;
  bool flag_ = false;
  Object object_;
};

// A string-keyed dictionary in insertion order. Keys compare exactly.
class Dictionary {
 public:
  static DictionaryRef New();
  static DictionaryRef New(std::initializer_list<std::pair<std::string, Value>> entries);

  // Adds a key; a key already present fails with a duplicate-key error.
  void Add(const std::string& key, Value value);
  // The value under `key`; reading an absent key adds it with Empty.
  Value& Item(const std::string& key);
  // Sets the value under `key`, adding the key when absent.
  void Set(const std::string& key, Value value);
  // Looks a key up without adding it.
  const Value* Find(const std::string& key) const;
  bool Exists(const std::string& key) const;
  void Remove(const std::string& key);
  void RemoveAll();
  std::vector<std::string> Keys() const;
  std::vector<Value> Items() const;
  int Count() const;

  // Entries in insertion order.
  const std::vector<std::pair<std::string, Value>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, Value>> entries_;
  std::unordered_map<std::string, size_t> index_;
};

// A 1-based collection whose items may carry a key. Keys compare exactly.
class Collection {
 public:
  static CollectionRef New();

  // Appends an item, with a key when one is given; a key already present
  // fails with a duplicate-key error.
  void Add(Value item);
  void Add(Value item, const std::string& key);
  // The item at `position` (1-based); out of range fails with error 9.
  const Value& Item(int position) const;
  // The item under `key`; an absent key fails with error 5.
  const Value& Item(const std::string& key) const;
  const Value* Find(const std::string& key) const;
  bool HasKey(const std::string& key) const;
  void Remove(int position);
  void Remove(const std::string& key);
  int Count() const;

  // The key of the item at `position`, or nullopt when it has none.
  std::optional<std::string> KeyAt(int position) const;

 private:
  size_t IndexOf(const std::string& key) const;  // npos when absent
  void Reindex();

  std::vector<std::pair<std::optional<std::string>, Value>> items_;
  std::unordered_map<std::string, size_t> index_;
};

// One result row of a database query: items by column name or 1-based
// position. Every value reads as text (a database null as ""). A row made
// without names (a null list) has none: its items are found by position only.
class DataRow {
 public:
  DataRow(std::shared_ptr<const std::vector<std::string>> names, std::vector<Value> values);

  // The first column of that name; an absent name fails the call.
  const Value& Item(const std::string& name) const;
  const Value& Item(int position) const;
  const Value* Find(const std::string& name) const;
  int Count() const;
  const std::vector<std::string>& names() const { return *names_; }
  const std::vector<Value>& values() const { return values_; }

 private:
  std::shared_ptr<const std::vector<std::string>> names_;
  std::vector<Value> values_;
};

// A keyed record built in code: a collection whose items carry the given keys
// in order.
CollectionRef MakeRecord(std::initializer_list<std::pair<std::string, Value>> fields);

}  // namespace rovenna
