// A front desk's whole evening on the demo venue, written the way a host
// writes it. The component prices and reads; everything a stay leaves in the
// database is the host's own statement: the room it opens, the drinks, the
// move to another room, the payments, the closing of the bill and its
// archive. Each write below says why the venue's rules need it.
//
// The evening (Monday 2026-12-14):
//   open    17:30  four guests open the small room A01 under the mode in
//                  force there (the day mode 0101, in force up to 18:00)
//   change  18:00  the day mode ends: the running segment is closed there and
//                  the next one runs under the evening mode 0102
//   drinks  19:10  six beers and a fruit platter, a popcorn on the house
//   look    20:00  the bill so far: RoomReckoning and SmallBillNew up to now,
//                  the room movements' historic fee (ConsumeQuery)
//   member  20:00  the party of the demo's own bill in B01 checks out with a
//                  member card: its segments are stored at member prices,
//                  and the checkout screen, RoomReckoning and SmallBillNew
//                  show the member's figures
//   move    20:30  the party moves to the large room B02
//   pay     21:00  a deposit of 300 by 微信
//   settle  22:00  the checkout moment: ForMatCharge closes the stay, the
//                  checkout screen "结账界面", RoomReckoning, SmallBillNew
//   close   22:05  the guests pay the rest; the bill is closed and archived
//                  into the history tables, which "历史账单" then shows
//
// Usage: front_desk DATABASE [STEP...]
// DATABASE is a SQLite file made by `rovenna init DATABASE --demo`. Without
// STEP the whole evening runs; with steps, only those (in the order given,
// each once the steps before it ran).
//
// The clock. A real front desk leaves the component's clock alone: the
// component and the desk read the machine's. This one plays the evening on a
// clock of its own (EveningClock) that the component reads too, and that
// moves on as a real one does: each step begins at its own moment, and every
// reading after it comes a few seconds after the one before, the
// component's and the desk's alike. So ForMatCharge runs some seconds after
// the moment it closes at, and what the desk writes after it later still;
// the moments the desk gives (关房时间, 现在时间, the stay's start and end)
// are the step's own, so the evening gives the same figures every time.
//
// "发生时间". Every row the desk records carries as "发生时间" the moment it
// writes it, read from the clock when it writes, never a moment given
// earlier (such as the "现在时间" of the preview the row comes from), so that
// the rows read back in the order they were written. Which segment runs on,
// and where each ends, follows from the segments' own times: each room is
// charged for its own time, a running segment up to its close, and a room
// the party left (its movement's "出房时间", written at the move) is never
// carried past its leaving.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rovenna/business_logic.h"
#include "rovenna/error.h"
#include "rovenna/gateway.h"
#include "rovenna/host.h"
#include "rovenna/value.h"

namespace {

using rovenna::CollectionRef;
using rovenna::DictionaryRef;
using rovenna::Statement;
using rovenna::Value;

// The visit's own codes. A front desk makes its own; these are the
// evening's.
const std::string kBatch = "P20261214002";          // 批次号: the visit
const std::string kBill = "M20261214002";           // 买单号: its bill
const std::string kEntertainment = "YL8802";        // 娱乐号: the stay's entertainment number
const std::string kFirstRoom = "A01";               // opened here
const std::string kFirstTicket = "J20261214002";    // 计费单号 of the stay in A01
const std::string kSecondRoom = "B02";              // moved here
const std::string kSecondTicket = "J20261214003";   // 计费单号 of the stay in B02
// The demo's own open bill in B01, whose party checks out as a member's.
const std::string kMemberBatch = "P20261214001";
const std::string kMemberBill = "M20261214001";
const std::string kMemberRoom = "B01";
const std::string kGuests = "4";
const std::string kCashier = "9001";                // 收银人员: the demo's 员工编号
const std::string kComputer = "CASHIER-01";         // 计算机
const std::string kDesk = "01";                     // 收银台编号

const std::string kOpenAt = "2026-12-14 17:30:00";
const std::string kDrinksAt = "2026-12-14 19:10:00";
const std::string kLookAt = "2026-12-14 20:00:00";
const std::string kMemberAt = "2026-12-14 20:00:00";
const std::string kMoveAt = "2026-12-14 20:30:00";
const std::string kPayAt = "2026-12-14 21:00:00";
const std::string kSettleAt = "2026-12-14 22:00:00";
const std::string kCloseAt = "2026-12-14 22:05:00";

// Moments are stored "yyyy-mm-dd hh:mm:ss", the form the component writes.
// The previews write theirs with "/"; a row taken from a preview is stored
// in the one form.
std::string StoredMoment(std::string text) {
  for (char& c : text) {
    if (c == '/') c = '-';
  }
  return text;
}

// A text inside a query that the host composes itself (BakTableItem's
// source is a whole query of the host's): quoted, quotes doubled.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += (c == '\'') ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// The evening's clock: a moment that moves on a few seconds at every
// reading (see the top of the file), the component's readings (through
// rovenna::SetClock) and the desk's own alike.
class EveningClock {
 public:
  static constexpr std::chrono::seconds kStep{3};

