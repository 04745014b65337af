// A model front desk plays random evenings on the demo venue and compares
// what the component charges with what the party used: each room's own
// occupied time, cut where the desk ends a segment, priced under the mode in
// force there, and nothing twice.
//
// The desk follows the order of calls a host follows (the README's "A front
// desk's evening"): it opens a room, closes the running segments where their
// mode ends and writes the next ones, lets a second room join the bill and
// leave it again, moves the party, closes by mistake and cuts back, looks at
// the bill during the stay (RoomReckoning with ReckoningType 0, SmallBillNew)
// and checks out (ForMatCharge, RoomReckoning, SmallBillNew). It writes its
// own rows with its own statements, every column the component reads set as
// the opening preview gives it: on the embedded backend through the one
// connection the component's calls use too ("连接类型" 2, as
// examples/front_desk does), on PostgreSQL through a connection of its own
// beside the component's. The evening runs on the component's
// clock, which the desk moves as a real one moves: every call comes a few
// seconds after the moment it is about, and every row the desk writes after a
// call reads the clock a few seconds later still, as its "发生时间".
//
// A second run makes the slips a desk makes, one kind an evening: rows written
// after a close that carry the event's moment as "发生时间" (earlier than the
// call's clock); a leaving or a move closed a few seconds after the moment
// the rooms' next segments start; both at once (a leaving or a move written a
// few seconds off); a second running segment written in a room without a
// close. There a call may refuse (13) and write nothing, and the evening
// stops; a figure it answers must still be the party's.
//
// The figure: each piece of a room's occupied time between two cuts (the
// opening, the mode's end, a join, a leaving, a move, the close) costs its
// minutes (minute boundaries crossed) at the hourly price of the mode in force
// at its start. RoomReckoning's "房间费应收" rounds each piece down to the
// whole yuan (the demo's "抹零方式" Down, "抹零位数" Yuan); the small bill's
// "房间费用" sums the pieces unrounded; the checkout's stored rows carry the
// rounded fees. Where a slip leaves two places for a cut (a room that stays
// while another is closed a few seconds late), either is the room's time once.
//
// Each evening is seeded: a failure prints the seed and the evening's steps;
// ROVENNA_FRONT_DESK_SEED=N plays only evening N, ROVENNA_FRONT_DESK_EVENINGS=N
// plays N evenings. On PostgreSQL the evenings run where
// ROVENNA_TEST_PG_CONNECTION names a server (scripts/pg_cluster.sh), fewer of
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/odbc_gateway.h"
#include "platform/sqlite_gateway.h"
#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "rovenna/host.h"
#include "support/odbc_support.h"
#include "support/test_support.h"

