/*
 * Checks the variant Value, and the Dictionary and Collection it can hold, against the conversion
 * and lookup rules of the automation layer. Tests build values, read them back as text, numbers or
 * items, and check failures through ErrorOf, which gives the error number a call raised.
 * Containers are shared by reference, so a change made through a Value shows in the object it
 * wraps.
 */
#include "rovenna/value.h"

#include <gtest/gtest.h>

#include <string>

#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::ErrorOf;

TEST(Value, ConvertsLikeTheAutomationLayer) {
  // An empty Value reads as empty text and 0, and true reads as "True" and -1. An empty string is
  // text, not Empty, so it fails to convert to a number.
  EXPECT_EQ(Value().ToText(), "");
  EXPECT_DOUBLE_EQ(Value().ToDouble(), 0);
  EXPECT_EQ(Value(30.0).ToText(), "30");
  EXPECT_EQ(Value(1.0 / 3).ToText(), "0.333333333333333");
  EXPECT_EQ(Value(int16_t{-7}).ToText(), "-7");
  EXPECT_EQ(Value(true).ToText(), "True");
  EXPECT_DOUBLE_EQ(Value(true).ToDouble(), -1);
  EXPECT_DOUBLE_EQ(Value("300¥").LeadingNumber(), 300);
  // 12.5 rounds half to even into 16 bits, giving 12.
  EXPECT_EQ(Value("12.5").ToInt16(), 12);
  EXPECT_EQ(ErrorOf([] { Value("").ToDouble(); }), kErrTypeMismatch);
  EXPECT_EQ(ErrorOf([] { Value("40000").ToInt16(); }), kErrOverflow);
  EXPECT_EQ(ErrorOf([] { Value(Dictionary::New()).ToText(); }), kErrTypeMismatch);
  EXPECT_EQ(ErrorOf([] { Value("x").AsDictionary(); }), kErrTypeMismatch);
  EXPECT_TRUE(Value(DictionaryRef()).IsNothing());
  EXPECT_EQ(Value::Nothing().AsDictionary(), nullptr);
  EXPECT_FALSE(Value("").IsEmpty());
}