  void Install() {
    rovenna::SetClock([this] { return Read(); });
  }
  // The clock stands at `moment` ("yyyy-mm-dd hh:mm:ss"); the next reading
  // is a step after it.
  void Set(const std::string& moment) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(moment.c_str(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) {
      throw std::runtime_error("not a moment: " + moment);
    }
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                           std::chrono::day(day)};
    now_ = std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
           std::chrono::seconds(second);
  }
  // The moment now, "yyyy-mm-dd hh:mm:ss": a step after the last reading.
  std::string Read() {
    now_ += kStep;
    const auto day = std::chrono::floor<std::chrono::days>(now_);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss time(now_ - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
  }

 private:
  std::chrono::sys_seconds now_{};
};

class FrontDesk {
 public:
  FrontDesk(rovenna::GatewayRef gateway, std::shared_ptr<rovenna::BusinessLogic> logic)
      : gateway_(std::move(gateway)), logic_(std::move(logic)) {
    clock_.Install();
  }

  void Open();
  void Change();
  void Drinks();
  void Look();
  void Member();
  void Move();
  void Pay();
  void Settle();
  void Close();

 private:
  // The step begins at `moment`: the clock moves on from there (see the top
  // of the file).
  void At(const std::string& moment) {
    clock_.Set(moment);
    std::cout << "-- " << moment << "\n";
  }

  // The moment now, as the desk reads it to record a row ("发生时间"): the
  // clock the component reads (here the evening's, EveningClock).
  static std::string Now() { return rovenna::ClockNow(); }

  // The host's own statements: all of them or none (one transaction).
  void Write(const std::string& what, std::vector<Statement> statements) {
    if (gateway_->ExecuteSqlList(statements) != rovenna::kGatewayOk) {
      throw std::runtime_error(what + ": " + gateway_->LastError());
    }
    std::cout << what << "\n";
  }

  std::string ReadText(const Statement& statement) {
    std::string value;
    if (gateway_->QueryValue(statement, value) != rovenna::kGatewayOk) {
      throw std::runtime_error(gateway_->LastError());
    }
    return value;
  }

  // The first row of a read of the host's, by column name.
  Value ReadRow(const Statement& statement) {
    CollectionRef rows = rovenna::Collection::New(), names, types, spare;
    if (gateway_->QueryRows(statement, rows, names, types, spare) != rovenna::kGatewayOk || rows->Count() == 0) {
      throw std::runtime_error("no row: " + statement.sql);
    }
    return rows->Item(1);
  }

  // Runs the function list named by condition's "功能名称"; the entries are
  // added to `condition`, the message comes back.
  std::string RunList(const DictionaryRef& condition) {
    std::string message;
    logic_->ChamberLain("", "", message, condition);
    return message;
  }

  // The last row of a data set that a list added ("消费计费明细表", ...).
  static Value LastRow(const DictionaryRef& condition, const std::string& entry) {
    const Value* found = condition->Find(entry);
    if (found == nullptr) throw std::runtime_error("the list added no " + entry);
    const Value rows = found->Item("数据");
    if (rows.Count() == 0) throw std::runtime_error(entry + " holds no row");
    return rows.Item(rows.Count());
  }

  // The room holds `bill`, or none ("": the room is free). Its status goes
  // with it: '1' is the venue's "in use" (the component passes it on), '0'
  // free.
  static Statement RoomHolds(const std::string& room, const std::string& bill) {
    return {"UPDATE 房间表 SET 房间状态编号 = ?, 当前买单号 = ? WHERE 房间编号 = ?",
            {Value(bill.empty() ? "0" : "1"), Value(bill), Value(room)}};
  }

  void RequireFree(const std::string& room) {
    if (!ReadText({"SELECT 当前买单号 FROM 房间表 WHERE 房间编号 = ?", {Value(room)}}).empty()) {
      throw std::runtime_error(room + " is not free");
    }
  }

  // The bill's running segment ends at `at`: the party leaves the room or
  // checks out, or the mode the segment runs under ends there. ForMatCharge
  // prices the bill's segments again, ends the running one at "关房时间" and
  // stores each segment's fee ("房间费应收"), which the checkout screen shows
  // and the stored-fee room-fee algorithms read. Not at any other moment of a
  // stay: the segment would end there, and the stay with it for a checkout
  // up to now, until a later close carries it on.
  void CloseSegments(const std::string& room, const std::string& at) {
    if (logic_->ForMatCharge(rovenna::Dictionary::New({{"房间编号", Value(room)}, {"关房时间", Value(at)}})) != 0) {
      throw std::runtime_error("ForMatCharge: " + rovenna::LastFailure());
    }
  }

