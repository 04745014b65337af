// The component's one public class. A host creates it (directly, or by its
// ProgID "Rovenna.BusinessLogic"), sets LocalConnect and calls its methods
// one at a time, early bound through this class or late bound by name or
// dispatch id.
//
// The order of calls of a front desk. The component prices and reads; the
// host writes the stay itself: opening a room (its "房间表" row's status and
// "当前买单号", a "消费位置明细表" row and a first running segment in
// "消费计费明细表", whose start equals its end), room moves, drinks,
// payments ("收银收款明细表") and closing the bill are the host's statements.
// During the stay the segments run: RoomReckoning (ReckoningType 0, up to
// "现在时间") and SmallBillNew (up to "结束时间") price them up to the moment
// they are given. ForMatCharge belongs where a running segment ends: the
// party leaves a room (a move, or one of two rooms given up) or checks out,
// or the mode the segment runs under ends (GetRunModeOn's "结束时间";
// GetAllModeByTime gives the blocks). It ends the running segments of every
// room of the bill at "关房时间" and stores their fees, which the checkout
// screen (ChamberLain's "结账界面") and the stored-fee room-fee algorithms
// read; the host then writes the next running segment of each room still in
// use (at a mode's end the row the list "续房预览" (FH0003S) gives for the
// mode in force from that moment) and sets "刷新表"; past a mode's end
// RoomReckoning would go on at the old mode's last price and SmallBillNew
// answers -1. Every row the host records carries as "发生时间" the
// component's clock when it writes it.
//
// Each room of a party is charged for its own time, by every method that
// prices a stay: a running segment runs until the next segment of its room
// begins, until the party left the room (the "出房时间" of the room's latest
// movement of the bill), or until the moment the stay is priced to,
// whichever comes first; ForMatCharge carries the latest segment of each
// room still in use (holding the bill as "当前买单号", its movement without
// "出房时间") where no segment runs on to a later "关房时间", and never a
// room past its party's leaving. Called again when no segment runs, an
// earlier "关房时间" carries nothing and prices each segment over its own
// period again, and, as every call does for the rows it prices, rewrites each
// row: a new "序号", the call's clock as "发生时间", and "是否打折",
// "是否补时", "是否续房", "计费分组" and "房费" back to the table's defaults.
// A host that calls it again for a closed bill passes the recorded checkout
// moment, never "now". ForMatCharge refuses (13), naming the segments and
// writing nothing, where the stored rows cannot say what to charge: a
// running segment in a room its party left before it began; two segments
// holding the same time of one room; a room's latest segment carried on over
// time another segment of its room holds, or across a segment of another
// room that began where it ended or later (the party moved on and its leaving
// was not written: the host writes it and calls again); and a "关房时间" that
// is not after a running segment's start: a room left at the very moment its
// segment began has no stay to close; the host deletes that running row, or
// BakUpCharge cuts the room back to a moment before its start (a moment
// equal to a segment's start or end changes nothing). At checkout:
// ForMatCharge, then the screen and RoomReckoning (or RoomReckB on the host's
// own figures). A member's fees are stored at member prices only when the
// thread's last RoomReckoning settled that visit with "是否会员消费" 1: for a
// member, that RoomReckoning comes first, on the same thread, then
// ForMatCharge, the screen and RoomReckoning again. The checkout applies no
// discount or voucher: it reads no discount record of a visit. BakUpCharge cuts the segments back to a
// moment, from which the stay can go on or be priced again. The example host
// examples/front_desk runs a whole evening, across a change of mode, on a
// clock that moves on as a real one does.
//
// Threads. What a call works with is the calling thread's own: the database
// gateway each call binds (and the few connections a thread keeps open
// between its calls, closed when the thread ends), the member pricing flag
// that RoomReckoning sets from "是否会员消费" and that later fees and small
// bills on that thread price with (those of the visit it settled, and those
// without a visit; another visit's at ordinary prices), and the reads a call
// remembers. Two
// objects on one thread share them; threads never do. Objects are not
// synchronised: a BusinessLogic, its LocalConnect dictionary and every
// Dictionary, Collection and Value are used by one thread at a time (a read
// of an absent key adds it; a binding adds absent link keys), so give each
// thread its own object and settings. A host's gateway under "数据库对象" is
// called from the calling thread only; one shared between threads must be
// safe itself. Several threads and processes may work on one database: a
// method that reads rows and then rewrites them takes the write lock first,
// so two terminals on one bill take turns. A call waits for another
// connection's lock of a SQLite file up to 5 s, on the embedded backend and
// through the SQLite ODBC driver alike (where the host sets the driver's own
// "Timeout", that stands, and a write waits about twice as long: the driver
// tries it again while that lasts), then fails saying what holds it: another
// program, by its process number, or another connection of this program. The
// process-wide settings of rovenna/host.h (message sink, clock, language,
// computer-name provider) may be set while other threads run calls: each
// setter takes effect at once and a running call sees the old or the new
// setting from its next reading (a language change during a call may reach
// only part of it). The sink and
// the clock are called from whichever thread shows a message or reads the
// time, possibly from several at once, so they must be safe to call
// concurrently. What the component keeps for a thread ends with the thread:
// a call made at the thread's end after any of it has ended (from the
// destructor of a thread_local object of the host's that was made before
// the thread's first call, for one) fails with error 91 (object not set),
// saying that the calling thread's state has ended, and does nothing;
// LastFailure() then says the same. So does a call once the process has
// begun to end, from the destructor of an object of static storage duration
// for one: error 91, saying that the component's state has ended. It begins
// at once when main returns or exit is called on the main thread, where the
// library started up on that thread (linked into the program, or loaded by
// the main thread). Any other end (exit or quick_exit on another thread,
// main's end where another thread loaded the library, the exit as the last
// thread ends after the main thread ended itself, the library unloaded)
// begins as the component's own handler of exit runs, which it registers at
// its first call: the handlers and objects of static storage duration that
// the host registered before that run after it, those registered later
// before it, their calls answered as usual. A call already running then
// runs to its end: the component's own objects of static storage duration
// are never destroyed. The end of any other thread is no end of the
// process, also that of a thread that loaded the library (dlopen), and a
// main thread that ends itself (pthread_exit) leaves the other threads'
// calls running as before until the last thread ends the process. A thread that is cancelled or
// ends itself (pthread_cancel, pthread_exit) inside a call, from a host's
// gateway or message sink, ends as asked: no method takes that for a
// failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rovenna/error.h"
#include "rovenna/value.h"

