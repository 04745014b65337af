/*
 * Tests SumColumn, which adds up one column of numbers across a collection of records. A row is
 * kept or dropped by whether its filter-column text occurs inside a list text, under the mode "In"
 * or "NoIn"; any other mode, or an empty filter column, sums every row. Every row's value must be
 * numeric even when the row is filtered out, and a missing column or an unset collection raises an
 * error.
 */
#include "common/sum_column.h"

#include <gtest/gtest.h>

#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::ErrorOf;

// Builds records with an amount under 金额 and a kind under 类型; the amount values can be text or
// numbers.
CollectionRef Rows(std::initializer_list<std::pair<Value, Value>> amounts_and_kinds) {
  CollectionRef rows = Collection::New();
  for (const auto& [amount, kind] : amounts_and_kinds) {
    rows->Add(Value(MakeRecord({{"金额", amount}, {"类型", kind}})));
  }
  return rows;
}

TEST(SumColumn, FiltersBySubstringOfTheList) {
  // Filter values "1", "10", "" and "0" against the list "1": "10" does not
  // occur in "1", the empty text occurs in every text.
  CollectionRef rows = Rows({{"1", "1"}, {"2", "10"}, {"4", ""}, {"8.5", "0"}});
  struct Case {
    const char* filter_column;
    const char* mode;
    double want;
  };
  // With list "1", "In" keeps the kinds "1" and "" (1+4=5), and "NoIn" keeps "10" and "0"
  // (2+8.5=10.5). Lowercase "in", an empty mode or an empty filter column sums all rows: 15.5.
  const Case cases[] = {
      {"类型", "In", 5},       {"类型", "NoIn", 10.5}, {"类型", "in", 15.5}, {"类型", "", 15.5},
      {"", "In", 15.5},        {"", "NoIn", 15.5},
  };
  for (const Case& c : cases) {
    std::string mode = c.mode;
    EXPECT_DOUBLE_EQ(SumColumn(rows, "金额", c.filter_column, "1", mode), c.want) << c.filter_column << "/" << c.mode;
    // The mode is passed by reference, yet it comes back unchanged.
    EXPECT_EQ(mode, c.mode);
  }
}

TEST(SumColumn, NoRowsSumToZero) {
  CollectionRef rows = Collection::New();
  std::string mode = "In";
  EXPECT_EQ(SumColumn(rows, "金额", "类型", "1", mode), 0);
}

TEST(SumColumn, EveryRowsValueMustBeANumberEvenWhenFilteredOut) {
  std::string mode = "In";
  // The empty amount sits on kind "9", which "In" drops, and the call still fails with a type
  // mismatch.
  CollectionRef dropped_but_empty = Rows({{"5", "1"}, {"", "9"}});
  EXPECT_EQ(ErrorOf([&] { SumColumn(dropped_but_empty, "金额", "类型", "1", mode); }), kErrTypeMismatch);
  CollectionRef text = Rows({{"5元", "1"}});
  EXPECT_EQ(ErrorOf([&] { SumColumn(text, "金额", "", "", mode); }), kErrTypeMismatch);
  // Numeric values of different kinds, a double and an int16_t, add up directly.
  CollectionRef numbers = Rows({{Value(2.5), "1"}, {Value(int16_t{3}), "1"}});
  EXPECT_DOUBLE_EQ(SumColumn(numbers, "金额", "类型", "1", mode), 5.5);
}

TEST(SumColumn, AMissingColumnOrAnUnsetListFails) {
  std::string mode = "In";
  CollectionRef rows = Rows({{"5", "1"}});
  EXPECT_NE(ErrorOf([&] { SumColumn(rows, "数量", "", "", mode); }), 0);
  EXPECT_NE(ErrorOf([&] { SumColumn(rows, "金额", "标志", "1", mode); }), 0);
  CollectionRef unset;
  EXPECT_EQ(ErrorOf([&] { SumColumn(unset, "金额", "", "", mode); }), kErrObjectNotSet);
}

}  // namespace
}  // namespace rovenna
