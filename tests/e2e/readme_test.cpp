// The README shows what the command prints: its sample of a member's
// reference is `rovenna members` itself. And the keys the reference lists
// for the records a method hands back are the keys those records hold.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "e2e/visits.h"
#include "rovenna/business_logic.h"
#include "support/cli_runner.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using Json = nlohmann::ordered_json;

TEST(Readme, TheMemberReferenceItShowsIsTheCommandsOwn) {
  const std::string readme = testing::FileBytes(testing::SourcePath("README.md"));
  const std::string opening = "```text\n$ rovenna members ForMatCharge\n";
  const size_t start = readme.find(opening);
  ASSERT_NE(start, std::string::npos);
  const size_t end = readme.find("```\n", start + opening.size());
  ASSERT_NE(end, std::string::npos);
  const auto r = testing::RunCli({"members", "ForMatCharge"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(readme.substr(start + opening.size(), end - start - opening.size()), r.out);
}

// The keys the reference gives for an item of the small bill: SmallBillNew's
// "房间消费列表" is "... holding K1, K2, ..., Kn (...".
std::set<std::string> ListedSmallBillItemKeys() {
  std::set<std::string> keys;
  for (const MemberDescription& member : DescribeMembers()) {
    if (member.name != "SmallBillNew") continue;
    for (const ParameterDescription& parameter : member.details) {
      for (const KeyDescription& written : parameter.writes) {
        if (written.key != "房间消费列表") continue;
        const std::string opening = "holding ";
        const size_t start = written.meaning.find(opening);
        if (start == std::string::npos) return keys;
        const std::string list =
            written.meaning.substr(start + opening.size(), written.meaning.find(" (", start) - start - opening.size());
        for (size_t at = 0; at <= list.size();) {
          const size_t comma = list.find(", ", at);
          keys.insert(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
          if (comma == std::string::npos) break;
          at = comma + 2;
        }
      }
    }
  }
  return keys;
}

// Every kind of item: minutes priced (the demo's bill), a package, and the
// paid and free pieces of time type 3 (visit V2).
TEST(Readme, EveryItemOfASmallBillHoldsTheKeysTheReferenceLists) {
  const std::set<std::string> listed = ListedSmallBillItemKeys();
  ASSERT_EQ(listed.size(), 7u);
  testing::TempDir dir;
  const std::string db = dir.File("demo.db");
  ASSERT_EQ(DemoVenueWithVisit(db), "");
  int items = 0;
  for (const char* visit : {R"([{"批次号":"P20261214001","结束时间":"2026-12-14 20:00:00"},{}])",
                            R"([{"批次号":"V2","结束时间":"2026-12-14 16:10:00"},{}])"}) {
    SCOPED_TRACE(visit);
    const auto r = testing::RunCli({"call", db, "SmallBillNew", visit, "--now", "2026-12-14 20:00:00"});
    ASSERT_EQ(r.exit_code, 0) << r.err << r.out;
    const Json out = Json::parse(r.out);
    ASSERT_EQ(out["result"], 0) << r.out;
    for (const Json& item : out["args"][1]["房间消费列表"]) {
      std::set<std::string> keys;
      for (const auto& [key, value] : item.items()) keys.insert(key);
      EXPECT_EQ(keys, listed) << item.dump();
      ++items;
    }
  }
  EXPECT_EQ(items, 6);
}

}  // namespace
}  // namespace rovenna
