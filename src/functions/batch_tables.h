// The tables that the batch providers read: the live tables of a visit, or
// their history twins, where closed visits are kept with the same columns.
// A provider and its history twin share their code and differ only in the
// set they are given; the names never come from the caller's input.
#pragma once

#include <string>

namespace rovenna {

struct BatchTables {
  const char* charge;    // charge segments
  const char* position;  // room movements
  const char* items;     // consumption items
};

inline constexpr BatchTables kLiveTables{"消费计费明细表", "消费位置明细表", "消费项目明细表"};
inline constexpr BatchTables kHistoryTables{"消费计费明细历史表", "消费位置明细历史表", "消费项目明细历史表"};

}  // namespace rovenna