  // The mode a room runs under at `at` (the first mode in force for it, or
  // the mode `mode` when one is given) and the moment it ends there: its
  // "结束时间", the end of its slot on that day.
  struct ModeSpan {
    std::string mode;
    std::string end;
  };
  ModeSpan ModeInForce(const std::string& room, const std::string& at, const std::string& mode = "") {
    CollectionRef modes = rovenna::Collection::New();
    logic_->GetRunModeOn(at, modes, room, mode);
    if (modes->Count() == 0) throw std::runtime_error("no mode in force in " + room + " at " + at);
    const Value record = modes->Item(1);
    return {record.Item("模式编号").ToText(), record.Item("结束时间").ToText()};
  }

  // The room the bill is in: the one whose "当前买单号" holds it.
  std::string CurrentRoom() {
    const std::string room = ReadText({"SELECT 房间编号 FROM 房间表 WHERE 当前买单号 = ?", {Value(kBill)}});
    if (room.empty()) throw std::runtime_error("no room holds the bill " + kBill);
    return room;
  }

  // The checkout figures of the bill in `room` up to `now` (ReckoningType
  // 0): running segments end at `now`, the stay at its last segment's end
  // (`now` while that one runs, the close time once ForMatCharge closed it).
  DictionaryRef Reckon(const std::string& room, const std::string& now) {
    return ReckonVisit(kBatch, kBill, room, now, "0");
  }

  // The same for any visit, with "是否会员消费" `member` ("1": a member's).
  // A member's checkout also sets the thread's member pricing for that
  // visit: the fees the thread's later ForMatCharge and SmallBillNew of the
  // visit work out are member prices.
  DictionaryRef ReckonVisit(const std::string& batch, const std::string& bill, const std::string& room,
                            const std::string& now, const std::string& member) {
    DictionaryRef figures = rovenna::Dictionary::New();
    int16_t reckoning_type = 0;
    logic_->RoomReckoning(batch, bill, room, Condition(now, member), figures, reckoning_type);
    return figures;
  }

  static DictionaryRef Condition(const std::string& now, const std::string& member = "0") {
    return rovenna::Dictionary::New(
        {{"是否会员消费", Value(member)}, {"现在时间", Value(now)}, {"预置时间", Value(now)}});
  }

  // Prints figures as names and values, a tab between, one block under its
  // title ended by a blank line (`rovenna call ... --table N` prints the
  // same names and values).
  void PrintFigures(const std::string& title, const DictionaryRef& figures) {
    std::cout << "== " << title << "\n";
    for (const auto& [name, value] : figures->entries()) {
      if (!value.IsObject()) std::cout << name << "\t" << value.ToText() << "\n";
    }
    std::cout << "\n";
  }

  void PrintSmallBill(const std::string& now, const std::string& batch = kBatch, const std::string& title = "") {
    DictionaryRef small_bill = rovenna::Dictionary::New();
    if (logic_->SmallBillNew(rovenna::Dictionary::New({{"批次号", Value(batch)}, {"结束时间", Value(now)}}),
                             small_bill) != 0) {
      throw std::runtime_error("SmallBillNew: " + rovenna::LastFailure());
    }
    PrintFigures((title.empty() ? "SmallBillNew " : title) + now, small_bill);
  }

  void PrintMessage(const std::string& title, const std::string& message) {
    std::cout << "== " << title << "\n" << message << "\n==\n\n";
  }

  // One payment of the bill. The checkout sums "换算金额" of the bill's
  // payments (批次号 and 买单号): the amount at the method's "执行汇率". The
  // lists of payments show the rest as stored: who took it where, the
  // member card and invoice (none here), and the hand-over to the office
  // (交款, not yet).
  Statement PaymentRow(const std::string& room, const std::string& kind, const std::string& receipt,
                       const std::string& method, double amount, const std::string& at) {
    const double rate =
        ReadRow({"SELECT 执行汇率 FROM 支付方式表 WHERE 支付方式编号 = ?", {Value(method)}}).Item("执行汇率").ToDouble();
    return {"INSERT INTO 收银收款明细表 (批次号, 买单号, 房间编号, 收款类型, 收款单号, 发生时间, 收银人员, 计算机, "
            "收银台编号, 支付方式编号, 支付金额, 换算金额, 会员编号, 会员卡余额, 发票号, 发票金额, 交款状态, 交款编号, "
            "交款时间) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Value(kBatch), Value(kBill), Value(room), Value(kind), Value(receipt), Value(at), Value(kCashier),
             Value(kComputer), Value(kDesk), Value(method), Value(amount), Value(amount * rate), Value(""), Value(0.0),
             Value(""), Value(0.0), Value("0"), Value(""), Value("")}};
  }

