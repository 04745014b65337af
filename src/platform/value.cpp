/*
 * Value holds one of several kinds: text, a number (kDouble or kInt16, both kept in number_), a
 * flag, an object (a Dictionary, Collection, DataRow or Gateway ref in one variant), Nothing or
 * Empty. Its conversions turn the held kind into text, a number or a flag, and its Item and Count
 * calls pass on to the object held. Dictionary and Collection keep their entries in insertion
 * order and share one keyed-list scheme: up to 16 entries are searched in order, and a longer list
 * also keeps a hash index from each key to its position. DataRow pairs a shared list of column
 * names with its values.
 */
#include "rovenna/value.h"

#include <algorithm>
#include <utility>

#include "platform/named_error.h"
#include "platform/never_destroyed.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {

// ---------------------------------------------------------------- Value

Value::Value(std::string text) : kind_(ValueKind::kText), text_(std::move(text)) {}
// A null pointer gives empty text rather than failing.
Value::Value(const char* text) : kind_(ValueKind::kText), text_(text ? text : "") {}
Value::Value(std::string_view text) : kind_(ValueKind::kText), text_(text) {}
Value::Value(double number) : kind_(ValueKind::kDouble), number_(number) {}
Value::Value(bool flag) : kind_(ValueKind::kBool), flag_(flag) {}

// A null ref makes the value Nothing, not an object, so the Is* checks are false and As* hands
// back null.
Value::Value(DictionaryRef object)
    : kind_(object ? ValueKind::kObject : ValueKind::kNothing), object_(std::move(object)) {}
Value::Value(CollectionRef object)
    : kind_(object ? ValueKind::kObject : ValueKind::kNothing), object_(std::move(object)) {}
Value::Value(DataRowRef object)
    : kind_(object ? ValueKind::kObject : ValueKind::kNothing), object_(std::move(object)) {}
Value::Value(GatewayRef object)
    : kind_(object ? ValueKind::kObject : ValueKind::kNothing), object_(std::move(object)) {}

Value Value::Nothing() {
  Value v;
  v.kind_ = ValueKind::kNothing;
  return v;
}

bool Value::IsDictionary() const {
  return kind_ == ValueKind::kObject && std::holds_alternative<DictionaryRef>(object_);
}
bool Value::IsCollection() const {
  return kind_ == ValueKind::kObject && std::holds_alternative<CollectionRef>(object_);
}
bool Value::IsDataRow() const {
  return kind_ == ValueKind::kObject && std::holds_alternative<DataRowRef>(object_);
}
bool Value::IsGateway() const {
  return kind_ == ValueKind::kObject && std::holds_alternative<GatewayRef>(object_);
}

// Int16 shares number_ with Double and is printed without a fraction. A flag prints as "True" or
// "False", which ToBool reads back.
std::string Value::ToText() const {
  switch (kind_) {
    case ValueKind::kEmpty: return "";
    case ValueKind::kText: return text_;
    case ValueKind::kDouble: return NumberText(number_);
    case ValueKind::kInt16: return std::to_string(static_cast<int>(number_));
    case ValueKind::kBool: return flag_ ? "True" : "False";
    case ValueKind::kObject: RaiseError(kErrTypeMismatch);
    case ValueKind::kNothing: RaiseError(kErrObjectNotSet);
  }
  return "";
}

// True counts as -1 and False as 0, so a true flag's ToInt16 is -1. Text must read wholly as a
// number (StrictNumber); Empty reads as 0.
double Value::ToDouble() const {
  switch (kind_) {
    case ValueKind::kEmpty: return 0;
    case ValueKind::kText: return StrictNumber(text_);
    case ValueKind::kDouble:
    case ValueKind::kInt16: return number_;
    case ValueKind::kBool: return flag_ ? -1 : 0;
    case ValueKind::kObject: RaiseError(kErrTypeMismatch);
    case ValueKind::kNothing: RaiseError(kErrObjectNotSet);
  }
  return 0;
}

// Text is read as it stands; any other kind goes through ToText first, so an object or Nothing
// fails there.
double Value::LeadingNumber() const {
  switch (kind_) {
    case ValueKind::kEmpty: return 0;
    case ValueKind::kText: return rovenna::LeadingNumber(text_);
    default: return rovenna::LeadingNumber(ToText());
  }
}

int16_t Value::ToInt16() const { return rovenna::ToInt16(ToDouble()); }

