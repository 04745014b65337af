/*
 * Checks ShowMe through the member call, the free function and late binding by name or by dispatch
 * id. Each successful call appends kNames after what the collection already holds and writes the
 * program's folder into the path. A missing collection raises kErrObjectNotSet and leaves the path
 * as it was.
 */
#include "checkout/show_me.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/thread_state.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

const std::vector<std::string> kNames = {
    "房间费应收",   "最低消费",     "赠送",         "零点",           "退换",         "退赠",
    "酒水费应收",   "最低消费内",   "最低消费外",   "补齐消费",       "允许打折酒水", "禁止打折酒水",
    "收服务费酒水", "免服务费酒水", "酒水服务费",   "房间服务费",     "服务费应收",   "房间折扣",
    "房间折扣额",   "房间折后应收", "酒水折扣",     "酒水折扣额",     "酒水折后应收", "应收总额",
    "折后总额",     "员工房费折扣", "员工酒水费折扣", "员工全额折扣", "折让金额",     "其它费用",
    "代收金额",     "预付金额",     "抹零",         "实收总额",       "全额折扣",     "全额折扣额",
    "酒水服务费比例", "房间服务费比例"};

// Reads items from position `from` up to Count inclusive, so positions start at 1, and each item
// must have been added without a key.
std::vector<std::string> Texts(const CollectionRef& items, int from) {
  std::vector<std::string> out;
  for (int i = from; i <= items->Count(); ++i) {
    EXPECT_FALSE(items->KeyAt(i).has_value());
    out.push_back(items->Item(i).ToText());
  }
  return out;
}

std::string ProgramFolder() {
  // Gives the folder of the running executable, found through /proc/self/exe with links resolved,
  // to compare with the path ShowMe writes.
  return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

TEST(ShowMeTest, AppendsTheNamesAfterWhatTheCollectionHolds) {
  // Clears any gateway an earlier test left on this thread, so the last check can show that ShowMe
  // binds none.
  CurrentThread().gateway.reset();
  BusinessLogic logic;  // LocalConnect never set
  CollectionRef out = Collection::New();
  out->Add(Value("host"), "mine");
  std::string path = "before";

  EXPECT_TRUE(logic.ShowMe(out, path).IsEmpty());
  EXPECT_EQ(out->Item(1).ToText(), "host");
  EXPECT_EQ(Texts(out, 2), kNames);
  EXPECT_EQ(path, ProgramFolder());

  EXPECT_TRUE(logic.ShowMe(out, path).IsEmpty());
  std::vector<std::string> twice = kNames;
  twice.insert(twice.end(), kNames.begin(), kNames.end());
  EXPECT_EQ(Texts(out, 2), twice);
  // The first item plus two runs of 38 names gives 1 + 2 × 38 = 77.
  EXPECT_EQ(out->Count(), 77);

  // No binding took place.
  EXPECT_EQ(CurrentThread().gateway, nullptr);
}

TEST(ShowMeTest, WithoutACollectionItFailsAndLeavesThePath) {
  CollectionRef none;
  std::string path = "before";
  try {
    ShowMe(none, path);
    ADD_FAILURE() << "no collection was accepted";
  } catch (const CallError& error) {
    EXPECT_EQ(error.number(), kErrObjectNotSet);
  }
  EXPECT_EQ(path, "before");
}

TEST(ShowMeTest, TheHostCallsItByName) {
  BusinessLogic logic;
  std::vector<Value> args = {Value(Collection::New())};
  // The path comes back as an appended out-argument, so one argument in makes two after the call.
  EXPECT_TRUE(logic.Invoke("ShowMe", args).IsEmpty());
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0].AsCollection()->Count(), 38);
  EXPECT_EQ(args[1].ToText(), ProgramFolder());

  std::vector<Value> nothing;
  try {
    logic.Invoke(4, nothing);
    ADD_FAILURE() << "ShowMe without a collection";
  } catch (const CallError& error) {
    EXPECT_EQ(error.number(), kErrObjectNotSet);
  }
}

}  // namespace
}  // namespace rovenna