  // The checkout screen of the demo venue: the list "结账界面" reads the
  // visit, the room being settled, the bill and the moment.
  static DictionaryRef CheckoutScreen(const std::string& room, const std::string& batch = kBatch,
                                      const std::string& bill = kBill, const std::string& now = kSettleAt) {
    return rovenna::Dictionary::New({{"功能名称", Value("结账界面")},
                                     {"批次号", Value(batch)},
                                     {"房间编号", Value(room)},
                                     {"买单号", Value(bill)},
                                     {"现在时间", Value(now)}});
  }

  // The room's service-fee rates as the room holds them ("房间表").
  Value RoomRates(const std::string& room) {
    return ReadRow({"SELECT 房间服务费, 酒水服务费 FROM 房间表 WHERE 房间编号 = ?", {Value(room)}});
  }

  // The last charge segment a preview added ("000000" where the visit's
  // codes go), which must lie in `room`.
  static Value PreviewSegment(const DictionaryRef& preview, const std::string& room) {
    const Value segment = LastRow(preview, "消费计费明细表");
    if (segment.Item("房间编号").ToText() != room) throw std::runtime_error("the preview added no segment in " + room);
    return segment;
  }

  // The charge segment a preview gives, recorded running in `room` from its
  // start: its 结束时间 equals its 开始时间 while it runs, so every price
  // reading carries it up to the moment asked. 发生时间 is `written`, the
  // moment the desk writes it (never the preview's own 发生时间, its
  // 现在时间). 计费单号 ties it to the room's movement; the rest is the
  // preview's row: the mode, the slot's minimum and price, the persons, the
  // discount, top-up and extension flags; 房间费应收 is 0 until ForMatCharge
  // prices it.
  Statement RunningSegmentRow(const Value& segment, const std::string& room, const std::string& ticket,
                              const std::string& written) {
    const std::string start = StoredMoment(segment.Item("开始时间").ToText());
    return {"INSERT INTO 消费计费明细表 (批次号, 买单号, 房间编号, 计费单号, 发生时间, 计费类型, 模式编号, "
            "开始时间, 结束时间, 是否整体计时, 最低消费, 房费基价, 人数, 让时时间, 位置类型, 是否自动续房, "
            "房间费应收, 是否打折, 是否补时, 是否续房, 计费分组) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Value(kBatch), Value(kBill), Value(room), Value(ticket), Value(written), segment.Item("计费类型"),
             segment.Item("模式编号"), Value(start), Value(start), segment.Item("是否整体计时"),
             segment.Item("最低消费"), segment.Item("房费基价"), segment.Item("人数"), segment.Item("让时时间"),
             segment.Item("位置类型"), segment.Item("是否自动续房"), segment.Item("房间费应收"),
             segment.Item("是否打折"), segment.Item("是否补时"), segment.Item("是否续房"), segment.Item("计费分组")}};
  }

  // The rows a stay in a room starts with, from the preview of the opening
  // or the move (its last movement and its last segment), with the visit's
  // codes, the room's "计费单号" and the moment `written` the rows are
  // recorded.
  std::vector<Statement> StayRows(const DictionaryRef& preview, const std::string& room, const std::string& ticket,
                                  const std::string& written) {
    const Value movement = LastRow(preview, "消费位置明细表");
    const Value segment = PreviewSegment(preview, room);
    const Value rates = RoomRates(room);
    return {
        // The room movement. The visit is found in the room from its newest
        // movement in (开房, 转入, ...); 出房时间 stays empty while the guests
        // are inside; 是否首次开房 '1' marks the room the bill was opened in;
        // 当前最低消费 is the minimum the movement owes (the slot's minimum),
        // which every minimum algorithm but 387 reads; the checkout reads
        // the room's service-fee rates here (酒水费服务费 is the drinks rate
        // again).
        {"INSERT INTO 消费位置明细表 (批次号, 买单号, 房间编号, 计费单号, 操作类型, 进房时间, 出房时间, "
         "是否首次开房, 进场人数, 发生时间, 娱乐号, 当前最低消费, 房间服务费, 酒水服务费, 酒水费服务费) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {Value(kBatch), Value(kBill), Value(room), Value(ticket), movement.Item("操作类型"),
          Value(StoredMoment(movement.Item("进房时间").ToText())), Value(""), movement.Item("是否首次开房"),
          movement.Item("进场人数"), Value(written), Value(kEntertainment), segment.Item("最低消费"),
          rates.Item("房间服务费"), rates.Item("酒水服务费"), rates.Item("酒水服务费")}},
        // The charge segment, running from the moment the guests came in.
        RunningSegmentRow(segment, room, ticket, written),
    };
  }

  // The mode set for the room ("刷新表"), with which ConsumeQuery prices the
  // bill's room movements.
  static std::vector<Statement> SetRoomMode(const std::string& room, const std::string& mode) {
    return {{"DELETE FROM 刷新表 WHERE 房间编号 = ?", {Value(room)}},
            {"INSERT INTO 刷新表 (房间编号, 模式编号) VALUES (?, ?)", {Value(room), Value(mode)}}};
  }

  rovenna::GatewayRef gateway_;
  std::shared_ptr<rovenna::BusinessLogic> logic_;
  EveningClock clock_;
};

