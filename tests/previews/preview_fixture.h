// A venue for the preview tests: charge segments, movements, rooms and modes
// inserted one line at a time, and the rows of an entry read as texts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace rovenna::testing {

using Texts = std::vector<std::string>;

class PreviewVenue {
 public:
  PreviewVenue() { db.Bind(); }

  // A stored charge segment of batch P1, bill B1.
  void Segment(const std::string& room, const std::string& charge_no, const std::string& mode,
               const std::string& start, const std::string& end, Row extra = {}) {
    Row row = {{"批次号", "P1"},       {"买单号", "B1"},     {"房间编号", room},
               {"计费单号", charge_no}, {"发生时间", start},   {"模式编号", mode},
               {"开始时间", start},     {"结束时间", end},     {"是否补时", "1"}};
    for (const auto& field : extra) {
      bool replaced = false;
      for (auto& present : row) {
        if (present.first == field.first) {
          present.second = field.second;
          replaced = true;
        }
      }
      if (!replaced) row.push_back(field);
    }
    db.Insert("消费计费明细表", row);
  }

  void Mode(const std::string& code, const std::string& room_type, const std::string& is_default = "0") {
    db.Insert("模式说明表", {{"模式编号", code}, {"房间类型编号", room_type}, {"是否默认使用", is_default}});
  }

  void Room(const std::string& code, const std::string& type, const std::string& status = "1",
            const std::string& current_bill = "") {
    db.Insert("房间表", {{"房间编号", code},
                         {"房间名称", "房" + code},
                         {"房间类型编号", type},
                         {"房间状态编号", status},
                         {"当前买单号", current_bill}});
  }

  TestDatabase db;
};

// The entry's rows, each as its values by position.
inline std::vector<Texts> EntryRows(const DictionaryRef& condition, const std::string& key) {
  std::vector<Texts> rows;
  const Value rows_value = condition->Item(key).Item("数据");
  for (int i = 1; i <= rows_value.Count(); ++i) {
    const Value row = rows_value.Item(i);
    Texts texts;
    for (int j = 1; j <= row.Count(); ++j) texts.push_back(row.Item(j).ToText());
    rows.push_back(texts);
  }
  return rows;
}

// One field of every row of the entry.
inline Texts EntryColumn(const DictionaryRef& condition, const std::string& key, const std::string& field) {
  Texts texts;
  const Value rows_value = condition->Item(key).Item("数据");
  for (int i = 1; i <= rows_value.Count(); ++i) texts.push_back(rows_value.Item(i).Item(field).ToText());
  return texts;
}

// The same with the texts from position `from` (0-based) on sorted: for rows
// whose order the database chooses.
inline Texts EntryColumnSortedFrom(const DictionaryRef& condition, const std::string& key, const std::string& field,
                                   size_t from) {
  Texts texts = EntryColumn(condition, key, field);
  if (from < texts.size()) std::sort(texts.begin() + static_cast<std::ptrdiff_t>(from), texts.end());
  return texts;
}

inline Texts EntryCaptions(const DictionaryRef& condition, const std::string& key) {
  Texts texts;
  const Value captions = condition->Item(key).Item("Caption");
  for (int i = 1; i <= captions.Count(); ++i) texts.push_back(captions.Item(i).ToText());
  return texts;
}

}  // namespace rovenna::testing