bool Value::ToBool() const {
  if (kind_ == ValueKind::kBool) return flag_;
  if (kind_ == ValueKind::kText) {
    if (text_ == "True" || text_ == "true") return true;
    if (text_ == "False" || text_ == "false") return false;
  }
  return ToDouble() != 0;
}

// Nothing gives null rather than an error, while any other kind that is not a dictionary, text
// included, fails with a type mismatch. The three accessors below follow the same rule.
DictionaryRef Value::AsDictionary() const {
  if (kind_ == ValueKind::kNothing) return nullptr;
  if (!IsDictionary()) RaiseError(kErrTypeMismatch);
  return std::get<DictionaryRef>(object_);
}
CollectionRef Value::AsCollection() const {
  if (kind_ == ValueKind::kNothing) return nullptr;
  if (!IsCollection()) RaiseError(kErrTypeMismatch);
  return std::get<CollectionRef>(object_);
}
DataRowRef Value::AsDataRow() const {
  if (kind_ == ValueKind::kNothing) return nullptr;
  if (!IsDataRow()) RaiseError(kErrTypeMismatch);
  return std::get<DataRowRef>(object_);
}
GatewayRef Value::AsGateway() const {
  if (kind_ == ValueKind::kNothing) return nullptr;
  if (!IsGateway()) RaiseError(kErrTypeMismatch);
  return std::get<GatewayRef>(object_);
}

// A dictionary's Item adds the key with an empty value when it is missing, so reading an absent
// key through here adds it. A collection fails on a missing key, and a row fails with a no-column
// error. The result is returned by value.
Value Value::Item(const std::string& key) const {
  if (kind_ == ValueKind::kNothing) RaiseError(kErrObjectNotSet);
  if (kind_ != ValueKind::kObject) RaiseError(kErrObjectNotSet);
  if (IsDictionary()) return std::get<DictionaryRef>(object_)->Item(key);
  if (IsCollection()) return std::get<CollectionRef>(object_)->Item(key);
  if (IsDataRow()) return std::get<DataRowRef>(object_)->Item(key);
  RaiseError(kErrUnknownMember);
}

// A dictionary is looked up by the position's decimal text: position 3 reads key "3", which is
// added if it is missing. Collection and row positions count from 1.
Value Value::Item(int position) const {
  if (kind_ != ValueKind::kObject) RaiseError(kErrObjectNotSet);
  if (IsCollection()) return std::get<CollectionRef>(object_)->Item(position);
  if (IsDataRow()) return std::get<DataRowRef>(object_)->Item(position);
  if (IsDictionary()) return std::get<DictionaryRef>(object_)->Item(std::to_string(position));
  RaiseError(kErrUnknownMember);
}

int Value::Count() const {
  if (kind_ != ValueKind::kObject) RaiseError(kErrObjectNotSet);
  if (IsCollection()) return std::get<CollectionRef>(object_)->Count();
  if (IsDataRow()) return std::get<DataRowRef>(object_)->Count();
  if (IsDictionary()) return std::get<DictionaryRef>(object_)->Count();
  RaiseError(kErrUnknownMember);
}

// These return the stored fields whatever the kind, so text() of a number is empty and number() of
// text means nothing.
const std::string& Value::text() const { return text_; }
double Value::number() const { return number_; }

namespace {

// Lists grow from eight items on: most lists built here (a query's rows and
// columns) pass one or two items, and each growth moves every item.
template <typename Items>
void MakeRoomForOne(Items& items) {
  // Reserving explicitly makes a list grow to 8, then 16, then 32 slots, instead of leaving the
  // growth to the library.
  constexpr size_t kFirstCapacity = 8;
  if (items.size() == items.capacity()) items.reserve(std::max(kFirstCapacity, items.size() * 2));
}

// Keys of up to this many entries are found by comparing them in order; a
// longer list keeps a hash index of its keys. Most keyed lists here (a
// record, a method's output figures) hold a few dozen keys at most, and an
// index costs a node per key.
constexpr size_t kKeysFoundInOrder = 16;

// An item added to a collection without a key has no key, so it is never matched and never
// indexed.
const std::string* KeyOf(const std::pair<std::string, Value>& entry) { return &entry.first; }
const std::string* KeyOf(const std::pair<std::optional<std::string>, Value>& entry) {
  return entry.first ? &*entry.first : nullptr;
}

// The position of the first entry under `key`, or npos.
template <typename Entries>
size_t FindKey(const std::unordered_map<std::string, size_t>& index, const Entries& entries,
               const std::string& key) {
  // The index is used only once the list is past the short form. Below that a linear scan returns
  // the first match.
  if (entries.size() > kKeysFoundInOrder) {
    const auto it = index.find(key);
    return it == index.end() ? std::string::npos : it->second;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string* entry_key = KeyOf(entries[i]);
    if (entry_key && *entry_key == key) return i;
  }
  return std::string::npos;
}

// Makes the index agree with `entries`: every key by its position when the
// list is long enough to keep one, else nothing.
template <typename Entries>
void Reindex(std::unordered_map<std::string, size_t>& index, const Entries& entries) {
  // emplace keeps the first position of a repeated key, the same one the in-order scan finds.
  index.clear();
  if (entries.size() <= kKeysFoundInOrder) return;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (const std::string* key = KeyOf(entries[i])) index.emplace(*key, i);
  }
}

