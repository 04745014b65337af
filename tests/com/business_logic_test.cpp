/*
 * Checks how the object is created by ProgID, how its LocalConnect property behaves, and how late
 * binding works. Invoke finds members by name without regard to case, or by dispatch id. It
 * refuses unknown members and wrong argument types with their own error numbers. DescribeMembers
 * lists members by rising dispatch id, and each call binds the current thread's gateway from the
 * calling object's settings.
 */
#include "rovenna/business_logic.h"

#include <gtest/gtest.h>

#include "common/thread_state.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

TEST(BusinessLogic, IsCreatedByItsProgIdAndHoldsTheHostsDictionary) {
  auto object = CreateObject("Rovenna.BusinessLogic");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->LocalConnect(), nullptr);

  auto settings = Dictionary::New({{"连接类型", Value("1")}});
  std::vector<Value> args = {Value(settings)};
  object->Invoke("LocalConnect", args);
  EXPECT_EQ(object->LocalConnect(), settings);  // the same object, not a copy
  std::vector<Value> none;
  // The name is matched without regard to case, and with no arguments the property is read rather
  // than set.
  EXPECT_EQ(object->Invoke("localconnect", none).AsDictionary(), settings);
  settings->Add("LinkDataName", Value("venue"));
  // The object keeps the host's dictionary itself, so an entry added afterwards shows through it:
  // 1 + 1 = 2.
  EXPECT_EQ(object->LocalConnect()->Count(), 2);

  EXPECT_EQ(testing::ErrorOf([] { CreateObject("Rovenna.Other"); }), kErrCannotCreateObject);
}

TEST(BusinessLogic, LateBindingRefusesUnknownMembersAndBadArguments) {
  BusinessLogic object;
  std::vector<Value> args;
  EXPECT_EQ(testing::ErrorOf([&] { object.Invoke("NoSuchMethod", args); }), kErrUnknownMember);
  // A dispatch id no member has is named.
  EXPECT_EQ(testing::ErrorTextOf([&] { object.Invoke(999, args); }),
            "438: Object doesn't support this property or method: no member has the dispatch id 999");
  std::vector<Value> not_a_dictionary = {Value("text")};
  EXPECT_EQ(testing::ErrorOf([&] { object.Invoke("LocalConnect", not_a_dictionary); }), kErrTypeMismatch);
}

TEST(BusinessLogic, MembersFollowTheInterfaceOrder) {
  int previous = 0;
  for (const auto& m : DescribeMembers()) {
    EXPECT_GT(m.dispatch_id, previous) << m.name;
    EXPECT_LE(m.dispatch_id, 16) << m.name;
    previous = m.dispatch_id;
  }
  auto members = DescribeMembers();
  ASSERT_GE(members.size(), 2u);
  EXPECT_EQ(members[members.size() - 2].name, "LocalConnect");
  EXPECT_EQ(members.back().dispatch_id, 16);
}

TEST(BusinessLogic, EveryCallBindsTheThreadsGatewayFromTheCallingObject) {
  testing::TestDatabase venue_a, venue_b;
  BusinessLogic a, b;
  a.SetLocalConnect(venue_a.LocalConnect());
  b.SetLocalConnect(venue_b.LocalConnect());
  // The order is a, then b, then a again, so the binding must switch back on each call rather than
  // keep the first object's gateway.
  for (BusinessLogic* object : {&a, &b, &a}) {
    CollectionRef modes = Collection::New();
    EXPECT_EQ(object->GetRunModeOn("2026-12-14 20:00:00", modes), 0);
    EXPECT_EQ(CurrentThread().gateway, object == &a ? venue_a.gateway() : venue_b.gateway());
  }
  // Leaves no gateway bound on this thread for later tests.
  CurrentThread().gateway.reset();
}

}  // namespace
}  // namespace rovenna
