// The reference of the members (`rovenna members`) against what the methods
// do: the keys a call reads from a dictionary are the keys it adds to it, so
// a call with empty dictionaries on the demo venue shows exactly what it
// reads. And the errors of late binding name the member and the argument.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/embedded_sql.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::FixedClock;
using testing::TestDatabase;

std::set<std::string> KeySet(const std::vector<KeyDescription>& keys) {
  std::set<std::string> set;
  for (const KeyDescription& k : keys) set.insert(k.key);
  return set;
}

std::set<std::string> KeysOf(const Value& value) {
  std::set<std::string> keys;
  if (value.IsDictionary()) {
    for (const std::string& key : value.AsDictionary()->Keys()) keys.insert(key);
  } else if (value.IsCollection()) {
    const CollectionRef fields = value.AsCollection();
    for (int i = 1; i <= fields->Count(); ++i) {
      if (auto key = fields->KeyAt(i)) keys.insert(*key);
    }
  }
  return keys;
}

std::string Listed(const std::set<std::string>& keys) {
  std::string out;
  for (const std::string& key : keys) out += " " + key;
  return out;
}

// The arguments of a call with nothing in them: empty dictionaries and
// collections, empty texts, omitted integers. GetRunModeOn is asked about the
// demo's evening, so that it appends records. AccountRoom refuses an empty
// period before it reads its mode, so it gets the least it prices: the two
// moments (keys the reference lists, so the comparison still holds).
std::vector<Value> EmptyArguments(const MemberDescription& m) {
  std::vector<Value> args;
  for (const ParameterDescription& p : m.details) {
    if (p.type == "dictionary") {
      DictionaryRef dictionary = Dictionary::New();
      if (m.name == "AccountRoom") {
        dictionary->Add("开始时间", Value("2026-12-14 18:00:00"));
        dictionary->Add("结束时间", Value("2026-12-14 20:00:00"));
      }
      args.push_back(Value(dictionary));
    } else if (p.type == "collection") {
      args.push_back(Value(Collection::New()));
    } else if (p.type == "text") {
      args.push_back(Value(p.name == "NowTime" ? "2026-12-14 20:00:00" : ""));
    } else {
      args.push_back(Value());
    }
  }
  return args;
}

// An object bound to the demo venue at the demo's evening.
class MemberReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(db_.gateway()->ExecuteScript(kDemoSql), 0);
    logic_.SetLocalConnect(db_.LocalConnect());
  }

  FixedClock clock_{"2026-12-14 20:00:00"};
  TestDatabase db_;
  BusinessLogic logic_;
};

TEST_F(MemberReferenceTest, EveryDictionaryIsReadForExactlyTheKeysTheReferenceLists) {
  int dictionaries = 0;
  for (const MemberDescription& m : DescribeMembers()) {
    if (m.name == "LocalConnect") continue;  // read by every binding, not by a call of its own
    SCOPED_TRACE(m.name);
    std::vector<Value> args = EmptyArguments(m);
    bool succeeded = true;
    try {
      const Value result = logic_.Invoke(m.name, args);
      succeeded = !(result.IsNumber() && result.number() == -1);
    } catch (const CallError& e) {
      succeeded = false;  // the keys read before the failure are still added
    }
    for (size_t i = 0; i < m.details.size(); ++i) {
      const ParameterDescription& p = m.details[i];
      SCOPED_TRACE(p.name);
      const std::set<std::string> reads = KeySet(p.reads);
      std::set<std::string> listed = reads;
      for (const std::string& key : KeySet(p.writes)) listed.insert(key);
      if (p.type == "dictionary") {
        ++dictionaries;
        const std::set<std::string> found = KeysOf(args[i]);
        if (!p.by_reference) {
          EXPECT_EQ(found, reads) << "read:" << Listed(found) << "; listed:" << Listed(reads);
        } else if (succeeded) {
          EXPECT_EQ(found, listed) << "holds:" << Listed(found) << "; listed:" << Listed(listed);
        } else {
          EXPECT_TRUE(std::includes(listed.begin(), listed.end(), found.begin(), found.end())) << Listed(found);
        }
      } else if (p.type == "collection" && !p.writes.empty()) {
        // Every record the call put in holds the keys listed.
        const CollectionRef items = args[i].AsCollection();
        ASSERT_GT(items->Count(), 0);
        for (int k = 1; k <= items->Count(); ++k) {
          EXPECT_EQ(KeysOf(items->Item(k)), listed) << "item " << k;
        }
      }
    }
  }
  EXPECT_EQ(dictionaries, 15);  // every dictionary parameter of the fourteen methods was looked at
}

