// The component's one public class. A host creates it (directly, or by its
// ProgID "Rovenna.BusinessLogic"), sets LocalConnect and calls its methods
// one at a time, early bound through this class or late bound by name or
// dispatch id. The README's "A front desk's evening" and "The order of
// calls" walk through a whole evening; examples/front_desk plays one.
//
// The host writes, the component prices. Opening a room, moves, drinks,
// payments and closing the bill are the host's own statements; the
// component reads them and writes only charge segments (ForMatCharge,
// BakUpCharge), historic room fees (ConsumeQuery) and copies (BakTableItem).
//
// The order of calls. During a stay the segments run: RoomReckoning and
// SmallBillNew price them up to the moment they are given. ForMatCharge
// belongs where a running segment ends (a party leaves a room, the checkout,
// the end of the mode the segment runs under); the host then writes the next
// running segment of each room still in use. At checkout: ForMatCharge, the
// screen (ChamberLain's "结账界面"), RoomReckoning (or RoomReckB on the
// host's own figures). Every row the host records carries as "发生时间" the
// component's clock when it writes it.
//
// Each room of a party is charged for its own time, by every method that
// prices a stay; where the stored rows cannot say what to charge,
// ForMatCharge refuses (13) and writes nothing (at ForMatCharge below).
//
// Member prices belong to a visit: the thread's last RoomReckoning with
// "是否会员消费" 1 sets them for that visit's later calls on the thread (at
// RoomReckoning below). The checkout applies no discount or voucher.
//
// Threads. What a call works with (its gateway, the connections a thread
// keeps between its calls, the member pricing flag, the reads a call
// remembers) is the calling thread's own: objects on one thread share them,
// threads never do. Objects, dictionaries, collections and values are not
// synchronised: give each thread its own BusinessLogic and settings. A
// host's gateway under "数据库对象" is called from the calling thread only.
//
// Locks. A method that reads rows and rewrites them takes the write lock
// first, so two terminals on one bill take turns. A call waits for another
// connection's lock of a SQLite file up to 5 s (through the SQLite ODBC
// driver too, unless the host sets its "Timeout"), then fails naming what
// holds it: another program by its process number, or this one.
//
// The settings of rovenna/host.h (message sink, clock, language,
// computer-name provider) may be set while other threads run calls; the
// sink and the clock are called from any thread, several at once, and must
// be safe so.
//
// A call once the calling thread's or the process's state has ended fails
// with 91 and does nothing (at LastFailure below); a thread cancelled or
// ended inside a call ends as asked.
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
  // Prices the charge segments of a room's current bill ("房间编号"), in every
  // room of the bill, again up to the close time ("关房时间") and replaces
  // them; -1 when writing failed (nothing changed). Each room is charged for
  // its own time: a running segment runs until the next segment of its room
  // begins, until the party left the room (the "出房时间" of the room's latest
  // movement of the bill), or until "关房时间", whichever comes first; a room
  // still in use (holding the bill as "当前买单号", its movement without
  // "出房时间") where no segment runs has its latest segment carried on to a
  // later "关房时间", and no room is carried past its party's leaving. It
  // refuses (13), naming the segments and writing nothing, a running segment
  // in a room its party left before it began, two segments holding the same
  // time of one room, a room's latest segment carried on over another
  // segment's time (the party moved on and its leaving was not written: the
  // host writes it and calls again), and a "关房时间" not after a running
  // segment's start (a room left at the very moment its segment began: the
  // host deletes that row, or BakUpCharge cuts the room back before its
  // start). Called again, an earlier "关房时间" carries nothing and rewrites
  // each row as it is (a new "序号", the call's clock as "发生时间", the
  // flags and "房费" back to the table's defaults): a host calling it again
  // for a closed bill passes the recorded checkout moment, never "now".
  // Fees are stored at member prices only when the thread's last
  // RoomReckoning settled this visit with "是否会员消费" 1.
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
  // or its party left the room. "是否会员消费" 1 prices the stay at member
  // prices and sets them for the thread's later calls on this visit
  // (ForMatCharge's stored fees, ConsumeQuery, SmallBillNew) and for calls
  // without a visit; calls on another visit price as a non-member. For a
  // member's checkout, this call comes first, on the same thread, then
  // ForMatCharge, the screen and this call again.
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

// The end of a thread's or the process's state. What the component keeps
// for a thread ends with the thread: a call made at the thread's end after
// any of it ended (from the destructor of a host's thread_local object made
// before the thread's first call, for one) fails with 91, saying that the
// calling thread's state has ended, and does nothing. So does a call once
// the process has begun to end, saying that the component's state has
// ended: at once when main returns or exit is called on the main thread,
// where the library started up on that thread; any other end (exit or
// quick_exit on another thread, main's end where another thread loaded the
// library, the last thread's end after the main thread ended itself, the
// library unloaded) as the component's own handler of exit runs, registered
// at its first call (the host's handlers and statics registered before it
// run after it). A call already running runs to its end: the component's
// own objects of static storage duration are never destroyed. The end of
// any other thread is no end of the process, also that of a thread that
// loaded the library (dlopen). LastFailure then says why.
//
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
