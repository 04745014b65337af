// Reads remembered for one call: one statement per distinct read, nothing
// kept past a write or past the call; the thread's call state and gateway
// ending with the thread.
#include "platform/call_scope.h"
#include "platform/row_queries.h"
#include "platform/worked_out_once.h"
#include "rovenna/gateway.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/call_memo.h"
#include "platform/sqlite_gateway.h"
#include "platform/thread_owner.h"
#include "rovenna/error.h"
#include "support/recording_gateway.h"

namespace rovenna {
namespace {

// Each test gets its own in-memory database with one row, k '1' and a 'before'; Sent reports how
// many statements the gateway has sent to the engine, so a test counts real reads by taking the
// difference.
class CallReadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(gateway_.OpenMemory(), 0);
    ASSERT_EQ(gateway_.ExecuteScript("CREATE TABLE t (k TEXT, a TEXT); INSERT INTO t VALUES ('1', 'before');"), 0);
  }

  // The value starts as 'unset' because a read that finds no row leaves it untouched, so a missing
  // row can be told apart from a found one.
  std::string ReadA(const std::string& k = "1") {
    std::string value = "unset";
    QueryValueOnce(gateway_, {"SELECT a FROM t WHERE k = ?", {Value(k)}}, value);
    return value;
  }
  int64_t Sent() const { return gateway_.StatementCount(); }

  SqliteGateway gateway_;
};

// Within one CallScope the reads of k '1' and k '2' send two statements, and the row list plus
// both row reads of the same statement send one more, three in all.
TEST_F(CallReadsTest, ARepeatedReadWithinACallSendsOneStatement) {
  CallScope call;
  const int64_t before = Sent();
  EXPECT_EQ(ReadA(), "before");
  EXPECT_EQ(ReadA(), "before");
  EXPECT_EQ(ReadA("2"), "unset");  // no row leaves the value as it was, remembered too
  EXPECT_EQ(ReadA("2"), "unset");
  EXPECT_EQ(Sent() - before, 2);

  const Statement rows_read{"SELECT k, a FROM t WHERE a = ?", {Value("before")}};
  CollectionRef first = QueryRowList(gateway_, rows_read);
  ASSERT_EQ(first->Count(), 1);
  first->Add(Value("the caller's own"));  // changes the caller's list only
  CollectionRef rows, names, types, spare;
  // Both calls fill the same lists from the one remembered result: two rows, and four names and
  // four types, the two columns twice; the Add on the earlier list does not appear.
  QueryRowsOnce(gateway_, rows_read, rows, names, types, spare);
  QueryRowsOnce(gateway_, rows_read, rows, names, types, spare);  // appends, as QueryRows does
  ASSERT_EQ(rows->Count(), 2);
  EXPECT_EQ(rows->Item(2).Item("a").ToText(), "before");
  ASSERT_EQ(names->Count(), 4);
  EXPECT_EQ(names->Item(2).ToText(), "a");
  EXPECT_EQ(types->Count(), 4);
  EXPECT_EQ(Sent() - before, 3);
}

// All nine values, equal to the eye or not, are distinct reads, and the second round sends
// nothing, so the count equals the number of values.
TEST_F(CallReadsTest, EachBoundValueAsTheEngineGetsItIsItsOwnRead) {
  CallScope call;
  const std::vector<Value> values = {Value("1"),          Value(1.0),       Value(int16_t{1}), Value(0.1 + 0.2),
                                     Value(0.3),          Value(""),        Value(),           Value::Nothing(),
                                     Value(true)};
  const int64_t before = Sent();
  for (int round = 0; round < 2; ++round) {
    for (const Value& v : values) {
      std::string value;
      QueryValueOnce(gateway_, {"SELECT count(*) FROM t WHERE k = ?", {v}}, value);
    }
  }
  EXPECT_EQ(Sent() - before, static_cast<int64_t>(values.size()));
}

// Without a CallScope nothing is remembered, so both reads reach the engine.
TEST_F(CallReadsTest, EveryReadIsSentOutsideACall) {
  const int64_t before = Sent();
  ReadA();
  ReadA();
  EXPECT_EQ(Sent() - before, 2);
}

TEST_F(CallReadsTest, AWriteWithinTheCallIsSeenByTheReadsAfterIt) {
  // Each of the five ways to write must drop the remembered reads, so the next read sees the new
  // text; the failed transaction must throw and undo its own update, so only the plain update
  // after it counts.
  const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> writes = {
      {"statement", [&](const std::string& v) { gateway_.ExecuteSql({"UPDATE t SET a = ?", {Value(v)}}); }},
      {"statement list",
       [&](const std::string& v) {
         std::vector<Statement> list = {{"UPDATE t SET a = ?", {Value(v)}}};
         gateway_.ExecuteSqlList(list);
       }},
      {"component's list",
       [&](const std::string& v) {
         std::vector<Statement> list = {{"UPDATE t SET a = ?", {Value(v)}}};
         ExecuteStatementList(gateway_, list);
       }},
      {"write transaction",
       [&](const std::string& v) {
         gateway_.RunWriteTransaction([&] { gateway_.ExecuteSql({"UPDATE t SET a = ?", {Value(v)}}); });
       }},
      {"failed write transaction",
       [&](const std::string& v) {
         EXPECT_THROW(gateway_.RunWriteTransaction([&] {
           gateway_.ExecuteSql({"UPDATE t SET a = ?", {Value(v + " undone")}});
           gateway_.ExecuteSql({"INSERT INTO nowhere VALUES (1)", {}});
         }),
                      CallError);
         gateway_.ExecuteSql({"UPDATE t SET a = ?", {Value(v)}});
       }},
  };
  for (const auto& [written, write] : writes) {
    const std::string& name = written;  // a lambda below captures it
    // A fresh call in each round, so the first ReadA remembers the previous round's text before
    // this round writes.
    CallScope call;
    const std::string before = ReadA();
    write(name);
    EXPECT_EQ(ReadA(), name) << name << " after " << before;
    // Reads inside a write transaction see the writes before them too.
    gateway_.RunWriteTransaction([&] {
      EXPECT_EQ(ReadA(), name);
      gateway_.ExecuteSql({"UPDATE t SET a = ?", {Value(name + " inside")}});
      EXPECT_EQ(ReadA(), name + " inside");
    });
  }
}