// Appends `entry` to `entries`, keeping the index: the entry's key (when it
// has one) is indexed, or the whole list is once it grows past the short
// form.
template <typename Entries, typename Entry>
void AppendEntry(std::unordered_map<std::string, size_t>& index, Entries& entries, Entry&& entry) {
  // Adding the 17th entry builds the index for all 17; each later entry adds just its own key. If
  // indexing throws, the entry is taken back out and the index rebuilt, so list and index still
  // agree when the error propagates.
  MakeRoomForOne(entries);
  entries.push_back(std::forward<Entry>(entry));
  try {
    if (entries.size() == kKeysFoundInOrder + 1) {
      Reindex(index, entries);
    } else if (const std::string* key = KeyOf(entries.back()); key && entries.size() > kKeysFoundInOrder) {
      index.emplace(*key, entries.size() - 1);
    }
  } catch (...) {
    entries.pop_back();
    Reindex(index, entries);
    throw;
  }
}

// Appends `value` under `key` to `entries`; a key already present fails with
// a duplicate-key error.
template <typename Entries>
void AddKeyed(std::unordered_map<std::string, size_t>& index, Entries& entries, const std::string& key, Value value) {
  // Keys are compared exactly, so "A" and "a" are two keys.
  if (FindKey(index, entries, key) != std::string::npos) RaiseError(kErrDuplicateKey);
  AppendEntry(index, entries, typename Entries::value_type(key, std::move(value)));
}

}  // namespace

// ---------------------------------------------------------------- Dictionary

DictionaryRef Dictionary::New() { return std::make_shared<Dictionary>(); }

// A repeated key in the list fails partway, and the dictionary built so far is dropped.
DictionaryRef Dictionary::New(std::initializer_list<std::pair<std::string, Value>> entries) {
  auto d = New();
  for (const auto& [k, v] : entries) d->Add(k, v);
  return d;
}

void Dictionary::Add(const std::string& key, Value value) { AddKeyed(index_, entries_, key, std::move(value)); }

// A missing key is appended with a default Value and a reference to it is returned. The reference
// is good only until the next append, which may move the entries.
Value& Dictionary::Item(const std::string& key) {
  const size_t at = FindKey(index_, entries_, key);
  if (at == std::string::npos) {
    AppendEntry(index_, entries_, std::pair<std::string, Value>(key, Value()));
    return entries_.back().second;
  }
  return entries_[at].second;
}

// An existing key keeps its position and only its value is replaced.
void Dictionary::Set(const std::string& key, Value value) { Item(key) = std::move(value); }

const Value* Dictionary::Find(const std::string& key) const {
  const size_t at = FindKey(index_, entries_, key);
  return at == std::string::npos ? nullptr : &entries_[at].second;
}

bool Dictionary::Exists(const std::string& key) const { return FindKey(index_, entries_, key) != std::string::npos; }

// Erasing shifts every later entry down one position, so the whole index is rebuilt.
void Dictionary::Remove(const std::string& key) {
  const size_t at = FindKey(index_, entries_, key);
  if (at == std::string::npos) RaiseError(kErrElementNotFound);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
  rovenna::Reindex(index_, entries_);
}

void Dictionary::RemoveAll() {
  entries_.clear();
  index_.clear();
}

// Keys come out in insertion order, matching the order of Items.
std::vector<std::string> Dictionary::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& e : entries_) keys.push_back(e.first);
  return keys;
}