TEST(Dictionary, KeepsInsertionOrderAndTheAutomationRules) {
  auto d = Dictionary::New();
  d->Add("b", Value(1));
  d->Add("a", Value(2));
  // Adding a present key fails with kErrDuplicateKey, and removing an absent one fails with
  // kErrElementNotFound.
  EXPECT_EQ(ErrorOf([&] { d->Add("a", Value(3)); }), kErrDuplicateKey);
  EXPECT_FALSE(d->Exists("c"));
  EXPECT_EQ(d->Count(), 2);  // Exists adds nothing
  // A key read this way goes to the end of the order, as Keys shows below.
  EXPECT_TRUE(d->Item("c").IsEmpty());
  EXPECT_EQ(d->Count(), 3);  // reading an absent key adds it
  EXPECT_EQ(d->Keys(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_FALSE(d->Exists("A"));  // exact comparison
  d->Remove("b");
  EXPECT_EQ(d->Keys(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(d->Item("a").ToText(), "2");
  EXPECT_EQ(ErrorOf([&] { d->Remove("zz"); }), kErrElementNotFound);
}

TEST(Collection, IsOneBasedWithOptionalKeys) {
  auto c = Collection::New();
  c->Add(Value("first"));
  c->Add(Value("second"), "K2");
  c->Add(Value("third"), "K3");
  EXPECT_EQ(c->Count(), 3);
  EXPECT_EQ(c->Item(1).ToText(), "first");
  EXPECT_EQ(c->Item("K3").ToText(), "third");
  // Positions run from 1 to Count. Key lookup is case-sensitive, and a missing key fails with
  // kErrInvalidCall rather than a subscript error. Removing "K2" moves "third" from position 3 to
  // 2, while its key still finds it.
  EXPECT_EQ(ErrorOf([&] { c->Item(0); }), kErrSubscript);
  EXPECT_EQ(ErrorOf([&] { c->Item(4); }), kErrSubscript);
  EXPECT_EQ(ErrorOf([&] { c->Item("k3"); }), kErrInvalidCall);
  EXPECT_EQ(ErrorOf([&] { c->Add(Value(), "K2"); }), kErrDuplicateKey);
  c->Remove("K2");
  EXPECT_EQ(c->Item(2).ToText(), "third");
  EXPECT_EQ(c->Item("K3").ToText(), "third");
  // The first item was added without a key, so it has none to report.
  EXPECT_FALSE(c->KeyAt(1).has_value());
}

// Short keyed lists find keys in order, long ones by an index: every key is
// found, every duplicate refused, at every length and after removals across
// the change.
TEST(Collection, FindsEveryKeyAtAnyLengthAndAfterRemovals) {
  // The lengths sit on both sides of the change from in-order search to an index. Every third
  // number also adds an unkeyed item, so positions and key numbers differ. The dictionary runs
  // alongside as a second check.
  for (int length : {1, 15, 16, 17, 18, 40}) {
    auto c = Collection::New();
    auto d = Dictionary::New();
    for (int i = 1; i <= length; ++i) {
      if (i % 3 == 0) c->Add(Value(i));  // some items carry no key
      c->Add(Value(i), "k" + std::to_string(i));
      d->Add("k" + std::to_string(i), Value(i));
    }
    for (int i = 1; i <= length; ++i) {
      const std::string key = "k" + std::to_string(i);
      EXPECT_EQ(c->Item(key).ToText(), std::to_string(i)) << length;
      EXPECT_EQ(d->Item(key).ToText(), std::to_string(i)) << length;
      EXPECT_EQ(ErrorOf([&] { c->Add(Value(), key); }), kErrDuplicateKey) << length;
      EXPECT_EQ(ErrorOf([&] { d->Add(key, Value()); }), kErrDuplicateKey) << length;
    }
    EXPECT_FALSE(c->HasKey("k0"));
    EXPECT_FALSE(d->Exists("k0"));
    // Removing from the front moves every later position.
    while (d->Count() > 1) {
      const std::string first = d->Keys().front();
      d->Remove(first);
      c->Remove(first);
      const std::string last = "k" + std::to_string(length);
      EXPECT_EQ(d->Item(last).ToText(), std::to_string(length)) << length;
      EXPECT_EQ(c->Item(last).ToText(), std::to_string(length)) << length;
      EXPECT_FALSE(c->HasKey(first));
      EXPECT_FALSE(d->Exists(first));
    }
  }
}

TEST(Value, AWholeNumberIsSixteenBitWhereItFitsAndADoubleBeyond) {
  struct Case {
    const char* what;
    Value value;
    ValueKind kind;
    double number;
  };
  // An integer of any type becomes kInt16 when it lies in -32768..32767 and kDouble otherwise,
  // whatever its width or signedness: int64_t 5 is 16-bit, while unsigned 65535 is a double.
  const Case cases[] = {
      {"int", Value(1), ValueKind::kInt16, 1},
      {"the lowest 16-bit", Value(-32768), ValueKind::kInt16, -32768},
      {"the highest 16-bit", Value(32767), ValueKind::kInt16, 32767},
      {"one past it", Value(32768), ValueKind::kDouble, 32768},
      {"an int past the range", Value(40000), ValueKind::kDouble, 40000},
      {"below the range", Value(-40000L), ValueKind::kDouble, -40000},
      {"int16_t", Value(int16_t{-7}), ValueKind::kInt16, -7},
      {"int64_t", Value(int64_t{5}), ValueKind::kInt16, 5},
      {"a large int64_t", Value(int64_t{1} << 40), ValueKind::kDouble, 1099511627776.0},
      {"uint8_t", Value(uint8_t{200}), ValueKind::kInt16, 200},
      {"size_t", Value(size_t{70000}), ValueKind::kDouble, 70000},
      {"unsigned past int16", Value(65535u), ValueKind::kDouble, 65535},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.kind(), c.kind) << c.what;
    EXPECT_DOUBLE_EQ(c.value.number(), c.number) << c.what;
  }
  static_assert(!std::is_constructible_v<Value, char32_t>, "a character is no number");
}

TEST(Value, LateBoundItemReachesDictionariesRecordsAndRows) {
  // Item and Count work late-bound through the Value: a record answers by field name or by 1-based
  // position in the order it was made.
  auto record = MakeRecord({{"开始时间", Value("2024-05-01 10:00:00")}, {"房费", Value(12.5)}});
  Value v(record);
  EXPECT_EQ(v.Item("房费").ToText(), "12.5");
  EXPECT_EQ(v.Item(1).ToText(), "2024-05-01 10:00:00");
  EXPECT_EQ(v.Count(), 2);

  auto names = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"a", "b"});
  Value row(std::make_shared<DataRow>(names, std::vector<Value>{Value("1"), Value("")}));
  EXPECT_EQ(row.Item("b").ToText(), "");
  EXPECT_EQ(row.Item(1).ToText(), "1");
  // A data row answers through its shared column names; an unknown name fails with 3265.
  EXPECT_EQ(ErrorOf([&] { row.Item("c"); }), 3265);

  auto dict = Dictionary::New();
  // Reading through a Value that wraps the dictionary adds the key to the dictionary itself.
  Value(dict).Item("x");
  EXPECT_TRUE(dict->Exists("x"));
}

}  // namespace
}  // namespace rovenna