TEST(MemberReference, EveryMemberAndParameterIsDescribed) {
  const auto members = DescribeMembers();
  ASSERT_EQ(members.size(), 16u);
  for (const MemberDescription& m : members) {
    SCOPED_TRACE(m.name);
    EXPECT_FALSE(m.purpose.empty());
    EXPECT_FALSE(m.result.empty());
    EXPECT_EQ(m.parameters.size(), m.details.size());
    for (const ParameterDescription& p : m.details) {
      EXPECT_FALSE(p.meaning.empty()) << p.name;
      // A dictionary the host passes in is read for some key.
      if (p.type == "dictionary" && !p.by_reference) EXPECT_FALSE(p.reads.empty()) << p.name;
      for (const KeyDescription& k : p.reads) EXPECT_FALSE(k.meaning.empty()) << p.name << " " << k.key;
      for (const KeyDescription& k : p.writes) EXPECT_FALSE(k.meaning.empty()) << p.name << " " << k.key;
    }
  }
}

struct ArgumentErrorCase {
  const char* what;
  std::string member;
  std::vector<Value> args;
  int32_t number;
  std::string description;
};

TEST_F(MemberReferenceTest, ArgumentErrorsKeepTheirNumberAndNameMethodArgumentAndNeed) {
  const ArgumentErrorCase cases[] = {
      {"no argument", "ForMatCharge", {}, kErrArgumentNotOptional,
       "Argument not optional: ForMatCharge argument 1 \"InDate\" is missing: it needs a dictionary"},
      {"one too many", "ForMatCharge", {Value(Dictionary::New()), Value(1), Value(2)}, kErrWrongArgumentCount,
       "Wrong number of arguments or invalid property assignment: ForMatCharge takes 1 argument (InDate), not 3"},
      {"past the optional ones", "ShowMe", {Value(), Value(), Value()}, kErrWrongArgumentCount,
       "Wrong number of arguments or invalid property assignment: ShowMe takes 0 to 2 arguments (MyOut, MyPath), "
       "not 3"},
      {"no collection for the names", "ShowMe", {}, kErrObjectNotSet,
       "Object variable or With block variable not set: ShowMe argument 1 \"MyOut\" needs a collection for the "
       "figure names"},
      {"no condition", "ChamberLain", {Value(""), Value(""), Value("")}, kErrObjectNotSet,
       "Object variable or With block variable not set: ChamberLain argument 4 \"Condition\" needs a dictionary: "
       "\"功能名称\" names the list to run"},
      {"a text for a collection", "GetRunModeOn", {Value("2026-12-14 20:00:00"), Value("")}, kErrTypeMismatch,
       "Type mismatch: GetRunModeOn argument 2 \"RunModeInfo\" = \"\" needs a collection"},
      {"nothing for a dictionary", "SmallReckon", {Value(), Value(Dictionary::New())}, kErrTypeMismatch,
       "Type mismatch: SmallReckon argument 1 \"InDic\" needs a dictionary, not an empty value"},
      {"a 16-bit argument past its range", "RoomReckoning",
       {Value(""), Value(""), Value(""), Value(Dictionary::New()), Value(Dictionary::New()), Value(40000)},
       kErrOverflow,
       "Overflow: RoomReckoning argument 6 \"ReckoningType\" = \"40000\" needs a 16-bit integer (-32768 to 32767)"},
  };
  for (const ArgumentErrorCase& c : cases) {
    std::vector<Value> args = c.args;
    EXPECT_EQ(testing::ErrorTextOf([&] { logic_.Invoke(c.member, args); }),
              std::to_string(c.number) + ": " + c.description)
        << c.what;
  }
}

}  // namespace
}  // namespace rovenna