// A host's gateway that knows nothing of remembered reads: its answers change
// without a word (another program writing), or through the component's list.
class HostGateway : public testing::RecordingGateway {
 public:
  // Marked open; every QueryValue returns the current text and is counted. A list write takes the
  // first parameter of its first statement as the new text, so that statement needs at least one
  // parameter.
  HostGateway() { open = true; }
  int16_t QueryValue(const Statement&, std::string& value, int32_t) override {
    ++reads;
    value = current;
    return kGatewayOk;
  }
  int16_t ExecuteSqlList(std::vector<Statement>& statements) override {
    if (!statements.empty()) current = statements.front().params.front().ToText();
    return kGatewayOk;
  }
  std::string current = "before";
  int reads = 0;
};

// Within the call only one read reaches the host, even after its answer changes, and an empty list
// keeps that read; a one-statement list drops it, and the next CallScope reads afresh.
TEST(CallReads, TheNextCallSeesAChangeMadeBetweenCallsAndTheComponentsWritesAreSeenAtOnce) {
  HostGateway host;
  auto read = [&] {
    std::string value;
    QueryValueOnce(host, {"SELECT a FROM t", {}}, value);
    return value;
  };
  {
    CallScope call;
    EXPECT_EQ(read(), "before");
    host.current = "changed during the call";
    EXPECT_EQ(read(), "before");  // one answer for the whole call
    std::vector<Statement> none;
    ExecuteStatementList(host, none);
    EXPECT_EQ(read(), "before");  // an empty list changes nothing
    EXPECT_EQ(host.reads, 1);
    std::vector<Statement> list = {{"UPDATE t SET a = ?", {Value("written")}}};
    ExecuteStatementList(host, list);
    EXPECT_EQ(read(), "written");
  }
  host.current = "changed between calls";
  {
    CallScope next_call;
    EXPECT_EQ(read(), "changed between calls");
  }
}

// Inside the call the work runs once for 'k' and once for 'other input', so runs is two; the
// thrown failure is not kept, and the update drops the kept result.
TEST_F(CallReadsTest, AResultWorkedOutFromTheReadsIsWorkedOutOncePerCallAndForgottenWithThem) {
  int runs = 0;
  auto work = [&] {
    ++runs;
    return ReadA() + "!";
  };
  EXPECT_EQ(WorkedOutOnce<std::string>("k", work), "before!");
  EXPECT_EQ(WorkedOutOnce<std::string>("k", work), "before!");
  EXPECT_EQ(runs, 2);  // outside a call, every time
  {
    CallScope call;
    runs = 0;
    EXPECT_THROW(WorkedOutOnce<std::string>("k", [&]() -> std::string { RaiseError(kErrInvalidCall); }), CallError);
    EXPECT_EQ(WorkedOutOnce<std::string>("k", work), "before!");  // a failure is not kept
    EXPECT_EQ(WorkedOutOnce<std::string>("k", work), "before!");
    EXPECT_EQ(WorkedOutOnce<std::string>("other input", work), "before!");
    EXPECT_EQ(runs, 2);
    gateway_.ExecuteSql({"UPDATE t SET a = ?", {Value("after")}});
    EXPECT_EQ(WorkedOutOnce<std::string>("k", work), "after!");
  }
  gateway_.ExecuteSql({"UPDATE t SET a = ?", {Value("between")}});
  CallScope next_call;
  runs = 0;
  EXPECT_EQ(WorkedOutOnce<std::string>("k", work), "between!");
  EXPECT_EQ(runs, 1);
}

// A gateway that, as a server gateway does, forgets the call's reads and
// asks whether a call is open when it closes.
class ClosingGateway : public GatewayWrapper {
 public:
  // On destruction it forgets the call's reads, records whether a call scope is open and sets
  // closed; both flags are held by reference, so they must outlive the gateway.
  ClosingGateway(bool& closed, bool& in_call)
      : GatewayWrapper(std::make_shared<SqliteGateway>()), closed_(closed), in_call_(in_call) {}
  ~ClosingGateway() override {
    ForgetCallReads();
    in_call_ = InCallScope();
    closed_ = true;
  }

 private:
  bool& closed_;
  bool& in_call_;
};

TEST(ThreadOwner, AThreadsGatewayClosesAsTheThreadEndsReachingNothingThatIsGone) {
  // in_call starts true so that a destructor which never ran would show; the call state is used
  // before the gateway goes into the thread's slot.
  bool closed = false, in_call = true;
  std::thread([&] {
    {
      CallScope call;  // the call state is in use before the gateway is set
      KeepWorkedOut("k", std::make_shared<const int>(1));
    }
    ThreadGatewaySlot() = std::make_shared<ClosingGateway>(closed, in_call);
  }).join();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(in_call);
}

}  // namespace
}  // namespace rovenna