namespace rovenna {

inline constexpr const char* kBusinessLogicProgId = "Rovenna.BusinessLogic";

class BusinessLogic {
 public:
  BusinessLogic() = default;

  // The host's connection settings: the same dictionary that was last set
  // (no copy), or a null reference while unset. Every method but ShowMe reads
  // them at its start: "连接类型" 0 (or absent) opens the file the setting
  // ROVENNA_DB names, 1 the link keys ("LingServerName", "LinkDataName", ...),
  // 2 the host's own gateway under "数据库对象" (rovenna/gateway.h).
  DictionaryRef LocalConnect() const { return local_connect_; }
  void SetLocalConnect(DictionaryRef settings) { local_connect_ = std::move(settings); }

  // Every method's parameters, the keys each dictionary is read for (reading
  // an absent key adds it empty), the keys or figures written, the result and
  // its -1 cases: `rovenna members METHOD`, or DescribeMembers() below. A
  // failure that ends a call throws CallError (rovenna/error.h).

  // Billing modes in force: which modes and slot prices apply at a moment.
  // The modes in force for a room or room type at `now_time`, with their slot
  // prices, appended to `run_mode_info`.
  int16_t GetRunModeOn(const std::string& now_time, CollectionRef& run_mode_info, const std::string& room_code = "",
                       const std::string& mode_code = "", const std::string& account_fashion = "",
                       const std::string& room_type = "");
  // The modes with slot prices over a period, room type by room type.
  int16_t GetAllMode(DictionaryRef in_data_dic, CollectionRef& out_coll);
  // The blocks of modes in force from a moment up to a requested end.
  int16_t GetAllModeByTime(DictionaryRef in_data_dic, CollectionRef& out_coll);

  // Function lists: the data sets of a screen or a preview as an XML message.
  // Runs the function list named by `condition` "功能名称": each provider adds
  // its entry to `condition`, then every key of `condition` is appended to the
  // XML message `in_xml`. Returns 0; a failed list ends the call with its
  // error and leaves `in_xml` unchanged. `batch_code`, `room_code` and
  // `reckoning_type` take no part.
  int16_t ChamberLain(const std::string& batch_code, const std::string& room_code, std::string& in_xml,
                      DictionaryRef condition, int16_t& reckoning_type);
  int16_t ChamberLain(const std::string& batch_code, const std::string& room_code, std::string& in_xml,
                      DictionaryRef condition = nullptr);

  // Charge segments: the priced pieces of a stay stored in "消费计费明细表".
  // Prices the charge segments of a room's current bill ("房间编号") again up
  // to the close time ("关房时间") and replaces them; -1 when writing failed
  // (nothing changed). Call it where a running segment ends (a move, the
  // checkout, the end of the mode the segment runs under): the running
  // segments end at the close time. The segment the host writes next
  // carries as "发生时间" the moment it is written, after this call returned
  // (see the order of calls above). For a member's stored fees see the
  // order of calls above.
  int16_t ForMatCharge(DictionaryRef in_date);
  // Cuts a room's charge segments back to a moment ("房间编号", "现在时间");
  // -1 on any failure.
  int16_t BakUpCharge(DictionaryRef in_date);
  // Refreshes the historic room fee of every room movement of a room's bill
  // ("房间编号", "现在时间").
  int16_t ConsumeQuery(DictionaryRef in_date);
  // The fee of a period under one mode ("开始时间", "结束时间", "模式编号").
  double AccountRoom(DictionaryRef in_date);
  // Copies the rows of the host's read-only query into a table of the current
  // or another database; -1 on any failure (nothing copied), such as a
  // source that is not one SELECT or WITH … SELECT (comments may come before
  // it) or that calls load_extension or fts3_tokenizer or nests parentheses
  // more than 1000 deep. A host's own gateway holds the source to reading
  // through its QueryRowsReadOnly where it provides one (rovenna/gateway.h).
  // For a SQLite file `now_date_base` is the file's own stem ("venue" for
  // venue.db).
  int16_t BakTableItem(const std::string& data_fountain, const std::string& now_date_base,
                       const std::string& cause_table, const std::string& cause_date_base = "");

