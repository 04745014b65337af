// A small venue for the preview tests: one room R1 of type T1 whose mode M1
// is valid all day, a Wednesday slot of it from 10:00 to 23:00 (2024-05-01 is
// a Wednesday), and helpers that run a function code's provider and read the
// entry it added.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "functions/function_codes.h"
#include "functions/provider_entry.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna::testing {

using Texts = std::vector<std::string>;
using TextRows = std::vector<Texts>;

class PreviewVenue {
 public:
  PreviewVenue() {
    db.Bind();
    db.Insert("房间类型表", {{"房间类型编号", "T1"}, {"房间类型名称", "小包"}});
    db.Insert("房间表", {{"房间编号", "R1"}, {"房间名称", "一号"}, {"房间类型编号", "T1"}, {"房间状态编号", "1"}});
  }

  // Mode `code` of room type T1, valid all day, usable in R1.
  void Mode(const std::string& code, const Row& fields = {}) {
    Row row{{"模式编号", code}, {"房间类型编号", "T1"}, {"有效开始时间", "00:00:00"}, {"有效结束时间", "24:00:00"}};
    db.Insert("模式说明表", With(row, fields));
    db.Insert("模式对应表", {{"模式编号", code}, {"房间编号", "R1"}});
  }

  // The Wednesday slot of `mode` from 10:00 to 23:00: 基价 100 at 折扣 0.8
  // (时段价格 80), minimum 300.
  void Slot(const std::string& mode, const Row& fields = {}) {
    Row row{{"模式编号", mode},     {"日期", "WEDNESDAY"}, {"开始时间", "10:00:00"}, {"结束时间", "23:00:00"},
            {"基价", 100},          {"折扣", 0.8},         {"最低消费金额", 300}};
    db.Insert("时段价格表", With(row, fields));
  }

  // `row` with `fields` in place of its own values or after them.
  static Row With(Row row, const Row& fields) {
    for (const auto& field : fields) {
      auto it = std::find_if(row.begin(), row.end(), [&](const auto& own) { return own.first == field.first; });
      if (it != row.end()) {
        it->second = field.second;
      } else {
        row.push_back(field);
      }
    }
    return row;
  }

  // Runs the provider of `code` on `condition`; the number of the error it
  // fails with, 0 when it returns.
  static int32_t RunCode(const std::string& code, DictionaryRef& condition) {
    const FunctionCodeEntry* entry = FindFunctionCode(code);
    if (entry == nullptr || entry->provider == nullptr) return -1;
    return ErrorOf([&] { entry->provider(condition); });
  }

  static CollectionRef Entry(const DictionaryRef& condition, const std::string& key) {
    const Value* value = condition->Find(key);
    return value ? value->AsCollection() : nullptr;
  }

  // The captions of an entry.
  static Texts Captions(const DictionaryRef& condition, const std::string& key) {
    return CaptionsOf(Value(Entry(condition, key)));
  }

  // The rows of an entry, each as its values' texts by position.
  static TextRows Rows(const DictionaryRef& condition, const std::string& key) {
    return RowsOf(Value(Entry(condition, key)));
  }

  // The keys of the dictionary, in order.
  static Texts Keys(const DictionaryRef& condition) { return condition->Keys(); }

  TestDatabase db;
};

}  // namespace rovenna::testing