void FrontDesk::Open() {
  At(kOpenAt);
  RequireFree(kFirstRoom);

  // The mode in force in the room, and when it ends there: a segment runs
  // under one mode only, so at that end the host closes it and starts the
  // next one (the step "change").
  const ModeSpan mode = ModeInForce(kFirstRoom, kOpenAt);

  // What opening the room gives: the preview "开房预览" shows the charge
  // segment and the room movement the stay starts with ("000000" where the
  // visit's own codes go). A stay that is still open ends where it starts.
  DictionaryRef preview = rovenna::Dictionary::New({{"功能名称", Value("开房预览")},
                                                    {"人数", Value(kGuests)},
                                                    {"房间编号", Value(kFirstRoom)},
                                                    {"模式编号", Value(mode.mode)},
                                                    {"开始时间", Value(kOpenAt)},
                                                    {"结束时间", Value(kOpenAt)},
                                                    {"现在时间", Value(kOpenAt)}});
  RunList(preview);

  // The room holds the bill: ForMatCharge, BakUpCharge and ConsumeQuery
  // find the bill in the room by "当前买单号".
  std::vector<Statement> writes = {RoomHolds(kFirstRoom, kBill)};
  // The movement of the opening (开房, the first room) and the first segment.
  // Both recorded now.
  for (Statement& row : StayRows(preview, kFirstRoom, kFirstTicket, Now())) writes.push_back(std::move(row));
  for (Statement& row : SetRoomMode(kFirstRoom, mode.mode)) writes.push_back(std::move(row));
  Write("open: " + kFirstRoom + " under " + mode.mode + " (in force up to " + mode.end + ") for " + kGuests +
            " guests, bill " + kBill,
        std::move(writes));
}

void FrontDesk::Change() {
  // A running segment is priced under its own mode only: past the end of
  // that mode's slot its last price goes on, and the small bill cannot walk
  // on at all. So when the mode in force ends, the host closes the segment
  // there and starts the next one under the mode in force from then on. The
  // end is the "结束时间" GetRunModeOn gives for the running segment's mode
  // (GetAllModeByTime gives the same blocks).
  const std::string room = CurrentRoom();
  const Value running = ReadRow({"SELECT 计费单号, 模式编号, 开始时间, 人数 FROM 消费计费明细表 "
                                 "WHERE 批次号 = ? AND 买单号 = ? AND 房间编号 = ? AND 开始时间 = 结束时间",
                                 {Value(kBatch), Value(kBill), Value(room)}});
  const std::string old_mode = running.Item("模式编号").ToText();
  const std::string change_at = ModeInForce(room, running.Item("开始时间").ToText(), old_mode).end;
  At(change_at);
  // The running segment ends here: ForMatCharge closes it and stores its
  // fee.
  CloseSegments(room, change_at);

  // The mode in force from now on, and the segment it gives: the preview
  // "续房预览" lists the bill's segments and adds one more, of the given
  // mode from "开始时间", priced by the slot in force a minute later.
  const ModeSpan next = ModeInForce(room, change_at);
  DictionaryRef preview = rovenna::Dictionary::New({{"功能名称", Value("续房预览")},
                                                    {"人数", running.Item("人数")},
                                                    {"房间编号", Value(room)},
                                                    {"模式编号", Value(next.mode)},
                                                    {"开始时间", Value(change_at)},
                                                    {"结束时间", Value(change_at)},
                                                    {"现在时间", Value(change_at)},
                                                    {"批次号", Value(kBatch)}});
  RunList(preview);

  // The next segment runs from the change on, in the same room movement
  // (its 计费单号): the guests have not moved. Its 发生时间 is read now,
  // after ForMatCharge returned, never the preview's 现在时间 (the change,
  // 18:00:00).
  std::vector<Statement> writes = {
      RunningSegmentRow(PreviewSegment(preview, room), room, running.Item("计费单号").ToText(), Now())};
  // The room's mode is the new one.
  for (Statement& row : SetRoomMode(room, next.mode)) writes.push_back(std::move(row));
  Write("change: " + old_mode + " ends; " + room + " runs under " + next.mode + " (in force up to " + next.end +
            ")",
        std::move(writes));
}

