#include "fees/reckon_auto_mode_fee.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "common/billing_codes.h"
#include "common/call_reads.h"
#include "common/fee_record.h"
#include "common/slot_price_record.h"
#include "common/slot_rows.h"
#include "common/thread_state.h"
#include "fees/get_slot_price.h"
#include "fees/get_stay_window.h"
#include "fees/reckon_minute_fee.h"
#include "modes/default_mode_at.h"
#include "modes/split_by_mode_windows.h"
#include "platform/moment.h"
#include "platform/named_error.h"
#include "platform/text_rules.h"
#include "rovenna/error.h"

namespace rovenna {
namespace {

// A piece of the segment under one mode, with the slot row that prices it (the
// slot holding its start); times are moment texts.
struct Piece {
  std::string start;
  std::string end;
  std::string mode;
  const SlotRow* slot;
};

std::string SlashText(std::string_view text) { return FormatMoment(text, kSlashMomentPattern); }

// The later and the earlier of two moment texts "yyyy-mm-dd hh:mm:ss" (a date
// with "24:00:00" orders after every other time of that day).
const std::string& Later(const std::string& a, const std::string& b) { return a < b ? b : a; }
const std::string& Earlier(const std::string& a, const std::string& b) { return b < a ? b : a; }

// `start` moved by a package of `minutes` minutes (to the nearest second); a
// package that ends outside the readable years fails the call.
Moment PackageEnd(const Moment& start, double minutes) {
  static const Moment kFirst = MakeMoment(100, 1, 1);
  static const Moment kLast = MakeMoment(9999, 12, 31, 23, 59, 59);
  const double seconds = std::round(minutes * 60);
  const double end = static_cast<double>(start.seconds) + seconds;
  if (!std::isfinite(seconds) || end < static_cast<double>(kFirst.seconds) ||
      end > static_cast<double>(kLast.seconds)) {
    RaiseError(kErrInvalidCall, "the package of " + NumberText(minutes) + " minutes ends outside the calendar");
  }
  return AddSeconds(start, static_cast<int64_t>(seconds));
}

void AddPiece(std::vector<Piece>& pieces, Piece piece) {
  CountInt16(pieces.size() + 1, "slot pieces of one charge segment");
  pieces.push_back(std::move(piece));
}

// The slot of `mode` that holds the moment `at`, as the slot look-up of the
// minute fee finds it (FindSlotAt: a dated row of the day holding the time,
// else such a weekday row, else a weekday row placed around the moment, so
// that a slot running past midnight holds its times on both sides of it),
// with its window's end as a moment (an end at 24:00:00 read as the next
// day's 00:00:00). A slot whose window does not hold `at` (the look-up's
// fall-back to the first weekday row of the day), or none at all, leaves
// that moment unpriced: the call fails naming the mode and the moment.
struct HeldSlot {
  SlotAt slot;
  Moment end;
};
HeldSlot SlotHolding(const CallReads& reads, const std::string& mode, const Moment& at) {
  const std::string at_text = FormatMoment(at, kMomentPattern);
  std::optional<SlotAt> found = FindSlotAt(reads, mode, at_text);
  if (found) {
    const std::optional<Moment> start = ParseMoment24(found->start);
    const std::optional<Moment> end = ParseMoment24(found->end);
    if (start && end && *start <= at && at < *end) return {std::move(*found), *end};
  }
  RaiseNamedError(kErrInvalidCall, "no time slot of " + NamedValue("模式编号", mode) + " holds " + at_text);
}

// A slot walk: from a probe, the slot holding it, then the slot holding the
// minute after that slot's end, and so on. The price of every slot walked
// must be a number, as the minute fee reads it.
class SlotWalk {
 public:
  SlotWalk(const CallReads& reads, std::string mode) : reads_(reads), mode_(std::move(mode)) {}

  // The slot holding `probe`; gives the window's end as a moment.
  Moment Step(const Moment& probe) {
    HeldSlot held = SlotHolding(reads_, mode_, probe);
    StrictSlotPrice(held.slot.row->record);
    slot_ = std::move(held.slot);
    return held.end;
  }

  std::string start() const { return MomentText(slot_.start); }
  std::string end() const { return MomentText(slot_.end); }
  const SlotRow* row() const { return slot_.row; }

