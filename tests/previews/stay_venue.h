// A running stay for the preview tests: charge segments, movements, rooms and modes
// inserted one line at a time, and the rows of an entry read as texts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "functions/provider_entry.h"
#include "support/test_support.h"

namespace rovenna::testing {

using Texts = std::vector<std::string>;

class StayVenue {
 public:
  StayVenue() { db.Bind(); }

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

  // A mode in force all day, mapped to room A01, with one slot row dated
  // `day` from `slot_start` to `slot_end` (price 100, minimum 300 unless
  // `slot` says otherwise).
  void PricedMode(const std::string& code, Row mode = {}, Row slot = {}, const std::string& slot_start = "00:00:00",
                  const std::string& slot_end = "23:59:59", const std::string& day = "2024-05-01") {
    Row mode_row = {{"模式编号", code}, {"房间类型编号", "T1"}, {"有效开始时间", "00:00:00"}, {"有效结束时间", "00:00:00"}};
    mode_row.insert(mode_row.end(), mode.begin(), mode.end());
    db.Insert("模式说明表", mode_row);
    db.Insert("模式对应表", {{"模式编号", code}, {"房间编号", "A01"}});
    Slot(code, std::move(slot), slot_start, slot_end, day);
  }

  void Slot(const std::string& code, Row slot, const std::string& slot_start = "00:00:00",
            const std::string& slot_end = "23:59:59", const std::string& day = "2024-05-01") {
    Row slot_row = {{"模式编号", code}, {"日期", day}, {"开始时间", slot_start}, {"结束时间", slot_end}};
    bool priced = false, minimum = false;
    for (const auto& field : slot) {
      priced = priced || field.first == "基价";
      minimum = minimum || field.first == "最低消费金额";
    }
    if (!priced) slot_row.push_back({"基价", 100});
    if (!minimum) slot_row.push_back({"最低消费金额", 300});
    slot_row.insert(slot_row.end(), slot.begin(), slot.end());
    db.Insert("时段价格表", slot_row);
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
  return RowsOf(condition->Item(key));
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
  return CaptionsOf(condition->Item(key));
}

}  // namespace rovenna::testing
