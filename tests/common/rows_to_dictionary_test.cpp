/*
 * Checks that RowsToDictionary turns query rows into dictionary entries keyed "K1", "K2", and so
 * on by row position. Each entry is a dictionary from column name to value, in column order.
 * DictionaryToCollections goes the other way: it refills a values collection re-keyed by position,
 * plus a collection of the old keys. Each test also covers the failures for unset objects,
 * duplicate keys and too few names.
 */
#include "common/rows_to_dictionary.h"

#include <gtest/gtest.h>

#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::ErrorOf;
using testing::TestDatabase;

class RowsToDictionaryTest : public ::testing::Test {
 protected:
  // Three billing rows, all of mode M1 with a room fee of 30.5, inserted in the order C1, C2, C3.
  void SetUp() override {
    for (const char* code : {"C1", "C2", "C3"}) {
      db_.Insert("消费计费明细表", {{"计费单号", code}, {"模式编号", "M1"}, {"房间费应收", 30.5}});
    }
  }

  // The rows and column names of one query, as the callers pass them.
  void Query(const std::string& where) {
    CollectionRef types, spare;
    // ORDER BY 序号 keeps insertion order, so K3 is the C3 row.
    db_.gateway()->QueryRows(Statement{"SELECT 计费单号, 房间费应收, 模式编号 FROM 消费计费明细表 " + where + " ORDER BY 序号", {}},
                             rows_, names_, types, spare);
  }

  TestDatabase db_;
  CollectionRef rows_, names_;
};

TEST_F(RowsToDictionaryTest, KeysRowsByPositionAndColumnsByName) {
  Query("");
  DictionaryRef out = Dictionary::New();
  RowsToDictionary(rows_, names_, out);
  ASSERT_EQ(out->Keys(), (std::vector<std::string>{"K1", "K2", "K3"}));
  const DictionaryRef third = out->Item("K3").AsDictionary();
  EXPECT_EQ(third->Keys(), (std::vector<std::string>{"计费单号", "房间费应收", "模式编号"}));
  EXPECT_EQ(third->Item("计费单号").ToText(), "C3");
  EXPECT_EQ(third->Item("房间费应收").ToText(), "30.5");
  EXPECT_EQ(third->Item("模式编号").ToText(), "M1");
}

// An empty result or a null rows list leaves the existing key alone. An unset target with no rows
// stays null and raises no error.
TEST_F(RowsToDictionaryTest, NoRowsOrAnUnsetListAddNothing) {
  Query("WHERE 计费单号 = 'none'");
  DictionaryRef out = Dictionary::New({{"已有", Value("x")}});
  RowsToDictionary(rows_, names_, out);
  RowsToDictionary(nullptr, names_, out);
  EXPECT_EQ(out->Keys(), (std::vector<std::string>{"已有"}));
  DictionaryRef unset;
  RowsToDictionary(rows_, names_, unset);  // nothing to add: no failure
  EXPECT_EQ(unset, nullptr);
}

// A target that already holds "K2" and a repeated name both raise kErrDuplicateKey. One name for
// three columns raises kErrSubscript. An unset target with rows to add raises kErrObjectNotSet.
TEST_F(RowsToDictionaryTest, BadNamesOrAPresentKeyFailTheCall) {
  Query("");
  DictionaryRef holds_k2 = Dictionary::New({{"K2", Value("x")}});
  EXPECT_EQ(ErrorOf([&] { RowsToDictionary(rows_, names_, holds_k2); }), kErrDuplicateKey);

  CollectionRef twice = Collection::New();
  for (const char* name : {"a", "b", "a"}) twice->Add(Value(name));
  DictionaryRef out = Dictionary::New();
  EXPECT_EQ(ErrorOf([&] { RowsToDictionary(rows_, twice, out); }), kErrDuplicateKey);

  CollectionRef too_few = Collection::New();
  too_few->Add(Value("a"));
  out = Dictionary::New();
  EXPECT_EQ(ErrorOf([&] { RowsToDictionary(rows_, too_few, out); }), kErrSubscript);

  DictionaryRef unset;
  EXPECT_EQ(ErrorOf([&] { RowsToDictionary(rows_, names_, unset); }), kErrObjectNotSet);
}

// After K2 is removed, values are re-keyed K1 and K2 by position, while keys holds the old keys K1
// and K3 as unkeyed items. The "stale" item is cleared first.
TEST(DictionaryToCollections, RenumbersValuesByPositionAndKeepsTheOldKeys) {
  DictionaryRef rows = Dictionary::New();
  for (const char* key : {"K1", "K2", "K3"}) rows->Add(key, Value(Dictionary::New({{"计费单号", Value(key)}})));
  rows->Remove("K2");
  CollectionRef values = Collection::New(), keys = Collection::New();
  values->Add(Value("stale"));
  DictionaryToCollections(rows, values, keys);

  ASSERT_EQ(values->Count(), 2);
  EXPECT_EQ(values->KeyAt(1), "K1");
  EXPECT_EQ(values->KeyAt(2), "K2");
  // The same objects as the dictionary holds, not copies.
  EXPECT_EQ(values->Item("K2").AsDictionary(), rows->Item("K3").AsDictionary());
  ASSERT_EQ(keys->Count(), 2);
  EXPECT_EQ(keys->Item(1).ToText(), "K1");
  EXPECT_EQ(keys->Item(2).ToText(), "K3");
  EXPECT_EQ(keys->KeyAt(1), std::nullopt);
}

// An empty dictionary clears values and creates keys when it was unset; a null dictionary raises
// kErrObjectNotSet.
TEST(DictionaryToCollections, AnEmptyDictionaryGivesTwoNewEmptyCollectionsAndAnUnsetOneFails) {
  CollectionRef values = Collection::New(), keys;
  values->Add(Value("stale"));
  DictionaryToCollections(Dictionary::New(), values, keys);
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(values->Count(), 0);
  EXPECT_EQ(keys->Count(), 0);
  EXPECT_EQ(ErrorOf([&] { DictionaryToCollections(nullptr, values, keys); }), kErrObjectNotSet);
}

}  // namespace
}  // namespace rovenna
