#include "smallbill/reckon_small_bill_items.h"

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/billing_codes.h"
#include "common/get_room_identity.h"
#include "common/run_mode_record.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "fees/get_stay_window.h"
#include "fees/reckon_minute_fee.h"
#include "platform/call_memo.h"
#include "platform/moment.h"
#include "platform/named_error.h"
#include "platform/row_queries.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"
#include "smallbill/get_run_mode_list.h"

namespace rovenna {
namespace {

// A piece of the segment before pricing: moments "yyyy-mm-dd hh:mm:ss" (as
// the slot windows write them), its mode and, on the roads that name one, its
// price (Empty otherwise).
struct BillPiece {
  std::string start;
  std::string end;
  std::string mode;
  Value price;
};

using Pieces = std::vector<BillPiece>;

// What the per-person prices read of the visit's position rows: how many
// there are and "进场人数" of the last one.
struct Positions {
  int count = 0;
  double last_persons = 0;
};

// The position rows of the visit, read once per call.
const Positions& PositionsOf(const CallReads& reads, const std::string& batch_code) {
  std::string key = "SmallBillPositions";
  AppendKeyText(key, batch_code);
  return reads.Derived<Positions>(key, [&] {
    const CollectionRef rows = QueryRowList(
        reads.gateway(), Statement{"SELECT 进场人数 FROM 消费位置明细表 WHERE 批次号 = ?", {Value(batch_code)}});
    Positions positions;
    positions.count = rows->Count();
    if (positions.count > 0) positions.last_persons = rows->Item(positions.count).Item("进场人数").LeadingNumber();
    return positions;
  });
}

// What every item of the segment carries, and what its roads read.
struct Segment {
  const CallReads* reads = nullptr;
  std::string mode;
  std::string start;  // "yyyy-mm-dd hh:mm:ss"
  std::string end;
  std::string room;
  std::string discount_flag = "0";
  std::string room_type;
  double minimum_use = 0;
  double minimum = 0;  // the segment minimum, by the member flag
  std::string price;   // the segment price as stored, by the member flag
  const Positions* positions = nullptr;
};

using Keys = SmallBillItem::Keys;

// A segment that cannot be priced whole: says why (LastFailure) and gives
// false.
bool Unpriced(const std::string& why) {
  NoteFailure(why);
  return false;
}

SmallBillItem MakeItem(Keys keys, const Segment& segment, const std::string& start, const std::string& end,
                       std::optional<Value> fee, const std::string& mode) {
  return {keys, start, end, std::move(fee), Value(segment.discount_flag), Value(segment.minimum), segment.room, mode};
}

const std::string& Later(const std::string& a, const std::string& b) { return a < b ? b : a; }
const std::string& Earlier(const std::string& a, const std::string& b) { return b < a ? b : a; }

void AddPiece(Pieces& pieces, BillPiece piece) {
  CountInt16(pieces.size() + 1, "small-bill pieces of one charge segment");
  pieces.push_back(std::move(piece));
}

// The persons of the visit: "进场人数" of its last position row.
double Persons(const Segment& segment) {
  if (segment.positions->count == 0) {
    RaiseError(kErrInvalidCall, "the visit has no row in 消费位置明细表 to read 进场人数 from");
  }
  return segment.positions->last_persons;
}

// The first slot row of `mode` in force at the moment text `at` (which must
// be a moment), or null.
const SlotRow* SlotInForce(const CallReads& reads, const std::string& mode, const std::string& at) {
  const std::vector<const SlotRow*>& rows = SlotRowsInForceAt(reads, mode, ToMoment(at));
  return rows.empty() ? nullptr : rows.front();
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

std::optional<SlotWindow> SlotAt(const CallReads& reads, const std::string& mode, const Moment& probe) {
  const std::optional<PricingSlot> slot = PricingSlotAt(reads, mode, probe);
  if (!slot) return std::nullopt;
  double price = 0;
  double min_amount = 0;
  MemberSlotPrice(slot->row->record, price, min_amount);
  const std::optional<Moment> end_moment = ParseMoment(slot->end);
  if (!end_moment || *end_moment <= probe) return std::nullopt;
  return SlotWindow{MomentText(slot->start), FormatMoment(*end_moment, kMomentPattern), price, *end_moment};
}

std::string NoSlotEndsAfter(const std::string& mode, const Moment& probe) {
  return "no slot of " + NamedValue("模式编号", mode) + " in force at " + FormatMoment(probe, kMomentPattern) +
         " ends after it: the walk cannot move on";
}

// The walk in the segment's own mode: one piece per slot, the last one
// running to the segment's end.
bool WalkOwnMode(const Segment& segment, Pieces& pieces) {
  const Moment end = ToMoment(segment.end);
  Moment probe = ToMoment(segment.start);
  for (;;) {
    const std::optional<SlotWindow> slot = SlotAt(*segment.reads, segment.mode, probe);
    if (!slot) return Unpriced(NoSlotEndsAfter(segment.mode, probe));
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
    const std::optional<SlotWindow> slot = SlotAt(*segment.reads, mode, probe);
    if (!slot) return Unpriced(NoSlotEndsAfter(mode, probe));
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
  for (const RunModeRecord& mode : RunModesAt(*segment.reads, ToMoment(at), "", "", segment.room_type)) {
    if (mode.is_default == 1) return mode.mode_code;
  }
  return std::nullopt;
}

std::string NoDefaultModeAt(const Segment& segment, const std::string& at) {
  return "no default mode (\"是否默认使用\" 1) of " + NamedValue("房间类型编号", segment.room_type) +
         " is in force at " + at;
}

// The package piece from the start to `package_end`, then, when the stay
// outlasts it, the default mode's pieces from there.
bool CutPackage(const Segment& segment, const std::string& package_end, bool outlasts, bool with_prices,
                Pieces& pieces) {
  AddPiece(pieces, {segment.start, package_end, segment.mode, with_prices ? Value(segment.price) : Value()});
  if (!outlasts) return true;
  const std::optional<std::string> default_mode = SmallBillDefaultMode(segment, package_end);
  if (!default_mode) return Unpriced(NoDefaultModeAt(segment, package_end));
  return WalkDefaultMode(segment, *default_mode, package_end, with_prices, pieces);
}

// A piece's times written "yyyy/mm/dd hh:mm:ss" for minute pricing, or none
// when pricing must stop there (an empty time, or a day or more).
std::optional<std::pair<std::string, std::string>> MinuteTimes(const BillPiece& piece) {
  const std::string s = StayMoment(piece.start);
  const std::string e = StayMoment(piece.end);
  if (s.empty() || e.empty() || MinutesBetween(s, e) >= kDayMinutes) return std::nullopt;
  return std::pair{s, e};
}

std::string UnpricedPiece(const BillPiece& piece) {
  return "the piece from \"" + piece.start + "\" to \"" + piece.end + "\" (" + NamedValue("模式编号", piece.mode) +
         ") has no time or lasts a day or more";
}

Value MinuteFee(const std::string& mode, const std::pair<std::string, std::string>& times) {
  double fee = 0;
  std::string fashion;
  ReckonMinuteFee(mode, times.first, times.second, fee, fashion);
  return Value(fee);
}

// The moment text `start` moved on by `minutes` (to the nearest second),
// written "yyyy-mm-dd hh:mm:ss".
std::string MinutesAfter(const std::string& start, double minutes) {
  return FormatMoment(AddFractionalMinutes(ToMoment(start), minutes), kMomentPattern);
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

bool PricePlainMinutes(const Segment& segment, std::vector<SmallBillItem>& items) {
  Pieces pieces;
  if (!WalkOwnMode(segment, pieces)) return false;
  for (const BillPiece& piece : pieces) {
    const auto times = MinuteTimes(piece);
    if (!times) return Unpriced(UnpricedPiece(piece));
    items.push_back(
        MakeItem(Keys::kB, segment, times->first, times->second, MinuteFee(piece.mode, *times), piece.mode));
  }
  return true;
}

// Each piece priced by its own slot's "基价类型": by the minute, at its price,
// or at its price per person; a piece without a slot keeps the type of the
// piece before it.
bool PriceByType(const Segment& segment, const Pieces& pieces, std::vector<SmallBillItem>& items) {
  PriceType price_type = PriceType::kOther;
  for (const BillPiece& piece : pieces) {
    const auto times = MinuteTimes(piece);
    if (!times) return Unpriced(UnpricedPiece(piece));
    if (const SlotRow* slot = SlotInForce(*segment.reads, piece.mode, piece.start)) {
      price_type = SlotPriceType(*segment.reads, piece.mode, *slot);
    }
    std::optional<Value> fee;
    if (price_type == PriceType::kPerMinute) {
      fee = MinuteFee(piece.mode, *times);
    } else if (price_type == PriceType::kFlat) {
      fee = Value(piece.price.LeadingNumber());
    } else if (price_type == PriceType::kPerBlock) {
      fee = Value(piece.price.LeadingNumber() * Persons(segment));
    }
    items.push_back(MakeItem(Keys::kA, segment, times->first, times->second, std::move(fee), piece.mode));
  }
  return true;
}

bool PriceMinimumUse(const Segment& segment, std::vector<SmallBillItem>& items) {
  const std::string use_end = MinutesAfter(segment.start, segment.minimum_use);
  if (!(segment.end > use_end)) {
    const BillPiece piece{segment.start, segment.end, segment.mode, Value()};
    const auto times = MinuteTimes(piece);
    if (!times) return Unpriced(UnpricedPiece(piece));
    items.push_back(
        MakeItem(Keys::kB, segment, times->first, times->second, MinuteFee(segment.mode, *times), segment.mode));
    return true;
  }
  Pieces pieces;
  AddPiece(pieces, {segment.start, use_end, segment.mode, Value(segment.price)});
  const std::optional<std::string> default_mode = SmallBillDefaultMode(segment, segment.end);
  if (!default_mode) return Unpriced(NoDefaultModeAt(segment, segment.end));
  if (!WalkDefaultMode(segment, *default_mode, use_end, true, pieces)) return false;
  return PriceByType(segment, pieces, items);
}

bool PricePackage(const Segment& segment, const SlotPriceRecord& slot, std::vector<SmallBillItem>& items) {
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
    const SlotRow* piece_slot = SlotInForce(*segment.reads, piece.mode, piece.start);
    if (piece_slot == nullptr) return Unpriced(NoSlotAt(piece.mode, piece.start));
    const PriceType price_type = SlotPriceType(*segment.reads, piece.mode, *piece_slot);
    if (price_type == PriceType::kPerMinute) {
      const auto times = MinuteTimes(piece);
      if (!times) return Unpriced(UnpricedPiece(piece));
      items.push_back(
          MakeItem(Keys::kA, segment, times->first, times->second, MinuteFee(piece.mode, *times), piece.mode));
    } else if (price_type == PriceType::kFlat) {
      items.push_back(MakeItem(Keys::kA, segment, piece.start, piece.end, piece.price, piece.mode));
    }
  }
  return true;
}

bool PricePerPerson(const Segment& segment, const SlotPriceRecord& slot, std::vector<SmallBillItem>& items) {
  const std::string package_end = SlotEndClock(segment, slot);
  const double person_type = LeadingNumber(slot.head_kind);
  Pieces pieces;
  if (!CutPackage(segment, package_end, segment.end > package_end, false, pieces)) return false;

  std::string price = segment.price;
  PriceType price_type = PriceType::kOther;
  for (const BillPiece& piece : pieces) {
    const auto times = MinuteTimes(piece);
    if (!times) return Unpriced(UnpricedPiece(piece));
    if (const SlotRow* piece_slot = SlotInForce(*segment.reads, piece.mode, piece.start)) {
      price = piece_slot->record.base_price;
      price_type = SlotPriceType(*segment.reads, piece.mode, *piece_slot);
    }
    std::optional<Value> fee;
    if (price_type == PriceType::kPerMinute) {
      fee = MinuteFee(piece.mode, *times);
    } else if (price_type == PriceType::kFlat) {
      fee = Value(LeadingNumber(price));
    } else if (price_type == PriceType::kPerBlock && person_type != 1) {
      fee = Value(LeadingNumber(price) * Persons(segment));
    }
    items.push_back(MakeItem(Keys::kA, segment, times->first, times->second, std::move(fee), piece.mode));
  }
  return true;
}

// The visit of an empty batch code: the current one of the room
// (GetRoomIdentity, which may also rewrite the room code).
void IdentifyVisit(std::string& batch_code, std::string& room_code) {
  if (!batch_code.empty()) return;
  std::string room_name, logic_no, buy_code, entertain_no;
  GetRoomIdentity(room_code, room_name, logic_no, batch_code, buy_code, entertain_no, 0);
}

// ReckonSegmentItems once the visit is known.
bool ItemsOfSegment(const CallReads& reads, const std::string& mode_code, const Moment& start, const Moment& end,
                    const std::string& batch_code, const std::string& room_code, std::vector<SmallBillItem>& items) {
  Segment segment;
  segment.reads = &reads;
  segment.positions = &PositionsOf(reads, batch_code);
  segment.mode = mode_code;
  segment.start = FormatMoment(start, kMomentPattern);
  segment.end = FormatMoment(end, kMomentPattern);
  segment.room = room_code;
  const std::vector<const SlotRow*>& in_force = SlotRowsInForceAt(reads, mode_code, start);
  const std::vector<SmallBillMode>& modes = SmallBillModes(reads);
  if (in_force.empty()) return Unpriced(NoSlotAt(mode_code, segment.start));
  const SlotPriceRecord& slot = in_force.front()->record;

  const PriceType price_type = SlotPriceType(reads, mode_code, *in_force.front());
  StrictNumber(slot.min_minutes);
  const double flag = MemberPricingFlag();
  if (flag == 0 || flag == 1) {
    segment.price = flag == 0 ? slot.discounted_price : slot.member_price;
    segment.minimum = LeadingNumber(flag == 0 ? slot.min_amount : slot.member_minimum);
  }
  if (const SmallBillMode* mode = FindSmallBillMode(modes, mode_code)) {
    segment.room_type = mode->room_type;
    segment.discount_flag = mode->discount_flag;
    segment.minimum_use = mode->minimum_use;
  }

  std::vector<SmallBillItem> priced_items;
  bool priced = true;
  if (price_type == PriceType::kPerMinute) {
    priced = LeadingNumber(slot.time_kind) == 3 ? PriceMinimumUse(segment, priced_items)
                                                : PricePlainMinutes(segment, priced_items);
  } else if (price_type == PriceType::kFlat) {
    priced = PricePackage(segment, slot, priced_items);
  } else if (price_type == PriceType::kPerBlock) {
    priced = PricePerPerson(segment, slot, priced_items);
  }
  if (!priced) return false;
  for (SmallBillItem& item : priced_items) items.push_back(std::move(item));
  return true;
}

}  // namespace

std::string NoSlotAt(const std::string& mode, const std::string& at) {
  return NamedValue("模式编号", mode) + " has no slot in force at " + at;
}

CollectionRef WriteSmallBillItem(const SmallBillItem& item) {
  CollectionRef record = Collection::New();
  record->Add(Value(item.start), "开始时间");
  record->Add(Value(item.end), "结束时间");
  if (item.fee) record->Add(*item.fee, "房间费用");
  auto add_room = [&] {
    if (!item.room.empty()) record->Add(Value(item.room), "房间编号");
  };
  switch (item.keys) {
    case Keys::kA:
      record->Add(item.discount_flag, "是否打折");
      record->Add(item.minimum, "最低消费金额");
      record->Add(Value(item.mode), "模式编号");
      add_room();
      break;
    case Keys::kB:
      record->Add(item.discount_flag, "是否打折");
      add_room();
      record->Add(item.minimum, "最低消费金额");
      record->Add(Value(item.mode), "模式编号");
      break;
    case Keys::kZero:
      record->Add(item.minimum, "最低消费金额");
      record->Add(item.discount_flag, "是否打折");
      add_room();
      record->Add(Value(item.mode), "模式编号");
      break;
  }
  return record;
}

bool ReckonSegmentItems(const CallReads& reads, const std::string& mode_code, const Moment& start, const Moment& end,
                        std::string batch_code, std::string room_code, std::vector<SmallBillItem>& items) {
  IdentifyVisit(batch_code, room_code);
  return ItemsOfSegment(reads, mode_code, start, end, batch_code, room_code, items);
}

int16_t ReckonSmallBillItems(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                             CollectionRef& fee_rows, std::string batch_code, const std::string& /*reserved*/,
                             std::string room_code) {
  IdentifyVisit(batch_code, room_code);
  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  PositionsOf(*reads, batch_code);
  if (!fee_rows) return 0;
  const Moment start = ToMoment(start_time);
  const Moment end = ToMoment(end_time);
  std::vector<SmallBillItem> items;
  if (!ItemsOfSegment(*reads, mode_code, start, end, batch_code, room_code, items)) return -1;
  for (const SmallBillItem& item : items) fee_rows->Add(Value(WriteSmallBillItem(item)));
  return 0;
}

}  // namespace rovenna
