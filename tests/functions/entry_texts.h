// Reading result entries in tests (CaptionsOf, RowsOf), and a mode list
// entry as a host or an earlier provider would have added it.
#pragma once

#include <string>
#include <vector>

#include "entries/result_entry.h"
#include "functions/provider_entry.h"
#include "rovenna/value.h"

namespace rovenna::testing {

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
