// A small venue for the billing-mode tests: modes, their room mappings and
// their slot rows, inserted one line at a time. 2024-05-01 is a Wednesday.
#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"

namespace rovenna::testing {

using Texts = std::vector<std::string>;

inline const std::vector<std::string> kWeekdays = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY",
                                                   "FRIDAY", "SATURDAY", "SUNDAY"};

class ModeVenue {
 public:
  // A mode of a room type, valid daily from `valid_from` to `valid_to`.
  void Mode(const std::string& code, const std::string& room_type, const std::string& valid_from,
            const std::string& valid_to, const std::string& fashion = "0", const std::string& is_default = "0") {
    db.Insert("模式说明表", {{"模式编号", code},
                             {"模式描述", "模式" + code},
                             {"房间类型编号", room_type},
                             {"计算方式", fashion},
                             {"有效开始时间", valid_from},
                             {"有效结束时间", valid_to},
                             {"是否默认使用", is_default}});
  }

  void Map(const std::string& mode, const std::string& room) {
    db.Insert("模式对应表", {{"模式编号", mode}, {"房间编号", room}});
  }

  // A mode that may be used in room R1, as most tests want.
  void MappedMode(const std::string& code, const std::string& room_type, const std::string& valid_from,
                  const std::string& valid_to, const std::string& is_default = "0") {
    Mode(code, room_type, valid_from, valid_to, "0", is_default);
    Map(code, "R1");
  }

  // One slot row; `day` is a date "yyyy-mm-dd" or a weekday name.
  void Slot(const std::string& mode, const std::string& day, const std::string& start, const std::string& end,
            double base_price = 100, double discount = 1, Row extra = {}) {
    Row row = {{"模式编号", mode}, {"日期", day},         {"开始时间", start},
               {"结束时间", end},  {"基价", base_price}, {"折扣", discount}};
    row.insert(row.end(), extra.begin(), extra.end());
    db.Insert("时段价格表", row);
  }

  // The same slot on every weekday.
  void WeekSlot(const std::string& mode, const std::string& start, const std::string& end, double base_price = 100) {
    for (const std::string& day : kWeekdays) Slot(mode, day, start, end, base_price);
  }

  // Replaces every mode, mapping and slot row with the one mode M1 of room
  // type T1, mapped to R1, valid daily from `valid_from` to `valid_to` and
  // with the same slot every weekday: one case of a table.
  void OnlyMode(const std::string& valid_from, const std::string& valid_to, const std::string& slot_start,
                const std::string& slot_end) {
    db.Execute("DELETE FROM 模式说明表");
    db.Execute("DELETE FROM 模式对应表");
    db.Execute("DELETE FROM 时段价格表");
    MappedMode("M1", "T1", valid_from, valid_to);
    WeekSlot("M1", slot_start, slot_end);
  }

  TestDatabase db;
  LanguageScope english{"en"};
};

// The texts of one key over the records of a collection, in order.
inline std::vector<std::string> Column(const CollectionRef& records, const std::string& key) {
  std::vector<std::string> out;
  for (int i = 1; i <= records->Count(); ++i) out.push_back(records->Item(i).Item(key).ToText());
  return out;
}

// TaggedSegments as "mode start-end tag" lines, in order.
inline std::vector<std::string> PieceLines(const CollectionRef& pieces) {
  std::vector<std::string> out;
  for (int i = 1; i <= pieces->Count(); ++i) {
    const Value piece = pieces->Item(i);
    out.push_back(piece.Item("模式编号").ToText() + " " + piece.Item("开始时间").ToText() + "-" +
                  piece.Item("结束时间").ToText() + " " + piece.Item("标识").ToText());
  }
  return out;
}

// The items of a collection as texts, in order.
inline std::vector<std::string> Items(const CollectionRef& items) {
  std::vector<std::string> out;
  for (int i = 1; i <= items->Count(); ++i) out.push_back(items->Item(i).ToText());
  return out;
}

}  // namespace rovenna::testing
