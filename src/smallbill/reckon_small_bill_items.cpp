#include "smallbill/reckon_small_bill_items.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/get_room_identity.h"
#include "common/run_mode_record.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "fees/get_stay_window.h"
#include "fees/reckon_minute_fee.h"
#include "fees/reckon_segment_fee.h"
#include "platform/moment.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"
#include "smallbill/get_run_mode_list.h"

namespace rovenna {
namespace {

// A piece of the segment before pricing: moments "yyyy-mm-dd hh:mm:ss", its
// mode and, on the roads that name one, its price (Empty otherwise).
struct BillPiece {
  std::string start;
  std::string end;
  std::string mode;
  Value price;
};

using Pieces = std::vector<BillPiece>;

// What every item of the segment carries, and what its roads read.
struct Segment {
  std::string mode;
  std::string start;  // "yyyy-mm-dd hh:mm:ss"
  std::string end;
  std::string room;
  std::string discount_flag = "0";
  std::string room_type;
  double minimum_use = 0;
  double minimum = 0;      // the segment minimum, by the member flag
  std::string price;       // the segment price as stored, by the member flag
  CollectionRef positions;  // the batch's rows of "消费位置明细表"
};

// The two key orders of a SmallBillItem.
enum class KeyOrder { kA, kB };

CollectionRef MakeItem(KeyOrder order, const Segment& segment, const std::string& start, const std::string& end,
                       const std::optional<Value>& fee, const std::string& mode) {
  CollectionRef item = Collection::New();
  item->Add(Value(start), "开始时间");
  item->Add(Value(end), "结束时间");
  if (fee) item->Add(*fee, "房间费用");
  item->Add(Value(segment.discount_flag), "是否打折");
  if (order == KeyOrder::kB && !segment.room.empty()) item->Add(Value(segment.room), "房间编号");
  item->Add(Value(segment.minimum), "最低消费金额");
  item->Add(Value(mode), "模式编号");
  if (order == KeyOrder::kA && !segment.room.empty()) item->Add(Value(segment.room), "房间编号");
  return item;
}

const std::string& Later(const std::string& a, const std::string& b) { return a < b ? b : a; }
const std::string& Earlier(const std::string& a, const std::string& b) { return b < a ? b : a; }

void AddPiece(Pieces& pieces, BillPiece piece) {
  if (pieces.size() >= static_cast<size_t>(kMaxBillPieces)) RaiseError(kErrOverflow);
  pieces.push_back(std::move(piece));
}

// The persons of the visit: "进场人数" of its last position row.
double Persons(const Segment& segment) {
  if (segment.positions->Count() == 0) {
    RaiseError(kErrInvalidCall, "the visit has no row in 消费位置明细表 to read 进场人数 from");
  }
  return segment.positions->Item(segment.positions->Count()).Item("进场人数").LeadingNumber();
}

// The first slot record of `mode` at `at`, or none.
std::optional<SlotPriceRecord> FirstSlotRecord(const std::string& mode, const std::string& at) {
  CollectionRef records;
  GetSlotRowsAt(mode, at, records);
  if (records->Count() == 0) return std::nullopt;
  return ReadSlotPriceRecord(records->Item(1));
}

// The slot window of `mode` that prices `probe`, or none when no slot ends
// after the probe (no row, or a fall-back window that lies before it): a walk
// could not move on from there.
struct SlotWindow {
  std::string start;
  std::string end;
  double price = 0;
  Moment end_moment;
};

std::optional<SlotWindow> SlotAt(const std::string& mode, const Moment& probe) {
  double price = 0;
  double min_amount = 0;
  std::string start;
  std::string end;
  GetSlotPriceOn(mode, FormatMoment(probe, kMomentPattern), price, min_amount, start, end);
  const std::optional<Moment> end_moment = ParseMoment(end);
  if (!end_moment || *end_moment <= probe) return std::nullopt;
  return SlotWindow{MomentText(start), FormatMoment(*end_moment, kMomentPattern), price, *end_moment};
}

// The walk in the segment's own mode: one piece per slot, the last one
// running to the segment's end.
bool WalkOwnMode(const Segment& segment, Pieces& pieces) {
  const Moment end = ToMoment(segment.end);
  Moment probe = ToMoment(segment.start);
  for (;;) {
    const std::optional<SlotWindow> slot = SlotAt(segment.mode, probe);
    if (!slot) return false;
    const std::string piece_start = Later(slot->start, segment.start);
    const Moment next = AddMinutes(slot->end_moment, 1);
    if (next >= end) {
      AddPiece(pieces, {piece_start, segment.end, segment.mode, Value()});
      return true;
    }
    AddPiece(pieces, {piece_start, Earlier(slot->end, segment.end), segment.mode, Value()});
    probe = next;
  }
}

// The walk in the default mode `mode` from `from` to the segment's end: one
// piece per slot, each within its slot, carrying the slot's price when
// `with_prices`.
bool WalkDefaultMode(const Segment& segment, const std::string& mode, const std::string& from, bool with_prices,
                     Pieces& pieces) {
  const Moment end = ToMoment(segment.end);
  Moment probe = ToMoment(from);
  do {
    const std::optional<SlotWindow> slot = SlotAt(mode, probe);
    if (!slot) return false;
    AddPiece(pieces, {Later(slot->start, from), Earlier(slot->end, segment.end), mode,
                      with_prices ? Value(slot->price) : Value()});
    probe = AddMinutes(slot->end_moment, 1);
  } while (probe < end);
  return true;
}

// The default mode of the segment's room type in force at `at`: the first
// mode listed there whose "是否默认使用" is 1; none when no mode is in force or
// none of them is a default.
std::optional<std::string> SmallBillDefaultMode(const Segment& segment, const std::string& at) {
  CollectionRef modes = Collection::New();
  GetRunModeList(at, modes, "", "", segment.room_type);
  for (int i = 1; i <= modes->Count(); ++i) {
    const RunModeRecord mode = ReadRunModeRecord(modes->Item(i));
    if (mode.is_default == 1) return mode.mode_code;
  }
  return std::nullopt;
}

// The package piece from the start to `package_end`, then, when the stay
// outlasts it, the default mode's pieces from there.
bool CutPackage(const Segment& segment, const std::string& package_end, bool outlasts, bool with_prices,
                Pieces& pieces) {
  AddPiece(pieces, {segment.start, package_end, segment.mode, with_prices ? Value(segment.price) : Value()});
  if (!outlasts) return true;
  const std::optional<std::string> default_mode = SmallBillDefaultMode(segment, package_end);
  return default_mode && WalkDefaultMode(segment, *default_mode, package_end, with_prices, pieces);
}

// A piece's times written "yyyy/mm/dd hh:mm:ss" for minute pricing, or none
// when pricing must stop there (an empty time, or a day or more).
std::optional<std::pair<std::string, std::string>> MinuteTimes(const BillPiece& piece) {
  const std::string s = StayMoment(piece.start);
  const std::string e = StayMoment(piece.end);
  if (s.empty() || e.empty() || MinutesBetween(s, e) >= kDayMinutes) return std::nullopt;
  return std::pair{s, e};
}

Value MinuteFee(const std::string& mode, const std::pair<std::string, std::string>& times) {
  double fee = 0;
  std::string fashion;
  ReckonMinuteFee(mode, times.first, times.second, fee, fashion);
  return Value(fee);
}

// The end of the first slot's clock time after the start: the slot's end
// time on the start's day, or on the next day for a slot past midnight
// entered after its start; an end "24:00:00" is the next day's 00:00:00.
std::string SlotEndClock(const Segment& segment, const SlotPriceRecord& slot) {
  const std::string s = FormatMoment(std::string_view(slot.start), kTimePattern);
  const std::string e = FormatMoment(std::string_view(slot.end), kTimePattern);
  const Moment start = ToMoment(segment.start);
  Moment day = DateOf(start);
  if (s > e && s <= FormatMoment(start, kTimePattern)) day = AddDays(day, 1);
  if (e == "24:00:00") return FormatMoment(AddDays(day, 1), kMomentPattern);
  return MomentText(FormatMoment(day, kDatePattern) + " " + e);
}

// ---- The roads. Each cuts the segment, prices its pieces into `items` and
// says whether the whole segment was priced.

bool PricePlainMinutes(const Segment& segment, std::vector<CollectionRef>& items) {
  Pieces pieces;
  if (!WalkOwnMode(segment, pieces)) return false;
  for (const BillPiece& piece : pieces) {
    const auto times = MinuteTimes(piece);
    if (!times) return false;
    items.push_back(MakeItem(KeyOrder::kB, segment, times->first, times->second, MinuteFee(piece.mode, *times),
                             piece.mode));
  }
  return true;
}

// Each piece priced by its own slot's "基价类型": by the minute, at its price,
// or at its price per person; a piece without a slot keeps the type of the
// piece before it.
bool PriceByType(const Segment& segment, const Pieces& pieces, std::vector<CollectionRef>& items) {
  std::string price_type;
  for (const BillPiece& piece : pieces) {
    const auto times = MinuteTimes(piece);
    if (!times) return false;
    if (const auto slot = FirstSlotRecord(piece.mode, piece.start)) price_type = slot->price_type;
    std::optional<Value> fee;
    if (price_type == "0") {
      fee = MinuteFee(piece.mode, *times);
    } else if (price_type == "1") {
      fee = Value(piece.price.LeadingNumber());
    } else if (price_type == "2") {
      fee = Value(piece.price.LeadingNumber() * Persons(segment));
    }
    items.push_back(MakeItem(KeyOrder::kA, segment, times->first, times->second, fee, piece.mode));
  }
  return true;
}

bool PriceMinimumUse(const Segment& segment, std::vector<CollectionRef>& items) {
  const std::string use_end = MinutesAfter(segment.start, segment.minimum_use);
  if (!(segment.end > use_end)) {
    const BillPiece piece{segment.start, segment.end, segment.mode, Value()};
    const auto times = MinuteTimes(piece);
    if (!times) return false;
    items.push_back(MakeItem(KeyOrder::kB, segment, times->first, times->second, MinuteFee(segment.mode, *times),
                             segment.mode));
    return true;
  }
  Pieces pieces;
  AddPiece(pieces, {segment.start, use_end, segment.mode, Value(segment.price)});
  const std::optional<std::string> default_mode = SmallBillDefaultMode(segment, segment.end);
  if (!default_mode || !WalkDefaultMode(segment, *default_mode, use_end, true, pieces)) return false;
  return PriceByType(segment, pieces, items);
}

bool PricePackage(const Segment& segment, const SlotPriceRecord& slot, std::vector<CollectionRef>& items) {
  const std::string& time_type = slot.time_kind;
  const double package_minutes = StrictNumber(slot.min_minutes);
  std::string package_end;
  bool outlasts = false;
  if (time_type == "1" || time_type == "2" || time_type == "3") {
    package_end = MinutesAfter(segment.start, package_minutes);
    outlasts = static_cast<double>(MinutesBetween(segment.start, segment.end)) > package_minutes;
  } else if (time_type == "4") {
    package_end = SlotEndClock(segment, slot);
    outlasts = segment.end > package_end;
  } else {
    return true;  // a package of another time type is not itemised
  }
  Pieces pieces;
  if (!CutPackage(segment, package_end, outlasts, true, pieces)) return false;

  for (const BillPiece& piece : pieces) {
    const std::optional<SlotPriceRecord> piece_slot = FirstSlotRecord(piece.mode, piece.start);
    if (!piece_slot) return false;
    const std::string& price_type = piece_slot->price_type;
    if (price_type == "0") {
      const auto times = MinuteTimes(piece);
      if (!times) return false;
      items.push_back(MakeItem(KeyOrder::kA, segment, times->first, times->second, MinuteFee(piece.mode, *times),
                               piece.mode));
    } else if (price_type == "1") {
      items.push_back(MakeItem(KeyOrder::kA, segment, piece.start, piece.end, piece.price, piece.mode));
    }
  }
  return true;
}

bool PricePerPerson(const Segment& segment, const SlotPriceRecord& slot, std::vector<CollectionRef>& items) {
  const std::string package_end = SlotEndClock(segment, slot);
  const double person_type = LeadingNumber(slot.head_kind);
  Pieces pieces;
  if (!CutPackage(segment, package_end, segment.end > package_end, false, pieces)) return false;

  std::string price = segment.price;
  std::string price_type;
  for (const BillPiece& piece : pieces) {
    const auto times = MinuteTimes(piece);
    if (!times) return false;
    if (const auto piece_slot = FirstSlotRecord(piece.mode, piece.start)) {
      price = piece_slot->base_price;
      price_type = piece_slot->price_type;
    }
    std::optional<Value> fee;
    if (price_type == "0") {
      fee = MinuteFee(piece.mode, *times);
    } else if (price_type == "1") {
      fee = Value(LeadingNumber(price));
    } else if (price_type == "2" && person_type != 1) {
      fee = Value(LeadingNumber(price) * Persons(segment));
    }
    items.push_back(MakeItem(KeyOrder::kA, segment, times->first, times->second, fee, piece.mode));
  }
  return true;
}

}  // namespace

std::string MinutesAfter(const std::string& start, double minutes) {
  return FormatMoment(AddFractionalMinutes(ToMoment(start), minutes), kMomentPattern);
}

int16_t ReckonSmallBillItems(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                             CollectionRef& fee_rows, std::string batch_code, const std::string& /*reserved*/,
                             std::string room_code) {
  if (batch_code.empty()) {
    std::string room_name, logic_no, buy_code, entertain_no;
    GetRoomIdentity(room_code, room_name, logic_no, batch_code, buy_code, entertain_no, 0);
  }
  Segment segment;
  segment.positions = QueryRowList(*ThreadGateway(), Statement{"SELECT * FROM 消费位置明细表 WHERE 批次号 = ?",
                                                              {Value(batch_code)}});
  if (!fee_rows) return 0;

  segment.mode = mode_code;
  segment.start = FormatMoment(ToMoment(start_time), kMomentPattern);
  segment.end = FormatMoment(ToMoment(end_time), kMomentPattern);
  segment.room = room_code;
  const std::optional<SlotPriceRecord> found = FirstSlotRecord(mode_code, segment.start);
  const CollectionRef mode_rows = LoadModeRows();
  if (!found) return -1;
  const SlotPriceRecord& slot = *found;

  const std::string& price_type = slot.price_type;
  StrictNumber(slot.min_minutes);
  const double flag = MemberPricingFlag();
  if (flag == 0 || flag == 1) {
    segment.price = flag == 0 ? slot.discounted_price : slot.member_price;
    segment.minimum = LeadingNumber(flag == 0 ? slot.min_amount : slot.member_minimum);
  }
  if (const Value* mode_row = FindModeRow(mode_rows, mode_code)) {
    segment.room_type = RoomTypeOf(*mode_row);
    segment.discount_flag = DiscountFlagOf(*mode_row);
    segment.minimum_use = MinimumUseMinutesOf(*mode_row);
  }

  std::vector<CollectionRef> items;
  bool priced = true;
  if (price_type == "0") {
    priced = LeadingNumber(slot.time_kind) == 3 ? PriceMinimumUse(segment, items)
                                                            : PricePlainMinutes(segment, items);
  } else if (price_type == "1") {
    priced = PricePackage(segment, slot, items);
  } else if (price_type == "2") {
    priced = PricePerPerson(segment, slot, items);
  }
  if (!priced) return -1;
  for (CollectionRef& item : items) fee_rows->Add(Value(item));
  return 0;
}

}  // namespace rovenna