std::vector<Value> Dictionary::Items() const {
  std::vector<Value> items;
  items.reserve(entries_.size());
  for (const auto& e : entries_) items.push_back(e.second);
  return items;
}

int Dictionary::Count() const { return static_cast<int>(entries_.size()); }

// ---------------------------------------------------------------- Collection

CollectionRef Collection::New() { return std::make_shared<Collection>(); }

// An unkeyed item can still be reached by position but never by key.
void Collection::Add(Value item) {
  AppendEntry(index_, items_, std::pair<std::optional<std::string>, Value>(std::nullopt, std::move(item)));
}

void Collection::Add(Value item, const std::string& key) { AddKeyed(index_, items_, key, std::move(item)); }

// Positions run from 1 to Count; 0 or anything past Count fails with a subscript error.
const Value& Collection::Item(int position) const {
  if (position < 1 || static_cast<size_t>(position) > items_.size()) RaiseError(kErrSubscript);
  return items_[static_cast<size_t>(position - 1)].second;
}

// Unlike a dictionary, a missing key fails here instead of being added.
const Value& Collection::Item(const std::string& key) const {
  size_t at = IndexOf(key);
  if (at == std::string::npos) RaiseError(kErrInvalidCall);
  return items_[at].second;
}

const Value* Collection::Find(const std::string& key) const {
  size_t at = IndexOf(key);
  return at == std::string::npos ? nullptr : &items_[at].second;
}

bool Collection::HasKey(const std::string& key) const { return IndexOf(key) != std::string::npos; }

// Later items move down one position, and keys are reindexed for their new positions.
void Collection::Remove(int position) {
  if (position < 1 || static_cast<size_t>(position) > items_.size()) RaiseError(kErrSubscript);
  items_.erase(items_.begin() + (position - 1));
  Reindex();
}

void Collection::Remove(const std::string& key) {
  size_t at = IndexOf(key);
  if (at == std::string::npos) RaiseError(kErrInvalidCall);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
  Reindex();
}

int Collection::Count() const { return static_cast<int>(items_.size()); }

// An item added without a key gives nullopt.
std::optional<std::string> Collection::KeyAt(int position) const {
  if (position < 1 || static_cast<size_t>(position) > items_.size()) RaiseError(kErrSubscript);
  return items_[static_cast<size_t>(position - 1)].first;
}

size_t Collection::IndexOf(const std::string& key) const { return FindKey(index_, items_, key); }

void Collection::Reindex() { rovenna::Reindex(index_, items_); }

// ---------------------------------------------------------------- DataRow

namespace {

// The names of a row made without a list of names.
std::shared_ptr<const std::vector<std::string>> NoNames() {
  // The empty list is made once and never destroyed, so rows built late in the process's end still
  // get it.
  static const auto& kNone = NeverDestroyed<const std::shared_ptr<const std::vector<std::string>>>(
      std::make_shared<const std::vector<std::string>>());
  return kNone;
}

}  // namespace

// Without names, Find matches nothing, so every lookup by name fails, while lookups by position
// still work.
DataRow::DataRow(std::shared_ptr<const std::vector<std::string>> names, std::vector<Value> values)
    : names_(names ? std::move(names) : NoNames()), values_(std::move(values)) {}

const Value& DataRow::Item(const std::string& name) const {
  const Value* v = Find(name);
  if (!v) RaiseNoColumn(name);
  return *v;
}

const Value& DataRow::Item(int position) const {
  if (position < 1 || static_cast<size_t>(position) > values_.size()) {
    RaiseError(kErrItemNotFound,
               "Item cannot be found in the collection corresponding to the requested ordinal: " +
                   std::to_string(position));
  }
  return values_[static_cast<size_t>(position - 1)];
}

// Only positions that have both a name and a value are searched. With repeated column names, the
// first one wins.
const Value* DataRow::Find(const std::string& name) const {
  for (size_t i = 0; i < names_->size() && i < values_.size(); ++i) {
    if ((*names_)[i] == name) return &values_[i];
  }
  return nullptr;
}

int DataRow::Count() const { return static_cast<int>(values_.size()); }

// A repeated field name fails with a duplicate-key error, as in Collection::Add.
CollectionRef MakeRecord(std::initializer_list<std::pair<std::string, Value>> fields) {
  auto c = Collection::New();
  for (const auto& [k, v] : fields) c->Add(v, k);
  return c;
}

}  // namespace rovenna