 private:
  const CallReads& reads_;
  std::string mode_;
  SlotAt slot_{nullptr, {}, {}};
};

// The walk in the segment's own mode from `start` to `end`: one piece per
// slot, the last one ending at `end`.
void WalkOwnMode(const CallReads& reads, const std::string& mode_code, const Moment& start, const Moment& end,
                 std::vector<Piece>& pieces) {
  const std::string start_text = FormatMoment(start, kMomentPattern);
  const std::string end_text = FormatMoment(end, kMomentPattern);
  SlotWalk walk(reads, mode_code);
  Moment probe = start;
  for (;;) {
    const Moment window_end = walk.Step(probe);
    const std::string piece_start = Later(walk.start(), start_text);
    const Moment next = AddMinutes(window_end, 1);
    if (next >= end) {
      AddPiece(pieces, {piece_start, end_text, mode_code, walk.row()});
      return;
    }
    AddPiece(pieces, {piece_start, Earlier(FormatMoment(window_end, kMomentPattern), end_text), mode_code,
                      walk.row()});
    probe = next;
  }
}

// The continuation in `mode_code` from the package's end `from` to `end`: one
// piece per slot, each within its slot (an end at 24:00:00 kept as written).
void WalkContinuation(const CallReads& reads, const std::string& mode_code, const Moment& from, const Moment& end,
                      std::vector<Piece>& pieces) {
  const std::string from_text = FormatMoment(from, kMomentPattern);
  const std::string end_text = FormatMoment(end, kMomentPattern);
  SlotWalk walk(reads, mode_code);
  Moment probe = from;
  for (;;) {
    const Moment window_end = walk.Step(probe);
    AddPiece(pieces, {Later(walk.start(), from_text), Earlier(walk.end(), end_text), mode_code, walk.row()});
    probe = AddMinutes(window_end, 1);
    if (probe >= end) return;
  }
}

// Appends the minute-priced record of a piece whose times are `s` and `e`
// ("yyyy/mm/dd hh:mm:ss"); false when pricing must stop there (an empty time
// or a piece of a day or more).
bool AppendMinuteRecord(const std::string& mode_code, const std::string& s, const std::string& e,
                        const FeeRecordSink& add) {
  if (s.empty() || e.empty()) return false;
  if (MinutesBetween(s, e) >= kDayMinutes) return false;
  double fee = 0;
  std::string fashion;
  ReckonMinuteFee(mode_code, s, e, fee, fashion);
  add({s, e, mode_code, Value(fee)});
  return true;
}

}  // namespace

int16_t ReckonAutoModeFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                          const FeeRecordSink& add) {
  const Moment start = ToMoment(start_time, "开始时间");
  const Moment end = ToMoment(end_time, "结束时间");
  const std::string start_text = FormatMoment(start, kMomentPattern);
  const GatewayRef gateway_ref = ThreadGateway();
  DatabaseGateway& gateway = *gateway_ref;

  // The starting slot: the slot of the mode holding the start.
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(gateway);
  const SlotRow& slot_row = *SlotHolding(*reads, mode_code, start).slot.row;
  const SlotPriceRecord& slot = slot_row.record;
  const PriceType slot_type = SlotPriceType(*reads, mode_code, slot_row);
  const double package_minutes = StrictPackageMinutes(slot);
  const std::string room_type = RoomTypeOfMode(*reads, mode_code);

  std::vector<Piece> pieces;
  if (slot_type == PriceType::kPerMinute) {
    WalkOwnMode(*reads, mode_code, start, end, pieces);
    for (const Piece& piece : pieces) {
      if (!AppendMinuteRecord(piece.mode, SlashText(piece.start), SlashText(piece.end), add)) break;
    }
    return 0;
  }
  if (slot_type != PriceType::kFlat) return 0;

  // The package, then the rest of the stay in the room type's default mode.
  const Moment package_end = PackageEnd(start, package_minutes);
  AddPiece(pieces, {start_text, FormatMoment(package_end, kMomentPattern), mode_code, &slot_row});
  if (package_minutes < static_cast<double>(MinutesBetween(start, end))) {
    // No mode in force there ends the records at the package; modes in force
    // without a default one fail the call.
    const std::string at = FormatMoment(package_end, kMomentPattern);
    int in_force = 0;
    const std::optional<std::string> default_mode = DefaultModeAt(at, room_type, &in_force);
    if (in_force == 0) return 0;
    if (!default_mode) {
      RaiseError(kErrInvalidCall, "no default mode of room type " + room_type + " is in force at " + at);
    }
    WalkContinuation(*reads, *default_mode, package_end, end, pieces);
  }

  // Each piece is priced by the slot holding its start; a mode one of whose
  // rows holds no price type is refused before anything is appended.
  std::vector<PriceType> piece_types;
  for (const Piece& piece : pieces) piece_types.push_back(SlotPriceType(*reads, piece.mode, *piece.slot));
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Piece& piece = pieces[i];
    const PriceType piece_type = piece_types[i];
    if (piece_type == PriceType::kPerMinute) {
      if (!AppendMinuteRecord(piece.mode, SlashText(piece.start), StayMoment(piece.end), add)) break;
    } else if (piece_type == PriceType::kFlat) {
      // The slot's "基价", or, where it holds none, the mode's flat price at
      // the piece's start.
      const std::string& price = piece.slot->record.base_price;
      add({MomentText(piece.start), MomentText(piece.end), piece.mode,
           Value(price.empty() ? FlatPriceAt(*reads, piece.mode, piece.start) : price)});
    }
  }
  return 0;
}

int16_t ReckonAutoModeFee(const std::string& mode_code, const std::string& start_time, const std::string& end_time,
                          CollectionRef& result) {
  if (!result) return 0;
  return ReckonAutoModeFee(mode_code, start_time, end_time, AppendingTo(result));
}

}  // namespace rovenna
