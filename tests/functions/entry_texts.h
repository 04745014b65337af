// Reading result entries in tests: captions and rows as texts, and a mode
// list entry as a host or an earlier provider would have added it.
#pragma once

#include <string>
#include <vector>

#include "functions/result_entry.h"
#include "rovenna/value.h"

namespace rovenna::testing {

inline std::vector<std::string> CaptionsOf(const Value& entry) {
  std::vector<std::string> out;
  const CollectionRef captions = entry.Item("Caption").AsCollection();
  for (int i = 1; i <= captions->Count(); ++i) out.push_back(captions->Item(i).ToText());
  return out;
}

// Each row's values by position, as the result message writes them.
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

// A "模式列表" entry listing `modes` in this order.
inline Value ModeListEntry(const std::vector<std::string>& modes) {
  CollectionRef rows = Collection::New();
  for (const std::string& mode : modes) {
    rows->Add(Value(MakeRecord({{"模式编号", Value(mode)}, {"是否默认使用", Value("0")}})));
  }
  CollectionRef captions = Collection::New();
  captions->Add(Value("模式编号"));
  captions->Add(Value("是否默认使用"));
  return Value(MakeResultEntry(rows, captions));
}

}  // namespace rovenna::testing