void FrontDesk::Drinks() {
  At(kDrinksAt);
  const std::string room = CurrentRoom();
  struct Order {
    const char* area_drink;  // 酒水区域编号 in the bar area '01'
    double price;
    double quantity;
    const char* kind;        // 消费类型: '0' sold, '1' on the house
  };
  const std::vector<Order> orders = {{"0101", 15, 6, "0"}, {"0102", 68, 1, "0"}, {"0104", 20, 1, "1"}};
  std::vector<Statement> statements;
  for (const Order& order : orders) {
    // The drink as the bar area sells it: its name, unit, package and the
    // two flags the checkout sums by.
    const Value drink = ReadRow({"SELECT 区域编号, 酒水编号, 酒水区域编号, 酒水区域名称, 酒水区域量词, 是否组合, "
                                 "组合方案编号, 是否最低消费, 是否打折 FROM 酒水区域表 "
                                 "WHERE 区域编号 = ? AND 酒水区域编号 = ?",
                                 {Value("01"), Value(order.area_drink)}});
    // One item of the bill. The checkout sums 酒水金额 by 消费类型 ('0'
    // sold, '1' on the house, '2' a sale returned, '3' a gift returned),
    // the sold items by 是否最低消费 (towards the minimum, and carrying
    // service fee) and 是否打折; 组合顺序 '0' is an item of its own (the
    // parts of a package carry their place in it).
    statements.push_back(
        {"INSERT INTO 消费项目明细表 (批次号, 买单号, 房间编号, 入帐编号, 区域编号, 酒水编号, 酒水区域编号, "
         "酒水区域名称, 酒水区域量词, 是否组合, 组合方案编号, 组合顺序, 酒水价格, 酒水数量, 酒水金额, "
         "是否最低消费, 是否打折, 消费类型, 发生时间) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {Value(kBatch), Value(kBill), Value(room), Value("R20261214004"), drink.Item("区域编号"),
          drink.Item("酒水编号"), drink.Item("酒水区域编号"), drink.Item("酒水区域名称"), drink.Item("酒水区域量词"),
          drink.Item("是否组合"), drink.Item("组合方案编号"), Value("0"), Value(order.price), Value(order.quantity),
          Value(order.price * order.quantity), drink.Item("是否最低消费"), drink.Item("是否打折"), Value(order.kind),
          Value(Now())}});
  }
  Write("drinks: six beers and a fruit platter sold, a popcorn on the house", std::move(statements));
}

void FrontDesk::Look() {
  // The bill so far. Nothing is rebuilt: the segment of the evening mode in
  // A01 is still running, and RoomReckoning (ReckoningType 0) and
  // SmallBillNew (with "结束时间") carry it up to now themselves, after the
  // day mode's segment closed at the change. ForMatCharge is not called
  // here: it would close the segment at this moment.
  At(kLookAt);
  const std::string room = CurrentRoom();
  PrintFigures("RoomReckoning " + kLookAt, Reckon(room, kLookAt));
  PrintSmallBill(kLookAt);
  // The historic room fee of each room movement, up to now, priced with the
  // room's mode in "刷新表".
  logic_->ConsumeQuery(rovenna::Dictionary::New({{"房间编号", Value(room)}, {"现在时间", Value(kLookAt)}}));
  std::cout << "历史房费 of the movement in " << room << ": "
            << ReadText({"SELECT 历史房费 FROM 消费位置明细表 WHERE 批次号 = ? AND 计费单号 = ?",
                         {Value(kBatch), Value(kFirstTicket)}})
            << "\n\n";
}

void FrontDesk::Member() {
  // The party of the demo's open bill in B01 leaves, and one of them shows a
  // member card: the checkout is a member's ("是否会员消费" 1). ForMatCharge
  // stores the segments' fees at member prices only when the thread's last
  // RoomReckoning settled this visit as a member's, so that call comes
  // first, on this thread; in the other order the fees would be stored at
  // ordinary prices, and a stored-fee room-fee algorithm would charge the
  // member those.
  At(kMemberAt);
  ReckonVisit(kMemberBatch, kMemberBill, kMemberRoom, kMemberAt, "1");
  CloseSegments(kMemberRoom, kMemberAt);
  std::cout << "member: the segments of " << kMemberBill << " stored at member prices:";
  CollectionRef rows = rovenna::Collection::New(), names, types, spare;
  if (gateway_->QueryRows({"SELECT 模式编号, 房间费应收 FROM 消费计费明细表 WHERE 批次号 = ? AND 买单号 = ? "
                           "ORDER BY 开始时间",
                           {Value(kMemberBatch), Value(kMemberBill)}},
                          rows, names, types, spare) != rovenna::kGatewayOk) {
    throw std::runtime_error(gateway_->LastError());
  }
  for (int i = 1; i <= rows->Count(); ++i) {
    std::cout << " " << rows->Item(i).Item("模式编号").ToText() << " " << rows->Item(i).Item("房间费应收").ToText();
  }
  std::cout << "\n\n";
  PrintMessage("结账界面 member " + kMemberAt,
               RunList(CheckoutScreen(kMemberRoom, kMemberBatch, kMemberBill, kMemberAt)));
  PrintFigures("RoomReckoning member " + kMemberAt,
               ReckonVisit(kMemberBatch, kMemberBill, kMemberRoom, kMemberAt, "1"));
  // The small bill of the visit at member prices, with the members'
  // minimums ("会员最低消费"), which only the small bill reads.
  PrintSmallBill(kMemberAt, kMemberBatch, "SmallBillNew member ");
  // The payment and the closing of this bill would go as in the step
  // "close"; the evening leaves them out, and the demo's bill open. Before the next party is priced on this thread, a checkout without a
  // visit as a non-member's sets the thread back to ordinary prices (the
  // other visits are priced so anyway).
  ReckonVisit("", "", "", kMemberAt, "0");
}