  // Checkout: the figures of a stay and what the venue grants on them.
  // Rounding and the amount to collect on top of the checkout figures the
  // host holds in `out_coll` (replaced or added); no discount or voucher
  // applies. A number the host gives as a text that is no number (in
  // `condition_dic`: "员工折扣", "折让金额", "其它费用", "代收金额"; in
  // `out_coll`: "房间费应收", "酒水费应收", "应收总额", "预付金额") fails the
  // call with error 13 naming it, before anything is written.
  int16_t RoomReckB(const std::string& batch_code, const std::string& buy_code, DictionaryRef condition_dic,
                    DictionaryRef& out_coll);
  // Appends the 38 checkout figure names to `my_out` and sets `my_path` to the
  // component's folder; touches no database. Returns an empty value.
  Value ShowMe(CollectionRef& my_out, std::string& my_path);
  // Adds the 37 checkout figures of a stay to `out_coll` from `condition`
  // "是否会员消费", "现在时间" and "预置时间"; `reckoning_type` 0 ends open
  // charge segments at "现在时间" and the stay at its last segment's end; 1
  // or any other value ends them at "预置时间", carries the bill's last
  // segment (the latest of a room the party is still in), running or
  // closed, to "预置时间" and ends the stay there, whatever "现在时间" says.
  // An open segment ends earlier where the next segment of its room begins
  // or its party left the room.
  int16_t RoomReckoning(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                        DictionaryRef condition, DictionaryRef& out_coll, int16_t& reckoning_type);
  int16_t RoomReckoning(const std::string& batch_code, const std::string& buy_code, const std::string& room_code,
                        DictionaryRef condition, DictionaryRef& out_coll);

  // Small bills: a range or a visit priced slot by slot.
  // The fee of one time range under a mode (or a room type's default mode);
  // `out_dic` is replaced on success, kept on -1.
  int16_t SmallReckon(DictionaryRef in_dic, DictionaryRef& out_dic);
  // The itemised room fee of a visit with its room fee and minimum
  // consumption; `out_dic` is replaced on success, kept on -1.
  int16_t SmallBillNew(DictionaryRef in_dic, DictionaryRef& out_dic);

  // Late binding. Arguments are in interface order; a by-reference argument
  // holds its new value after the call. An omitted optional argument may be
  // left out at the end or passed as Empty. Unknown members fail with 438; a
  // missing (449), surplus (450) or unconvertible argument fails naming the
  // member, the argument's position and name and what it needed.
  Value Invoke(const std::string& member, std::vector<Value>& args);
  Value Invoke(int dispatch_id, std::vector<Value>& args);

 private:
  DictionaryRef local_connect_;
};

// Creates an object by ProgID; an unknown ProgID fails with error 429.
std::shared_ptr<BusinessLogic> CreateObject(const std::string& prog_id);

// Why the calling thread's last call of ForMatCharge, BakUpCharge,
// BakTableItem, SmallReckon or SmallBillNew answered -1 (the error that ended
// it, the database's message, what could not be priced, or which operation
// of a host's gateway answered what): those methods
// answer -1 rather than fail. Empty after a call of theirs that did not
// answer -1.
std::string LastFailure();

// The reference of the members, in interface order: what `rovenna members`
// prints.
struct KeyDescription {
  std::string key;
  std::string meaning;
};
struct ParameterDescription {
  std::string name;
  std::string type;  // "text", "16-bit integer", "double", "dictionary", "collection", "any value"
  bool by_reference = false;
  bool optional = false;
  std::string meaning;
  // For a dictionary: the keys read, in reading order. For a by-reference
  // dictionary or collection: the keys or figures written (for a collection,
  // the keys of each record added).
  std::vector<KeyDescription> reads;
  std::vector<KeyDescription> writes;
};
struct MemberDescription {
  int dispatch_id;
  std::string name;
  std::vector<std::string> parameters;  // the parameters' names, in order
  std::vector<ParameterDescription> details;
  std::string purpose;  // one line
  std::string result;   // the result and its -1 cases
  std::string notes;    // where it stands in the host's order of calls
};
std::vector<MemberDescription> DescribeMembers();

}  // namespace rovenna
