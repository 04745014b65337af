// A host's thread ended (pthread_exit) or cancelled (pthread_cancel) while
// the copy methods that answer -1 for any failure run: the thread ends as
// the host asked, and the process goes on.
#include <gtest/gtest.h>
#include <pthread.h>

#include <ostream>
#include <string>

#include "rovenna/business_logic.h"
#include "support/forwarding_gateway.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

constexpr char kNow[] = "2026-12-14 20:00:00";

enum class Ending { kExit, kCancel };
enum class Method { kBakTableItem, kBakUpCharge };

struct Case {
  Ending ending;
  Method method;
};

// A case's name: how its thread ends and in which method.
std::string CaseName(const Case& c) {
  return std::string(c.ending == Ending::kExit ? "EndedIn" : "CancelledIn") +
         (c.method == Method::kBakTableItem ? "BakTableItem" : "BakUpCharge");
}

// The test log names a case by its name.
void PrintTo(const Case& c, std::ostream* out) { *out << CaseName(c); }

// Ends the calling thread the way `ending` says.
void EndThread(Ending ending, void* marker) {
  if (ending == Ending::kExit) pthread_exit(marker);
  pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
  pthread_cancel(pthread_self());
  pthread_testcancel();
}

// The host's gateway, which ends the thread at the first read.
class EndingGateway : public testing::ForwardingGateway {
 public:
  EndingGateway(GatewayRef inner, Ending ending, void* marker)
      : ForwardingGateway(std::move(inner)), ending_(ending), marker_(marker) {}
  int16_t QueryValue(const Statement&, std::string&, int32_t) override { EndThread(ending_, marker_); return -1; }
  int16_t QueryRows(const Statement&, CollectionRef&, CollectionRef&, CollectionRef&, CollectionRef&,
                    const std::string&) override {
    EndThread(ending_, marker_);
    return -1;
  }

 private:
  Ending ending_;
  void* marker_;
};

struct HostCall {
  Case c;
  std::string path;
  bool returned = false;
};

int marker_object = 0;
void* const kMarker = &marker_object;

void* CallAndEnd(void* argument) {
  HostCall& run = *static_cast<HostCall*>(argument);
  auto inner = std::make_shared<SqliteGateway>();
  EXPECT_EQ(inner->OpenFile(run.path, false), 0);
  auto host = std::make_shared<EndingGateway>(inner, run.c.ending, kMarker);
  BusinessLogic logic;
  logic.SetLocalConnect(Dictionary::New({{"连接类型", Value("2")}, {"数据库对象", Value(GatewayRef(host))}}));
  if (run.c.method == Method::kBakTableItem) {
    logic.BakTableItem("SELECT * FROM 消费计费明细表", "", "消费计费明细历史表");
  } else {
    logic.BakUpCharge(Dictionary::New({{"房间编号", Value("B01")}, {"现在时间", Value(kNow)}}));
  }
  run.returned = true;
  return nullptr;
}

class ThreadEndedInsideTest : public ::testing::TestWithParam<Case> {};

TEST_P(ThreadEndedInsideTest, TheThreadEndsAndTheProcessGoesOn) {
  testing::FixedClock clock(kNow);
  testing::TempDir dir;
  HostCall run{GetParam(), dir.File("venue.db")};
  testing::DemoTemplate().CopyTo(run.path);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, nullptr, CallAndEnd, &run), 0);
  void* answer = nullptr;
  ASSERT_EQ(pthread_join(thread, &answer), 0);
  EXPECT_FALSE(run.returned);
  EXPECT_EQ(answer, GetParam().ending == Ending::kExit ? kMarker : PTHREAD_CANCELED);
}

INSTANTIATE_TEST_SUITE_P(
    HostThread, ThreadEndedInsideTest,
    ::testing::Values(Case{Ending::kExit, Method::kBakTableItem}, Case{Ending::kCancel, Method::kBakTableItem},
                      Case{Ending::kExit, Method::kBakUpCharge}, Case{Ending::kCancel, Method::kBakUpCharge}),
    [](const ::testing::TestParamInfo<Case>& info) { return CaseName(info.param); });

}  // namespace
}  // namespace rovenna