void FrontDesk::Move() {
  At(kMoveAt);
  const std::string from = CurrentRoom();
  RequireFree(kSecondRoom);
  // The room is left now: its running segment ends here. From here the stay
  // in the old room is over; only the segment in the new room written below
  // runs on.
  CloseSegments(from, kMoveAt);

  // The mode in force in the new room, and what the move gives: the preview
  // "转房预览" cuts the bill's segments now and adds the segment in the new
  // room (its last row) and the movement into it.
  const std::string mode = ModeInForce(kSecondRoom, kMoveAt).mode;
  const std::string old_mode = ReadText({"SELECT 模式编号 FROM 刷新表 WHERE 房间编号 = ?", {Value(from)}});
  DictionaryRef preview = rovenna::Dictionary::New({{"功能名称", Value("转房预览")},
                                                    {"人数", Value(kGuests)},
                                                    {"批次号", Value(kBatch)},
                                                    {"买单号", Value(kBill)},
                                                    {"原模式编号", Value(old_mode)},
                                                    {"目标模式编号", Value(mode)},
                                                    {"目标房间编号", Value(kSecondRoom)},
                                                    {"模式编号", Value(mode)},
                                                    {"现在时间", Value(kMoveAt)}});
  RunList(preview);

  std::vector<Statement> writes = {
      // The movement out of the old room: the guests left it now. 操作类型
      // '转出' keeps it the room the bill was opened in (是否首次开房 stays
      // '1') while the bill is no longer found in it.
      {"UPDATE 消费位置明细表 SET 出房时间 = ?, 操作类型 = ? "
       "WHERE 批次号 = ? AND 买单号 = ? AND 房间编号 = ? AND 出房时间 = ?",
       {Value(kMoveAt), Value("转出"), Value(kBatch), Value(kBill), Value(from), Value("")}}};
  // The movement into the new room ('转入', not the first room) and the
  // segment running there from the move. Their 发生时间 is read now, after
  // ForMatCharge returned, never the move's moment (20:30:00, the preview's
  // 现在时间). The old movement's 出房时间 above keeps the old room from
  // being carried on at the checkout.
  for (Statement& row : StayRows(preview, kSecondRoom, kSecondTicket, Now())) writes.push_back(std::move(row));
  // The bill leaves the old room and is in the new one now.
  writes.push_back(RoomHolds(from, ""));
  writes.push_back(RoomHolds(kSecondRoom, kBill));
  writes.push_back({"DELETE FROM 刷新表 WHERE 房间编号 = ?", {Value(from)}});
  for (Statement& row : SetRoomMode(kSecondRoom, mode)) writes.push_back(std::move(row));
  Write("move: " + from + " to " + kSecondRoom + " under " + mode, std::move(writes));
}

void FrontDesk::Pay() {
  At(kPayAt);
  Write("pay: a deposit of 300 by 微信", {PaymentRow(CurrentRoom(), "预付", "S20261214002", "03", 300, Now())});
}

void FrontDesk::Settle() {
  At(kSettleAt);
  const std::string room = CurrentRoom();
  // The checkout moment: the stay ends here, and every segment stores its
  // fee, which the checkout screen shows.
  CloseSegments(room, kSettleAt);
  PrintMessage("结账界面 " + kSettleAt, RunList(CheckoutScreen(room)));
  PrintFigures("RoomReckoning " + kSettleAt, Reckon(room, kSettleAt));
  PrintSmallBill(kSettleAt);
}

