// Reading the entries that the data providers add, as texts, for the tests
// of the providers and of the previews.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rovenna/value.h"

namespace rovenna::testing {

// The captions of a result entry, as texts.
inline std::vector<std::string> CaptionsOf(const Value& entry) {
  std::vector<std::string> out;
  const CollectionRef captions = entry.Item("Caption").AsCollection();
  for (int i = 1; i <= captions->Count(); ++i) out.push_back(captions->Item(i).ToText());
  return out;
}

// Each row of a result entry, its values' texts by position, as the result
// message writes them.
inline std::vector<std::vector<std::string>> RowsOf(const Value& entry) {
  std::vector<std::vector<std::string>> out;
  const CollectionRef rows = entry.Item("数据").AsCollection();
  for (int i = 1; i <= rows->Count(); ++i) {
    const Value& row = rows->Item(i);
    std::vector<std::string> values;
    for (int j = 1; j <= row.Count(); ++j) values.push_back(row.Item(j).ToText());
    out.push_back(values);
  }
  return out;
}

struct EntryTexts {
  std::vector<std::string> captions;
  std::vector<std::vector<std::string>> rows;  // each row's values by position

  // The values under `caption`, one per row.
  std::vector<std::string> Column(const std::string& caption) const {
    std::vector<std::string> values;
    size_t at = 0;
    while (at < captions.size() && captions[at] != caption) ++at;
    EXPECT_LT(at, captions.size()) << "no caption " << caption;
    for (const auto& row : rows) values.push_back(at < row.size() ? row[at] : "<none>");
    return values;
  }
};

// The result entry under `key`, checked for its shape: "维数" "2", "数据"
// and "Caption", in this order. A missing key gives an empty EntryTexts and a
// test failure.
inline EntryTexts EntryOf(const DictionaryRef& condition, const std::string& key) {
  EntryTexts texts;
  const Value* found = condition->Find(key);
  if (!found || !found->IsCollection()) {
    ADD_FAILURE() << "no entry under " << key;
    return texts;
  }
  const CollectionRef entry = found->AsCollection();
  EXPECT_EQ(entry->Count(), 3);
  EXPECT_EQ(entry->KeyAt(1).value_or(""), "维数");
  EXPECT_EQ(entry->KeyAt(2).value_or(""), "数据");
  EXPECT_EQ(entry->KeyAt(3).value_or(""), "Caption");
  EXPECT_EQ(entry->Item("维数").ToText(), "2");
  texts.captions = CaptionsOf(Value(entry));
  texts.rows = RowsOf(Value(entry));
  return texts;
}

// The keys of the dictionary in insertion order.
inline std::vector<std::string> KeysOf(const DictionaryRef& condition) { return condition->Keys(); }

// A condition dictionary holding `inputs` in this order.
inline DictionaryRef ConditionOf(const std::vector<std::pair<std::string, std::string>>& inputs) {
  DictionaryRef condition = Dictionary::New();
  for (const auto& [key, value] : inputs) condition->Add(key, Value(value));
  return condition;
}

}  // namespace rovenna::testing
