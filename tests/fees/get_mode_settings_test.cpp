/*
 * Checks GetModeSettings, which builds an eight-entry collection for a mode from 变价表 rows of that
 * mode and of mode "00". Each entry is keyed by the Chinese name that one description letter maps
 * to, in either case. An unconfigured entry stays the integer 0 in table order, while a configured
 * one moves to the end holding the content text. When several rows configure the same entry, the
 * row read last wins.
 */
#include "fees/get_mode_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::TestDatabase;

// This is the key order when no row configures anything, and position comparisons use it.
const std::vector<std::string> kTableOrder = {"选房忽略时间", "开房忽略时间", "关房忽略时间", "基本时间单位",
                                              "进位时间",     "超时允许值",   "首段价格持续", "计算过程输出"};

std::vector<std::string> KeysInOrder(const CollectionRef& settings) {
  std::vector<std::string> keys;
  for (int i = 1; i <= settings->Count(); ++i) keys.push_back(settings->KeyAt(i).value_or("<none>"));
  return keys;
}

class GetModeSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.Bind(); }

  void Setting(const std::string& mode, const std::string& code, const std::string& content) {
    db_.Insert("变价表", {{"模式编号", mode}, {"描述码", code}, {"内容", content}});
  }

  CollectionRef Load(const std::string& mode) {
    CollectionRef settings;
    // This expects status 0 and returns whatever collection the call left in settings.
    EXPECT_EQ(GetModeSettings(mode, settings), 0);
    return settings;
  }

  TestDatabase db_;
};

TEST_F(GetModeSettingsTest, WithoutRowsAllEightEntriesAreTheIntegerZeroInTableOrder) {
  Setting("M2", "f", "1");  // another mode's row does not count
  const CollectionRef settings = Load("M1");
  EXPECT_EQ(KeysInOrder(settings), kTableOrder);
  for (int i = 1; i <= settings->Count(); ++i) {
    EXPECT_EQ(settings->Item(i).kind(), ValueKind::kInt16) << i;
    // Unconfigured entries are kInt16 zeros, not text.
    EXPECT_EQ(settings->Item(i).ToDouble(), 0) << i;
  }
}

TEST_F(GetModeSettingsTest, EachLetterOfEitherCaseConfiguresItsEntry) {
  const std::vector<std::pair<std::string, std::string>> letters = {
      {"s", "选房忽略时间"}, {"O", "开房忽略时间"}, {"c", "关房忽略时间"}, {"B", "基本时间单位"},
      {"i", "进位时间"},     {"E", "超时允许值"},   {"F", "首段价格持续"}, {"z", "计算过程输出"}};
  // Content "v" plus the letter ties each entry to its letter, as "vO" does to 开房忽略时间.
  for (const auto& [code, key] : letters) Setting("M1", code, "v" + code);
  const CollectionRef settings = Load("M1");
  ASSERT_EQ(settings->Count(), 8);
  for (const auto& [code, key] : letters) EXPECT_EQ(settings->Item(key).ToText(), "v" + code) << code;
}

TEST_F(GetModeSettingsTest, ModeZeroZeroAppliesToEveryMode) {
  Setting("00", "f", "1");
  EXPECT_EQ(Load("M1")->Item("首段价格持续").ToText(), "1");
  EXPECT_EQ(Load("M7")->Item("首段价格持续").ToText(), "1");
}

TEST_F(GetModeSettingsTest, CodesThatAreNotOneOfTheLettersAreIgnored) {
  // Extra letters, spaces or a full-width f match no entry, so all eight stay at their defaults.
  for (const std::string code : {"x", "ff", "", " f", "f ", "ｆ"}) Setting("M1", code, "9");
  const CollectionRef settings = Load("M1");
  EXPECT_EQ(KeysInOrder(settings), kTableOrder);
  for (int i = 1; i <= settings->Count(); ++i) EXPECT_EQ(settings->Item(i).kind(), ValueKind::kInt16) << i;
}

TEST_F(GetModeSettingsTest, AConfiguredEntryMovesToTheEndAndTheRowReadLastWins) {
  Setting("00", "f", "1");
  Setting("M1", "F", "0");
  // Both the 00 row and M1's row set 首段价格持续, and M1's "0" comes back last, so the entry now sits
  // at position 8, behind 计算过程输出.
  const CollectionRef settings = Load("M1");
  EXPECT_EQ(settings->Count(), 8);
  EXPECT_EQ(settings->KeyAt(7), "计算过程输出");
  EXPECT_EQ(settings->KeyAt(8), "首段价格持续");
  EXPECT_EQ(settings->Item(7).ToText(), "0");  // by position: the integer 0 of 计算过程输出
  EXPECT_EQ(settings->Item(8).ToText(), "0");  // the mode's own row came back last
  EXPECT_EQ(settings->Item("首段价格持续").kind(), ValueKind::kText);

  // Entries move in the order their rows are read.
  Setting("M1", "s", "5");
  // After M1's s row, 选房忽略时间 moves last, and the six unconfigured entries keep their table order
  // ahead of the two moved ones.
  EXPECT_EQ(KeysInOrder(Load("M1")),
            (std::vector<std::string>{"开房忽略时间", "关房忽略时间", "基本时间单位", "进位时间", "超时允许值",
                                      "计算过程输出", "首段价格持续", "选房忽略时间"}));
}

TEST_F(GetModeSettingsTest, TheCallersCollectionIsReplacedNotRead) {
  CollectionRef settings = Collection::New();
  settings->Add(Value("stale"), "首段价格持续");
  const CollectionRef passed = settings;
  EXPECT_EQ(GetModeSettings("M1", settings), 0);
  // The old collection keeps its one stale entry, because the call assigns a new collection to
  // settings rather than filling the one passed.
  EXPECT_NE(settings, passed);
  EXPECT_EQ(passed->Count(), 1);
  EXPECT_EQ(settings->Count(), 8);
  EXPECT_EQ(settings->Item("首段价格持续").ToDouble(), 0);
}

}  // namespace
}  // namespace rovenna