void FrontDesk::Close() {
  At(kCloseAt);
  const std::string room = CurrentRoom();
  // What is left to pay, from the figures of the checkout moment. The
  // checkout applies no discount (it reads no discount record), so
  // 实收总额 is the total less what was paid.
  const DictionaryRef figures = Reckon(room, kSettleAt);
  const double rest = figures->Item("实收总额").ToDouble();
  const double other_fees = figures->Item("其它费用").ToDouble();

  Write("close: " + Value(rest).ToText() + " paid in cash, " + room + " free again",
        {
            // The payment of the rest: the checkout sums "换算金额" of the
            // bill's payments (the amount at the method's 执行汇率, 1 for
            // 人民币).
            PaymentRow(room, "结账", "S20261214003", "01", rest, Now()),
            // The settlement of the visit: "其它费用" of the final one
            // (是否最后结帐 '1') is listed with the bill.
            {"INSERT INTO 消费结算表 (批次号, 买单号, 其它费用, 是否最后结帐) VALUES (?, ?, ?, ?)",
             {Value(kBatch), Value(kBill), Value(other_fees), Value("1")}},
            // The guests left the room at the checkout moment.
            {"UPDATE 消费位置明细表 SET 出房时间 = ? WHERE 批次号 = ? AND 买单号 = ? AND 房间编号 = ? AND 出房时间 = ?",
             {Value(kSettleAt), Value(kBatch), Value(kBill), Value(room), Value("")}},
            // The room is free: no bill in it, no mode set.
            RoomHolds(room, ""),
            {"DELETE FROM 刷新表 WHERE 房间编号 = ?", {Value(room)}},
        });

  // The archive: the visit's rows are copied into the history tables, which
  // the lists of closed bills (FZ codes, "历史账单") read, and then leave
  // the live tables. The payments have no history table and stay.
  const std::vector<std::pair<std::string, std::string>> archive = {{"消费计费明细表", "消费计费明细历史表"},
                                                                    {"消费位置明细表", "消费位置明细历史表"},
                                                                    {"消费项目明细表", "消费项目明细历史表"},
                                                                    {"消费结算表", "消费结算历史表"}};
  std::vector<Statement> removals;
  for (const auto& [live, history] : archive) {
    // The source is a whole read-only query of the host's; 序号 is left to
    // the history table. "" names the current database.
    if (logic_->BakTableItem("SELECT * FROM " + live + " WHERE 批次号 = " + Quoted(kBatch), "", history) != 0) {
      throw std::runtime_error("BakTableItem " + live + ": " + rovenna::LastFailure());
    }
    removals.push_back({"DELETE FROM " + live + " WHERE 批次号 = ?", {Value(kBatch)}});
  }
  Write("archive: the visit's rows moved to the history tables", std::move(removals));

  // The closed bill, as the list of closed bills shows it.
  DictionaryRef history = rovenna::Dictionary::New({{"功能名称", Value("历史账单")},
                                                    {"批次号", Value(kBatch)},
                                                    {"房间编号", Value(room)},
                                                    {"买单号", Value(kBill)},
                                                    {"现在时间", Value(kCloseAt)}});
  PrintMessage("历史账单 " + kCloseAt, RunList(history));
}

// The evening's steps, in their order.
const std::vector<std::pair<std::string, void (FrontDesk::*)()>> kSteps = {
    {"open", &FrontDesk::Open}, {"change", &FrontDesk::Change}, {"drinks", &FrontDesk::Drinks},
    {"look", &FrontDesk::Look}, {"member", &FrontDesk::Member}, {"move", &FrontDesk::Move},
    {"pay", &FrontDesk::Pay},   {"settle", &FrontDesk::Settle}, {"close", &FrontDesk::Close}};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::string names;
    for (const auto& [name, step] : kSteps) names += (names.empty() ? "" : "|") + name;
    std::cerr << "usage: front_desk DATABASE [" << names << " ...]\n";
    return 2;
  }
  std::vector<std::string> steps(argv + 2, argv + argc);
  if (steps.empty()) {
    for (const auto& [name, step] : kSteps) steps.push_back(name);
  }
  try {
    // One connection of the host's own: its statements and the component's
    // calls go through it ("连接类型" 2).
    rovenna::GatewayRef gateway = rovenna::CreateDefaultGateway();
    std::string server, database = argv[1], user, password, vardo, vardo_connection, ini_file;
    gateway->InitGateway();
    gateway->OpenConnection(server, database, user, password, vardo, vardo_connection, ini_file);
    if (!gateway->IsOpen()) {
      std::cerr << "front_desk: cannot open " << argv[1] << ": " << gateway->LastError() << "\n";
      return 1;
    }
    const std::shared_ptr<rovenna::BusinessLogic> logic = rovenna::CreateObject("Rovenna.BusinessLogic");
    logic->SetLocalConnect(rovenna::Dictionary::New(
        {{"连接类型", Value("2")}, {"数据库对象", Value(rovenna::GatewayRef(gateway))}}));

    FrontDesk desk(gateway, logic);
    for (const std::string& step : steps) {
      const auto found =
          std::find_if(kSteps.begin(), kSteps.end(), [&](const auto& named) { return named.first == step; });
      if (found == kSteps.end()) {
        std::cerr << "front_desk: no step " << step << "\n";
        return 2;
      }
      (desk.*found->second)();
    }
  } catch (const rovenna::CallError& error) {
    std::cerr << "front_desk: error " << error.number() << ": " << error.description() << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "front_desk: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