namespace rovenna {
namespace {

using testing::OdbcBackend;
using testing::OdbcVenue;
using testing::TempDir;

// ---------------------------------------------------------------------------
// Moments: seconds from Monday 2026-12-14 00:00:00.

using Seconds = int64_t;
constexpr Seconds kMinute = 60;
constexpr Seconds kHour = 3600;
constexpr Seconds kDay = 86400;

constexpr Seconds Clock(int64_t hour, int64_t minute, int64_t second = 0) {
  return hour * kHour + minute * kMinute + second;
}

// "2026-12-14 17:20:07", the form the desk stores.
std::string Stamp(Seconds at) {
  char text[32];
  std::snprintf(text, sizeof text, "2026-12-%02d %02d:%02d:%02d", static_cast<int>(14 + at / kDay),
                static_cast<int>(at % kDay / kHour), static_cast<int>(at % kHour / kMinute),
                static_cast<int>(at % kMinute));
  return text;
}

// "17:20:07", "+1 00:30:00" on the next day: the steps of an evening.
std::string Short(Seconds at) { return (at >= kDay ? "+1 " : "") + Stamp(at).substr(11); }

// A moment the component answers, "yyyy-mm-dd hh:mm:ss" (or "/").
std::optional<Seconds> ReadStamp(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (std::sscanf(text.c_str(), "%d%*c%d%*c%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6 ||
      year != 2026 || month != 12 || day < 14 || day > 15) {
    return std::nullopt;
  }
  return (day - 14) * kDay + Clock(hour, minute, second);
}

// Minutes as the venue counts them: the minute boundaries crossed.
int64_t MinutesBetween(Seconds from, Seconds to) { return to / kMinute - from / kMinute; }

// ---------------------------------------------------------------------------
// The demo venue as the model knows it, from its settings: the day modes from
// 10:00 to 18:00, the evening modes from 18:00 to 02:00 of the next day, by
// the minute at an hourly price.

// The two small rooms and the two large ones (room types '01' and '02').
struct DemoRoom {
  const char* code;
  bool large;
};
constexpr DemoRoom kRooms[] = {{"A01", false}, {"A02", false}, {"B01", true}, {"B02", true}};

bool IsLarge(const std::string& room) {
  for (const DemoRoom& demo : kRooms) {
    if (room == demo.code) return demo.large;
  }
  throw std::logic_error("no room " + room + " on the demo venue");
}

struct ModeInForce {
  std::string mode;
  int64_t hourly = 0;
  Seconds end = 0;  // where it ends in the room
};

ModeInForce DemoModeAt(bool large, Seconds at) {
  const Seconds day = at - at % kDay;
  const Seconds time = at % kDay;
  if (time >= Clock(10, 0) && time < Clock(18, 0)) {
    return {large ? "0201" : "0101", large ? 90 : 60, day + Clock(18, 0)};
  }
  const Seconds end = time >= Clock(18, 0) ? day + kDay + Clock(2, 0) : day + Clock(2, 0);
  return {large ? "0202" : "0102", large ? 180 : 120, end};
}

// ---------------------------------------------------------------------------
// What the party used, and what that costs.

// A cut in a room's time: where the desk ended one segment and began the
// next. A slip may leave a second place for it (`alternative`): the segment
// closed a few seconds after the next one began.
struct Cut {
  Seconds at = 0;
  Seconds alternative = 0;
};

// The party in one room, from when it came in to when it left.
struct Stay {
  std::string room;
  Seconds in = 0;
  std::optional<Seconds> out;
  std::vector<Cut> cuts;
};

// The figures a stay may cost up to a moment: one for each way of placing
// the cuts that have two places.
struct Expected {
  std::set<int64_t> reckoned;  // "房间费应收": the pieces rounded down to the yuan
  std::set<int64_t> halves;    // "房间费用" in half yuan: the pieces as they are
};

class PartyModel {
 public:
  void Enter(const std::string& room, Seconds at) { stays_.push_back({room, at, std::nullopt, {}}); }
  void Leave(const std::string& room, Seconds at) { Current(room).out = at; }
  void CutAt(const std::string& room, Seconds at, Seconds alternative) {
    Current(room).cuts.push_back({at, alternative});
  }
  void CutAt(const std::string& room, Seconds at) { CutAt(room, at, at); }

  Expected Until(Seconds until) const {
    std::vector<std::pair<size_t, size_t>> choices;
    for (size_t i = 0; i < stays_.size(); ++i) {
      for (size_t j = 0; j < stays_[i].cuts.size(); ++j) {
        if (stays_[i].cuts[j].alternative != stays_[i].cuts[j].at && choices.size() < 10) choices.emplace_back(i, j);
      }
    }
    Expected expected;
    for (uint32_t mask = 0; mask < (1u << choices.size()); ++mask) {
      int64_t reckoned = 0;
      int64_t halves = 0;
      for (size_t i = 0; i < stays_.size(); ++i) {
        const Stay& stay = stays_[i];
        const bool large = IsLarge(stay.room);
        const Seconds end = std::min(stay.out.value_or(until), until);
        if (end <= stay.in) continue;
        std::vector<Seconds> points = {stay.in, end};
        for (size_t j = 0; j < stay.cuts.size(); ++j) {
          Seconds at = stay.cuts[j].at;
          for (size_t c = 0; c < choices.size(); ++c) {
            if (choices[c] == std::make_pair(i, j) && (mask & (1u << c)) != 0) at = stay.cuts[j].alternative;
          }
          if (at > stay.in && at < end) points.push_back(at);
        }
        for (Seconds w = DemoModeAt(large, stay.in).end; w < end; w = DemoModeAt(large, w).end) points.push_back(w);
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        for (size_t p = 0; p + 1 < points.size(); ++p) {
          const int64_t minutes = MinutesBetween(points[p], points[p + 1]);
          const int64_t hourly = DemoModeAt(large, points[p]).hourly;
          reckoned += minutes * hourly / 60;
          halves += minutes * hourly / 30;
        }
      }
      expected.reckoned.insert(reckoned);
      expected.halves.insert(halves);
    }
    return expected;
  }

 private:
  Stay& Current(const std::string& room) {
    for (auto it = stays_.rbegin(); it != stays_.rend(); ++it) {
      if (it->room == room && !it->out) return *it;
    }
    throw std::logic_error("the model has no party in " + room);
  }

  std::vector<Stay> stays_;
};

std::string Listed(const std::set<int64_t>& values, double scale) {
  std::string text;
  for (int64_t v : values) text += (text.empty() ? "" : " or ") + Value(static_cast<double>(v) / scale).ToText();
  return text;
}

bool Matches(const std::set<int64_t>& values, double figure, double scale) {
  for (int64_t v : values) {
    if (std::abs(figure - static_cast<double>(v) / scale) < 0.004) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The desk.

// How an evening ended: played to its checkout, or stopped where the
// component refused a slip (accepted), or where it went wrong.
struct EveningReport {
  uint64_t seed = 0;
  std::string steps;
  std::vector<std::string> findings;  // one per wrong answer
  std::vector<std::string> kinds;     // the situation of each
  bool refused = false;
};

// What the desk reads of the venue once: the slot's minimum and price of each
// mode, the service-fee rates of each room.
struct VenueFacts {
  std::map<std::string, std::pair<std::string, std::string>> slot;  // mode -> (最低消费金额, 基价)
  std::map<std::string, std::pair<std::string, std::string>> rates;  // room -> (房间服务费, 酒水服务费)
};

class FrontDesk {
 public:
  FrontDesk(BusinessLogic& logic, DatabaseGateway& desk, const VenueFacts& facts, uint64_t seed, bool slips)
      : logic_(logic), desk_(desk), facts_(facts), rng_(seed), slips_(slips) {
    report_.seed = seed;
    if (slips_) slip_ = static_cast<Slip>(Uniform(1, 4));
    batch_ = "P" + std::to_string(seed);
    bill_ = "M" + std::to_string(seed);
    guests_ = static_cast<int>(Uniform(2, 10));
  }

  EveningReport Play();

 private:
  struct Occupied {
    std::string ticket;  // 计费单号 of the room's movement
    Seconds mode_end = 0;      // where the mode of its running segment ends
    Seconds running_from = 0;  // the start of its running segment
  };

  int64_t Uniform(int64_t low, int64_t high) {
    return low + static_cast<int64_t>(rng_() % static_cast<uint64_t>(high - low + 1));
  }
  bool Chance(int64_t percent) { return Uniform(1, 100) <= percent; }
  template <typename T>
  T Pick(const std::vector<T>& from) {
    return from[static_cast<size_t>(Uniform(0, static_cast<int64_t>(from.size()) - 1))];
  }

  // The clock: a call comes a few seconds after the moment it is about; a
  // row the desk writes reads the clock a few seconds after the call it
  // follows.
  void CallAbout(Seconds moment) {
    clock_ = std::max(clock_, moment) + Uniform(1, 9);
    SetFixedClock(Stamp(clock_));
  }
  std::string WriteMoment() {
    clock_ += Uniform(1, 9);
    SetFixedClock(Stamp(clock_));
    return ClockNow();
  }

  void Step(const std::string& text) { report_.steps += "  " + text + "\n"; }
  void Finding(const std::string& what, const std::string& kind) {
    report_.findings.push_back(what);
    report_.kinds.push_back(kind);
    Step("  ^ WRONG: " + what);
  }
  void Broken(const std::string& what) {
    Finding(what, "the evening could not go on");
    stopped_ = true;
  }

  std::vector<std::string> InUse() const {
    std::vector<std::string> rooms;
    for (const auto& [room, occupied] : in_use_) rooms.push_back(room);
    return rooms;
  }
  std::vector<std::string> Free() const {
    std::vector<std::string> rooms;
    for (const DemoRoom& room : kRooms) {
      if (in_use_.count(room.code) == 0) rooms.push_back(room.code);
    }
    return rooms;
  }
  // Where a figure went wrong, and after what: the slips the desk made so
  // far (with slips), or what the evening did (without).
  std::string Situation(const std::string& where) const {
    const std::set<std::string>& after = slips_ ? slips_made_ : done_;
    std::string text = where;
    for (const std::string& what : after) text += (text == where ? " after " : ", ") + what;
    return text;
  }

  // --- the desk's own rows
  bool Write(std::vector<Statement> statements) {
    if (desk_.ExecuteSqlList(statements) != kGatewayOk) {
      Broken("the desk's write failed: " + desk_.LastError());
      return false;
    }
    return true;
  }
  static Statement RoomHolds(const std::string& room, const std::string& bill) {
    return {"UPDATE 房间表 SET 房间状态编号 = ?, 当前买单号 = ? WHERE 房间编号 = ?",
            {Value(bill.empty() ? "0" : "1"), Value(bill), Value(room)}};
  }
  Statement Movement(const std::string& room, const std::string& ticket, const char* operation, Seconds in,
                     const char* first, const std::string& occurred, const std::string& mode) const {
    const auto& rates = facts_.rates.at(room);
    return {"INSERT INTO 消费位置明细表 (批次号, 买单号, 房间编号, 计费单号, 操作类型, 进房时间, 出房时间, "
            "是否首次开房, 进场人数, 发生时间, 娱乐号, 当前最低消费, 房间服务费, 酒水服务费, 酒水费服务费) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Value(batch_), Value(bill_), Value(room), Value(ticket), Value(operation), Value(Stamp(in)), Value(""),
             Value(first), Value(guests_), Value(occurred), Value("YL" + batch_), Value(facts_.slot.at(mode).first),
             Value(rates.first), Value(rates.second), Value(rates.second)}};
  }
  // A running segment: its end equals its start.
  Statement Segment(const std::string& room, const std::string& ticket, const std::string& mode, Seconds start,
                    const std::string& occurred) const {
    const auto& slot = facts_.slot.at(mode);
    return {"INSERT INTO 消费计费明细表 (批次号, 买单号, 房间编号, 计费单号, 发生时间, 计费类型, 模式编号, "
            "开始时间, 结束时间, 是否整体计时, 最低消费, 房费基价, 人数, 让时时间, 位置类型, 是否自动续房, "
            "房间费应收, 是否打折, 是否补时, 是否续房, 计费分组) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Value(batch_), Value(bill_), Value(room), Value(ticket), Value(occurred), Value("0"), Value(mode),
             Value(Stamp(start)), Value(Stamp(start)), Value("0"), Value(slot.first), Value(slot.second),
             Value(guests_), Value(0), Value("0"), Value("0"), Value(0), Value("1"), Value("0"), Value("0"),
             Value("1")}};
  }
  static std::vector<Statement> SetRoomMode(const std::string& room, const std::string& mode) {
    std::vector<Statement> statements = {{"DELETE FROM 刷新表 WHERE 房间编号 = ?", {Value(room)}}};
    if (!mode.empty()) {
      statements.push_back({"INSERT INTO 刷新表 (房间编号, 模式编号) VALUES (?, ?)", {Value(room), Value(mode)}});
    }
    return statements;
  }
  std::vector<std::vector<std::string>> BillRows() {
    return testing::RowTexts(desk_, {"SELECT 序号, 房间编号, 模式编号, 发生时间, 开始时间, 结束时间, 房间费应收 "
                                     "FROM 消费计费明细表 WHERE 批次号 = ? AND 买单号 = ? ORDER BY 序号",
                                     {Value(batch_), Value(bill_)}});
  }
  std::string NewTicket() { return "J" + batch_.substr(1) + "-" + std::to_string(++tickets_); }

  // --- the component's calls

  // The mode in force in `room` at `at` and where it ends (GetRunModeOn).
  std::optional<std::pair<std::string, Seconds>> ModeOn(const std::string& room, Seconds at) {
    CallAbout(at);
    CollectionRef modes = Collection::New();
    try {
      logic_.GetRunModeOn(Stamp(at), modes, room);
    } catch (const CallError& e) {
      Broken("GetRunModeOn " + room + " " + Short(at) + ": error " + std::to_string(e.number()) + ": " +
             e.description());
      return std::nullopt;
    }
    const std::optional<Seconds> end =
        modes->Count() == 0 ? std::nullopt : ReadStamp(modes->Item(1).Item("结束时间").ToText());
    if (!end) {
      Broken("GetRunModeOn " + room + " " + Short(at) + " gives no mode with an end");
      return std::nullopt;
    }
    return std::make_pair(modes->Item(1).Item("模式编号").ToText(), *end);
  }

  // A call that may refuse a slip: true when it ran. A refusal (13) that
  // wrote nothing stops the evening, accepted where the desk slipped.
  template <typename Call>
  bool Refusable(const std::string& what, Call call) {
    const auto before = BillRows();
    try {
      call();
      return true;
    } catch (const CallError& e) {
      const std::string error = what + ": error " + std::to_string(e.number()) + ": " + e.description();
      stopped_ = true;
      if (e.number() == 13 && slips_ && BillRows() == before) {
        Step("  refused, nothing written (the evening stops): " + error);
        report_.refused = true;
      } else if (e.number() == 13 && slips_) {
        Finding(error + ", and the bill's segments changed", Situation("refusal"));
      } else {
        Finding(error, Situation(slips_ ? "refusal of a call that is no slip" : "refusal of a right evening"));
      }
      return false;
    }
  }

  // ForMatCharge named `room`, 关房时间 `close`.
  bool Close(const std::string& room, Seconds close) {
    CallAbout(close);
    int16_t status = 0;
    if (!Refusable("ForMatCharge " + room + " " + Short(close), [&] {
          status = logic_.ForMatCharge(Dictionary::New({{"房间编号", Value(room)}, {"关房时间", Value(Stamp(close))}}));
        })) {
      return false;
    }
    if (status != 0) {
      Broken("ForMatCharge " + room + " " + Short(close) + " answered " + std::to_string(status) + ": " +
             LastFailure());
      return false;
    }
    return true;
  }

  // RoomReckoning (ReckoningType 0) and SmallBillNew up to `at` against the
  // model; at the checkout also the fees the close stored.
  void Compare(const std::string& room, Seconds at, const std::string& kind, bool stored) {
    const Expected expected = model_.Until(at);
    double reckoned = 0;
    CallAbout(at);
    if (!Refusable("RoomReckoning " + Short(at), [&] {
          DictionaryRef figures = Dictionary::New();
          int16_t reckoning_type = 0;
          logic_.RoomReckoning(batch_, bill_, room,
                               Dictionary::New({{"是否会员消费", Value("0")},
                                                {"现在时间", Value(Stamp(at))},
                                                {"预置时间", Value(Stamp(at))}}),
                               figures, reckoning_type);
          reckoned = figures->Item("房间费应收").ToDouble();
        })) {
      return;
    }
    DictionaryRef small_bill = Dictionary::New();
    int16_t status = 0;
    CallAbout(at);
    if (!Refusable("SmallBillNew " + Short(at), [&] {
          status = logic_.SmallBillNew(
              Dictionary::New({{"批次号", Value(batch_)}, {"结束时间", Value(Stamp(at))}}), small_bill);
        })) {
      return;
    }
    std::string line = "RoomReckoning " + Value(reckoned).ToText() + ", SmallBillNew ";
    line += status == 0 ? small_bill->Item("房间费用").ToText() : "-1 (" + LastFailure() + ")";
    double stored_fees = 0;
    if (stored) {
      for (const auto& row : BillRows()) stored_fees += std::stod(row[6].empty() ? "0" : row[6]);
      line += ", stored " + Value(stored_fees).ToText();
    }
    Step("  " + line + "; the party's: " + Listed(expected.reckoned, 1) + ", " + Listed(expected.halves, 2));
    if (!Matches(expected.reckoned, reckoned, 1)) {
      Finding("RoomReckoning " + Short(at) + " 房间费应收 " + Value(reckoned).ToText() + ", the party's " +
                  Listed(expected.reckoned, 1),
              kind);
    }
    if (status != 0) {
      Finding("SmallBillNew " + Short(at) + " answered -1: " + LastFailure(), kind);
    } else if (const double fee = small_bill->Item("房间费用").ToDouble(); !Matches(expected.halves, fee, 2)) {
      Finding("SmallBillNew " + Short(at) + " 房间费用 " + Value(fee).ToText() + ", the party's " +
                  Listed(expected.halves, 2),
              kind);
    }
    if (stored && !Matches(expected.reckoned, stored_fees, 1)) {
      Finding("the checkout stored 房间费应收 " + Value(stored_fees).ToText() + " in all, the party's " +
                  Listed(expected.reckoned, 1),
              kind);
    }
  }

  // --- the evening's steps
  void Open(Seconds at);
  void ModeEnds(Seconds at);
  void Join(Seconds at);
  bool EnterRoom(Seconds at, bool first_room);
  void LeaveOne(Seconds at);
  void Move(Seconds at);
  void CutBack(Seconds at);
  void SecondRunningSegment(Seconds at);
  void Look(Seconds at);
  void Checkout(Seconds at);
  void CleanUp();

  // The slip an evening of the second run makes, wherever it can: one kind
  // an evening, so that what went wrong shows what caused it.
  enum class Slip {
    kNone,
    kOccurredAtEvent,  // rows written after a close carry the event's moment as 发生时间
    kLateClose,        // a leaving or a move closed a few seconds after the next segments begin
    kOffBySeconds,     // both at once: a leaving or a move written a few seconds off
    kSecondRunning,    // a second running segment written in a room without a close
  };
  static const char* SlipName(Slip slip) {
    switch (slip) {
      case Slip::kNone: return "none";
      case Slip::kOccurredAtEvent: return "rows written at the event's moment";
      case Slip::kLateClose: return "closes a few seconds late";
      case Slip::kOffBySeconds: return "leavings and moves written a few seconds off";
      case Slip::kSecondRunning: return "a second running segment in a room";
    }
    return "";
  }
  // Whether the rows after this close carry the event's moment, and whether
  // the close comes a few seconds late (a leaving or a move).
  std::pair<bool, bool> SlipsAt(bool leaving_or_move) {
    if (!Chance(60)) return {false, false};
    switch (slip_) {
      case Slip::kOccurredAtEvent: return {true, false};
      case Slip::kLateClose: return {false, leaving_or_move};
      case Slip::kOffBySeconds: return {leaving_or_move, leaving_or_move};
      default: return {false, false};
    }
  }
  // The name of what the desk did at a leaving or a move ("a move" ...).
  void NoteSlips(const std::string& event, const std::string& written_at, bool slip, bool late) {
    if (slip && late) slips_made_.insert(event + " written a few seconds off");
    if (slip && !late) slips_made_.insert("rows after " + event + " written at " + written_at);
    if (late && !slip) slips_made_.insert(event + " closed late");
  }

  BusinessLogic& logic_;
  DatabaseGateway& desk_;
  const VenueFacts& facts_;
  std::mt19937_64 rng_;
  bool slips_;
  Slip slip_ = Slip::kNone;
  EveningReport report_;
  PartyModel model_;
  std::string batch_;
  std::string bill_;
  int guests_ = 4;
  int tickets_ = 0;
  Seconds clock_ = 0;
  std::map<std::string, Occupied> in_use_;
  std::set<std::string> done_;        // what the evening has done so far
  std::set<std::string> slips_made_;  // and the slips among it
  bool stopped_ = false;
};

// A room of the bill opened at `at`: the party's first room ("是否首次开房"
// '1'), or a second one that joins the bill ('0').
bool FrontDesk::EnterRoom(Seconds at, bool first_room) {
  const std::string room = Pick(Free());
  const auto mode = ModeOn(room, at);
  if (!mode) return false;
  const std::string ticket = NewTicket();
  const std::string occurred = WriteMoment();
  std::vector<Statement> writes = {RoomHolds(room, bill_),
                                   Movement(room, ticket, "开房", at, first_room ? "1" : "0", occurred, mode->first),
                                   Segment(room, ticket, mode->first, at, occurred)};
  for (Statement& s : SetRoomMode(room, mode->first)) writes.push_back(std::move(s));
  Step(first_room ? Short(at) + " open " + room + " under " + mode->first + " (to " + Short(mode->second) + "), " +
                        std::to_string(guests_) + " guests"
                  : Short(at) + " " + room + " joins under " + mode->first);
  if (!Write(std::move(writes))) return false;
  in_use_[room] = {ticket, mode->second, at};
  model_.Enter(room, at);
  return true;
}

void FrontDesk::Open(Seconds at) { EnterRoom(at, true); }

void FrontDesk::ModeEnds(Seconds at) {
  const std::string closed_in = Pick(InUse());
  const bool slip = SlipsAt(false).first;
  Step(Short(at) + " the mode ends: ForMatCharge " + closed_in + ", next segments" +
       (slip ? " (slip: 发生时间 the mode's end)" : ""));
  if (!Close(closed_in, at)) return;
  std::vector<std::pair<std::string, std::pair<std::string, Seconds>>> next;
  for (const std::string& room : InUse()) {
    const auto mode = ModeOn(room, at);
    if (!mode) return;
    next.emplace_back(room, *mode);
  }
  const std::string occurred = slip ? Stamp(at) : WriteMoment();
  std::vector<Statement> writes;
  for (const auto& [room, mode] : next) {
    writes.push_back(Segment(room, in_use_[room].ticket, mode.first, at, occurred));
    for (Statement& s : SetRoomMode(room, mode.first)) writes.push_back(std::move(s));
    Step("    " + room + " under " + mode.first + " (to " + Short(mode.second) + ")");
  }
  if (!Write(std::move(writes))) return;
  for (const auto& [room, mode] : next) {
    in_use_[room] = {in_use_[room].ticket, mode.second, at};
    model_.CutAt(room, at);
  }
  if (slip) slips_made_.insert("a mode's next segment written at the mode's end");
}

void FrontDesk::Join(Seconds at) {
  if (EnterRoom(at, false)) done_.insert("a second room");
}

// A room is left while another of the bill stays.
void FrontDesk::LeaveOne(Seconds at) {
  const std::string left = Pick(InUse());
  const auto [slip, late] = SlipsAt(true);
  if (late && Chance(50)) at = at - at % kMinute + kMinute - Uniform(1, 5);  // the late close crosses a minute
  const Seconds close = late ? at + Uniform(1, 5) : at;
  Step(Short(at) + " " + left + " is left: ForMatCharge " + left + " " + Short(close) +
       (late ? " (slip: closed late)" : "") + (slip ? " (slip: 发生时间 the leaving)" : ""));
  if (!Close(left, close)) return;
  std::vector<std::pair<std::string, std::pair<std::string, Seconds>>> next;
  for (const std::string& room : InUse()) {
    if (room == left) continue;
    const auto mode = ModeOn(room, at);
    if (!mode) return;
    next.emplace_back(room, *mode);
  }
  const std::string occurred = slip ? Stamp(at) : WriteMoment();
  std::vector<Statement> writes = {
      {"UPDATE 消费位置明细表 SET 出房时间 = ? WHERE 批次号 = ? AND 买单号 = ? AND 房间编号 = ? AND 出房时间 = ?",
       {Value(Stamp(at)), Value(batch_), Value(bill_), Value(left), Value("")}},
      RoomHolds(left, "")};
  for (Statement& s : SetRoomMode(left, "")) writes.push_back(std::move(s));
  for (const auto& [room, mode] : next) {
    writes.push_back(Segment(room, in_use_[room].ticket, mode.first, at, occurred));
    for (Statement& s : SetRoomMode(room, mode.first)) writes.push_back(std::move(s));
  }
  if (!Write(std::move(writes))) return;
  in_use_.erase(left);
  model_.Leave(left, close);
  for (const auto& [room, mode] : next) {
    in_use_[room] = {in_use_[room].ticket, mode.second, at};
    model_.CutAt(room, at, close);
  }
  done_.insert("a room left before another");
  NoteSlips("a leaving", "the leaving", slip, late);
}

void FrontDesk::Move(Seconds at) {
  const std::string from = Pick(InUse());
  const std::string to = Pick(Free());
  const auto [slip, late] = SlipsAt(true);
  if (late && Chance(50)) at = at - at % kMinute + kMinute - Uniform(1, 5);
  const Seconds close = late ? at + Uniform(1, 5) : at;
  Step(Short(at) + " move " + from + " to " + to + ": ForMatCharge " + from + " " + Short(close) +
       (late ? " (slip: closed late)" : "") + (slip ? " (slip: 发生时间 the move)" : ""));
  if (!Close(from, close)) return;
  std::vector<std::pair<std::string, std::pair<std::string, Seconds>>> next;
  for (const std::string& room : InUse()) {
    if (room == from) continue;
    const auto mode = ModeOn(room, at);
    if (!mode) return;
    next.emplace_back(room, *mode);
  }
  const auto mode = ModeOn(to, at);
  if (!mode) return;
  const std::string ticket = NewTicket();
  const std::string occurred = slip ? Stamp(at) : WriteMoment();
  std::vector<Statement> writes = {
      {"UPDATE 消费位置明细表 SET 出房时间 = ?, 操作类型 = ? "
       "WHERE 批次号 = ? AND 买单号 = ? AND 房间编号 = ? AND 出房时间 = ?",
       {Value(Stamp(at)), Value("转出"), Value(batch_), Value(bill_), Value(from), Value("")}},
      RoomHolds(from, ""),
      Movement(to, ticket, "转入", at, "0", occurred, mode->first),
      RoomHolds(to, bill_),
      Segment(to, ticket, mode->first, at, occurred)};
  for (Statement& s : SetRoomMode(from, "")) writes.push_back(std::move(s));
  for (Statement& s : SetRoomMode(to, mode->first)) writes.push_back(std::move(s));
  for (const auto& [room, next_mode] : next) {
    writes.push_back(Segment(room, in_use_[room].ticket, next_mode.first, at, occurred));
    for (Statement& s : SetRoomMode(room, next_mode.first)) writes.push_back(std::move(s));
  }
  if (!Write(std::move(writes))) return;
  in_use_.erase(from);
  model_.Leave(from, close);
  in_use_[to] = {ticket, mode->second, at};
  model_.Enter(to, at);
  for (const auto& [room, next_mode] : next) {
    in_use_[room] = {in_use_[room].ticket, next_mode.second, at};
    model_.CutAt(room, at, close);
  }
  done_.insert("a move");
  NoteSlips("a move", "the move", slip, late);
}

// Closed by mistake, then cut back a minute before the close: the party
// never left.
void FrontDesk::CutBack(Seconds at) {
  // Cutting back to a moment at or before a running segment's start would
  // take that segment away: the desk looks at the bill instead.
  for (const auto& [in, occupied] : in_use_) {
    if (at - kMinute <= occupied.running_from) return Look(at);
  }
  const std::string room = Pick(InUse());
  Step(Short(at) + " closed by mistake (ForMatCharge " + room + "), cut back to " + Short(at - kMinute));
  if (!Close(room, at)) return;
  for (const std::string& cut : InUse()) {
    CallAbout(at);
    int16_t status = 0;
    if (!Refusable("BakUpCharge " + cut, [&] {
          status = logic_.BakUpCharge(
              Dictionary::New({{"房间编号", Value(cut)}, {"现在时间", Value(Stamp(at - kMinute))}}));
        })) {
      return;
    }
    if (status != 0) {
      Broken("BakUpCharge " + cut + " answered " + std::to_string(status) + ": " + LastFailure());
      return;
    }
  }
  done_.insert("a cut-back");
}

// The slip of a second running segment in a room, written without a close.
void FrontDesk::SecondRunningSegment(Seconds at) {
  const std::string room = Pick(InUse());
  const auto mode = ModeOn(room, at);
  if (!mode) return;
  Step(Short(at) + " slip: a second running segment in " + room + " from " + Short(at) + ", without a close");
  if (!Write({Segment(room, in_use_[room].ticket, mode->first, at, WriteMoment())})) return;
  in_use_[room].running_from = at;
  model_.CutAt(room, at);
  slips_made_.insert("a second running segment in a room");
}

void FrontDesk::Look(Seconds at) {
  const std::vector<std::string> rooms = InUse();
  Step(Short(at) + " look at the bill (" + std::to_string(rooms.size()) + " room" + (rooms.size() > 1 ? "s" : "") +
       " in use)");
  // With rooms in use at the same time, each is charged its own time.
  Compare(Pick(rooms), at,
          rooms.size() > 1 ? "a look while " + std::to_string(rooms.size()) + " rooms are in use"
                           : Situation("a look with one room in use"),
          false);
}

void FrontDesk::Checkout(Seconds at) {
  const std::string room = Pick(InUse());
  Step(Short(at) + " checkout: ForMatCharge " + room);
  if (!Close(room, at)) return;
  for (const std::string& in : InUse()) model_.Leave(in, at);
  Compare(room, at, Situation("the checkout"), true);
}

// The evening's rows go, and the rooms are free for the next evening.
void FrontDesk::CleanUp() {
  std::vector<Statement> statements = {
      {"DELETE FROM 消费计费明细表 WHERE 批次号 = ?", {Value(batch_)}},
      {"DELETE FROM 消费位置明细表 WHERE 批次号 = ?", {Value(batch_)}},
      {"UPDATE 房间表 SET 房间状态编号 = ?, 当前买单号 = ?", {Value("0"), Value("")}},
      {"DELETE FROM 刷新表", {}}};
  if (desk_.ExecuteSqlList(statements) != kGatewayOk) {
    report_.findings.push_back("cleaning up failed: " + desk_.LastError());
    report_.kinds.push_back("the evening could not go on");
  }
}

EveningReport FrontDesk::Play() {
  // The evening: an opening between 15:00 and 20:00, a checkout an hour to
  // eight hours later and at 01:30 at the latest, and a few steps between,
  // three minutes apart at least and never within two minutes of a mode's
  // end (18:00).
  auto near_mode_end = [](Seconds at) { return std::abs(at - Clock(18, 0)) < 2 * kMinute; };
  Seconds open = 0;
  do {
    open = Clock(15, 0) + Uniform(0, 5 * kHour);
  } while (near_mode_end(open));
  Seconds checkout = 0;
  do {
    checkout = std::min(Clock(25, 30), open + Uniform(kHour, 8 * kHour));
  } while (near_mode_end(checkout));
  std::vector<Seconds> drawn;
  for (int64_t n = Uniform(2, 7); n > 0; --n) drawn.push_back(Uniform(open + 3 * kMinute, checkout - 3 * kMinute));
  std::sort(drawn.begin(), drawn.end());
  std::vector<Seconds> moments;
  for (Seconds at : drawn) {
    if (near_mode_end(at) || at - (moments.empty() ? open : moments.back()) < 3 * kMinute ||
        checkout - at < 3 * kMinute) {
      continue;
    }
    moments.push_back(at);
  }

  report_.steps = "evening " + std::to_string(report_.seed) +
                  (slips_ ? std::string(" (with slips: ") + SlipName(slip_) + ")" : std::string()) + "\n";
  clock_ = open;
  Open(open);
  auto mode_ends_up_to = [&](Seconds at) {
    while (!stopped_) {
      Seconds end = at + 1;
      for (const auto& [room, occupied] : in_use_) end = std::min(end, occupied.mode_end);
      if (end > at) return;
      ModeEnds(end);
    }
  };
  for (Seconds at : moments) {
    if (stopped_) break;
    mode_ends_up_to(at);
    if (stopped_) break;
    std::vector<std::pair<void (FrontDesk::*)(Seconds), int>> options = {{&FrontDesk::Look, 3},
                                                                         {&FrontDesk::CutBack, 1}};
    if (!Free().empty() && in_use_.size() < 3) options.emplace_back(&FrontDesk::Join, 3);
    if (in_use_.size() >= 2) options.emplace_back(&FrontDesk::LeaveOne, 2);
    if (!Free().empty()) options.emplace_back(&FrontDesk::Move, 2);
    if (slip_ == Slip::kSecondRunning) options.emplace_back(&FrontDesk::SecondRunningSegment, 2);
    int64_t total = 0;
    for (const auto& option : options) total += option.second;
    int64_t draw = Uniform(1, total);
    for (const auto& [step, weight] : options) {
      if ((draw -= weight) <= 0) {
        (this->*step)(at);
        break;
      }
    }
  }
  if (!stopped_) mode_ends_up_to(checkout);
  if (!stopped_) Checkout(checkout);
  CleanUp();
  ResetClock();
  return report_;
}

// ---------------------------------------------------------------------------
// The runs.

enum class Engine { kEmbedded, kPostgreSql };

struct EveningRun {
  Engine engine;
  bool slips;
  int evenings;
  uint64_t first_seed;
};

std::string RunName(const EveningRun& run) {
  return std::string(run.engine == Engine::kPostgreSql ? "PostgreSql" : "Embedded") +
         (run.slips ? "WithSlips" : "WithoutSlips");
}

// A run prints as its name in the test log.
void PrintTo(const EveningRun& run, std::ostream* os) { *os << RunName(run); }

int EnvironmentNumber(const char* name, int otherwise) {
  const char* text = std::getenv(name);
  return text == nullptr || *text == '\0' ? otherwise : std::atoi(text);
}

class FrontDeskEveningsTest : public ::testing::TestWithParam<EveningRun> {
 protected:
  void SetUp() override {
    const EveningRun& run = GetParam();
    if (run.engine == Engine::kPostgreSql) {
      if (const std::string reason = testing::UnavailableReason(OdbcBackend::kPostgreSql); !reason.empty()) {
        GTEST_SKIP() << reason;
      }
      venue_ = std::make_unique<OdbcVenue>(OdbcBackend::kPostgreSql, dir_.path());
      ASSERT_EQ(venue_->Failed(), "");
      // The desk's own connection beside the component's, its writes
      // committed before each call.
      auto desk = std::make_shared<OdbcGateway>();
      std::string server = venue_->Connection(), database, user, password, vardo, vardo_connection, ini_file;
      ASSERT_EQ(desk->OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file), 0)
          << desk->LastError();
      desk_ = desk;
      logic_->SetLocalConnect(venue_->Link());
    } else {
      // One connection of the desk's own, through which the component's
      // calls go too ("连接类型" 2), as examples/front_desk has it; the file
      // is written without waiting for the disk.
      const std::string path = dir_.File("venue.db");
      testing::DemoTemplate().CopyTo(path);
      auto desk = std::make_shared<SqliteGateway>();
      ASSERT_EQ(desk->OpenFile(path, false), 0) << desk->LastError();
      ASSERT_EQ(desk->ExecuteSql({"PRAGMA synchronous = OFF", {}}), kGatewayOk) << desk->LastError();
      desk_ = desk;
      logic_->SetLocalConnect(Dictionary::New({{"连接类型", Value("2")}, {"数据库对象", Value(GatewayRef(desk_))}}));
    }
    // The demo's own open bill goes: the four rooms are the evenings'.
    std::vector<Statement> clear = {{"DELETE FROM 消费计费明细表", {}},
                                    {"DELETE FROM 消费位置明细表", {}},
                                    {"DELETE FROM 消费项目明细表", {}},
                                    {"DELETE FROM 收银收款明细表", {}},
                                    {"DELETE FROM 刷新表", {}},
                                    {"UPDATE 房间表 SET 房间状态编号 = ?, 当前买单号 = ?", {Value("0"), Value("")}}};
    ASSERT_EQ(desk_->ExecuteSqlList(clear), kGatewayOk) << desk_->LastError();
    for (const auto& row : testing::RowTexts(*desk_, {"SELECT 模式编号, 最低消费金额, 基价 FROM 时段价格表 "
                                                      "WHERE 日期 = ?",
                                                      {Value("MONDAY")}})) {
      facts_.slot[row[0]] = {row[1], row[2]};
    }
    for (const auto& row : testing::RowTexts(*desk_, {"SELECT 房间编号, 房间服务费, 酒水服务费 FROM 房间表", {}})) {
      facts_.rates[row[0]] = {row[1], row[2]};
    }
    ASSERT_EQ(facts_.slot.size(), 4u);
    ASSERT_EQ(facts_.rates.size(), 4u);
  }

  TempDir dir_;
  std::unique_ptr<OdbcVenue> venue_;
  std::shared_ptr<DatabaseGateway> desk_;
  std::shared_ptr<BusinessLogic> logic_ = CreateObject("Rovenna.BusinessLogic");
  VenueFacts facts_;
};

TEST_P(FrontDeskEveningsTest, ChargesEachRoomsOwnTimeOnce) {
  const EveningRun& run = GetParam();
  testing::LanguageScope english("en");
  testing::MessageRecorder messages;
  std::vector<uint64_t> seeds;
  if (const int only = EnvironmentNumber("ROVENNA_FRONT_DESK_SEED", 0); only > 0) {
    seeds.push_back(static_cast<uint64_t>(only));
  } else {
    const int count = EnvironmentNumber("ROVENNA_FRONT_DESK_EVENINGS", run.evenings);
    for (int i = 0; i < count; ++i) seeds.push_back(run.first_seed + static_cast<uint64_t>(i));
  }

  const auto started = std::chrono::steady_clock::now();
  std::vector<EveningReport> failed;
  std::map<std::string, std::vector<uint64_t>> by_kind;
  int refused = 0;
  for (uint64_t seed : seeds) {
    FrontDesk desk(*logic_, *desk_, facts_, seed, run.slips);
    EveningReport report = desk.Play();
    if (seeds.size() == 1) std::printf("%s", report.steps.c_str());  // a replay shows its steps
    refused += report.refused ? 1 : 0;
    if (report.findings.empty()) continue;
    for (const std::string& kind : std::set<std::string>(report.kinds.begin(), report.kinds.end())) {
      by_kind[kind].push_back(seed);
    }
    failed.push_back(std::move(report));
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  std::printf("%s: %zu evenings in %.1f s, %zu wrong, %d stopped at a refusal\n", RunName(run).c_str(), seeds.size(),
              static_cast<double>(seconds) / 1000.0, failed.size(), refused);
  if (failed.empty()) return;

  std::string summary;
  for (const auto& [kind, kind_seeds] : by_kind) {
    summary += "  " + std::to_string(kind_seeds.size()) + " evening(s): " + kind + "; seeds";
    for (size_t i = 0; i < kind_seeds.size() && i < 12; ++i) summary += " " + std::to_string(kind_seeds[i]);
    summary += kind_seeds.size() > 12 ? " ...\n" : "\n";
  }
  std::string shown;
  for (size_t i = 0; i < failed.size() && i < 3; ++i) shown += failed[i].steps + "\n";
  ADD_FAILURE() << failed.size() << " of " << seeds.size() << " evenings charged other than the party used, by "
                << "what the evening had done where the figure went wrong:\n"
                << summary << "\nThe first of them (replay one with ROVENNA_FRONT_DESK_SEED=seed and the filter "
                << "*" << RunName(run) << "):\n"
                << shown;
}

INSTANTIATE_TEST_SUITE_P(Evenings, FrontDeskEveningsTest,
                         ::testing::Values(EveningRun{Engine::kEmbedded, false, 250, 1},
                                           EveningRun{Engine::kEmbedded, true, 250, 100001},
                                           EveningRun{Engine::kPostgreSql, false, 30, 1},
                                           EveningRun{Engine::kPostgreSql, true, 30, 100001}),
                         [](const ::testing::TestParamInfo<EveningRun>& info) { return RunName(info.param); });

}  // namespace
}  // namespace rovenna
