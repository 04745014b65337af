/*
 * Answers the slot-row questions over the rows a CallReads holds for one call, each filtering
 * SlotRowsOf(mode) by day, and sometimes by time, with its own fall-backs. Day matching takes two
 * forms: IsSlotRowOfDay compares without case and skips null or BLOB days, while the small bill's
 * passes (SlotRowsInForceAt, PricingSlotAt) compare text exactly. Results that depend only on the
 * mode, or on the mode and a moment, are memoized through reads.Derived, and price types are
 * cached on each SlotRow. The keyed entry points GetSlotRowsAt and GetSlotPriceOn take their reads
 * from the thread's gateway.
 */
#include "common/slot_rows.h"

#include <memory>
#include <set>
#include <vector>

#include "common/mode_window.h"
#include "common/slot_price_record.h"
#include "common/thread_state.h"
#include "platform/call_memo.h"
#include "platform/integer_search.h"
#include "platform/never_destroyed.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// A stored time of day written "hh:mm:ss" ("24:00:00" stays as stored).
std::string StoredTime(const std::string& stored) { return FormatMoment(std::string_view(stored), kTimePattern); }

// The texts of a moment that the small bill's slot passes compare with.
struct SlotMoment {
  std::string moment;   // "yyyy-mm-dd hh:mm:ss"
  std::string day;      // "yyyy-mm-dd"
  std::string time;     // "hh:mm:ss"
  std::string weekday;  // SlotWeekday
  // The moment itself, kept so a pass can shift to the day before or after.
  Moment value;
};

// All four texts are formatted once, so the passes compare only strings.
SlotMoment SlotMomentOf(const Moment& at) {
  return {FormatMoment(at, kMomentPattern), FormatMoment(at, kDatePattern), FormatMoment(at, kTimePattern),
          SlotWeekday(at), at};
}

// The date of `at` moved by `days`, written "yyyy-mm-dd"; -1 gives the day before.
std::string DayShifted(const Moment& at, int64_t days) { return FormatMoment(AddDays(DateOf(at), days), kDatePattern); }

// A placed moment whose time reads "24:00:00" written as the next day's
// 00:00:00; any other moment text written "yyyy-mm-dd hh:mm:ss".
std::string PlacedEnd(const std::string& day_and_time) {
  constexpr std::string_view kMidnight = " 24:00:00";
  // The size test ensures a date part precedes the midnight suffix; "D 24:00:00" becomes the day
  // after D at 00:00:00.
  if (day_and_time.size() > kMidnight.size() &&
      std::string_view(day_and_time).substr(day_and_time.size() - kMidnight.size()) == kMidnight) {
    const Moment day = ToMoment(day_and_time.substr(0, day_and_time.size() - kMidnight.size()));
    return FormatMoment(AddDays(day, 1), kMomentPattern);
  }
  return MomentText(day_and_time);
}

// Whether the row is of the mode and the day, both compared exactly as text
// (the database compares "日期" without case).
bool IsExactlyOfDay(const SlotPriceRecord& slot, const std::string& mode_code, const std::string& day) {
  return slot.mode_code == mode_code && slot.day == day;
}

}  // namespace

std::string SlotWeekday(const Moment& day) { return UpperCase(WeekdayName(day)); }

std::string SlotWeekday(std::string_view at_time) {
  const std::optional<Moment> moment = ParseMoment(at_time);
  // A text that does not parse is upper-cased unchanged, so it matches no weekday row.
  return moment ? SlotWeekday(*moment) : UpperCase(std::string(at_time));
}

std::string SlotTimeOnDay(const std::string& date, const std::string& stored_time) {
  return date + " " + StoredTime(stored_time);
}

bool SameSlotDay(std::string_view stored, std::string_view asked) { return SameTextIgnoringCase(stored, asked); }

namespace {

// Whether the row's "日期" is the day asked for as the database finds it:
// SameSlotDay, a null or a BLOB never.
bool IsSlotRowOfDay(const SlotRow& row, std::string_view day) {
  return !row.day_null && !row.day_blob && SameSlotDay(row.record.day, day);
}

}  // namespace

std::vector<const SlotRow*> SlotRowsOfDay(const CallReads& reads, const std::string& mode_code,
                                          std::string_view day) {
  std::vector<const SlotRow*> rows;
  for (const SlotRow& row : reads.SlotRowsOf(mode_code)) {
    if (IsSlotRowOfDay(row, day)) rows.push_back(&row);
  }
  return rows;
}

std::vector<const SlotRow*> SlotRowsHolding(const CallReads& reads, const std::string& mode_code,
                                            std::string_view day, std::string_view time_of_day) {
  std::vector<const SlotRow*> rows;
  for (const SlotRow& row : reads.SlotRowsOf(mode_code)) {
    // A null start or end excludes the row, however its day compares.
    if (row.start_null || row.end_null || !IsSlotRowOfDay(row, day)) continue;
    // A BLOB orders after every time: as a start it holds none, as an end
    // every one.
    if (!row.start_blob && row.record.start <= time_of_day && (row.end_blob || row.record.end > time_of_day)) {
      rows.push_back(&row);
    }
  }
  return rows;
}

bool HasSlotRowsDated(const CallReads& reads, const std::string& mode_code, std::string_view date) {
  for (const SlotRow& row : reads.SlotRowsOf(mode_code)) {
    if (IsSlotRowOfDay(row, date)) return true;
  }
  return false;
}

const SlotRow* FirstSlotRow(const CallReads& reads, const std::string& mode_code) {
  const std::vector<SlotRow>& rows = reads.SlotRowsOf(mode_code);
  return rows.empty() ? nullptr : &rows.front();
}

const SlotPriceRecord& RecordOrEmpty(const SlotRow* row) {
  static const SlotPriceRecord& kNoRow = NeverDestroyed<const SlotPriceRecord>();
  return row ? row->record : kNoRow;
}

const SlotPriceRecord& FirstSlotRecord(const CallReads& reads, const std::string& mode_code) {
  return RecordOrEmpty(FirstSlotRow(reads, mode_code));
}

const SlotRow* DaySlotRow(const CallReads& reads, const std::string& mode_code, const Moment& day, bool any_row) {
  // The date text is tried first, then the weekday name; the first try that finds any row returns
  // that row, whatever its times.
  for (const std::string& asked : {FormatMoment(day, kDatePattern), SlotWeekday(day)}) {
    const std::vector<const SlotRow*> rows = SlotRowsOfDay(reads, mode_code, asked);
    if (!rows.empty()) return rows.front();
  }
  return any_row ? FirstSlotRow(reads, mode_code) : nullptr;
}

std::optional<double> FlatSlotPrice(const CallReads& reads, const std::string& mode_code, const std::string& start) {
  const Moment day = ToMoment(start);
  // The first row of each try answers it, its price empty or not.
  for (const std::string& date : {FormatMoment(day, kDatePattern), SlotWeekday(day)}) {
    const std::vector<const SlotRow*> rows = SlotRowsOfDay(reads, mode_code, date);
    // An empty "基价" on the first row of a try falls through to the next try rather than answering.
    if (!rows.empty() && !rows.front()->record.base_price.empty()) return LeadingNumber(rows.front()->record.base_price);
  }
  const SlotRow* any = FirstSlotRow(reads, mode_code);
  if (any == nullptr || any->record.base_price.empty()) return std::nullopt;
  return LeadingNumber(any->record.base_price);
}

std::string SlotValueAt(const CallReads& reads, std::string SlotPriceRecord::*column, const std::string& mode_code,
                        const std::string& at) {
  const std::string time_of_day = FormatMoment(std::string_view(at), kTimePattern);
  for (const std::string& day : {FormatMoment(std::string_view(at), kDatePattern), SlotWeekday(at)}) {
    const std::vector<const SlotRow*> rows = SlotRowsHolding(reads, mode_code, day, time_of_day);
    // A holding row whose column is empty counts as no answer, so the weekday try still runs.
    if (!rows.empty() && !(rows.front()->record.*column).empty()) return rows.front()->record.*column;
  }
  return std::string();
}

std::string FlatPriceAt(const CallReads& reads, const std::string& mode_code, const std::string& at) {
  std::string price = SlotValueAt(reads, &SlotPriceRecord::base_price, mode_code, at);
  if (price.empty()) price = FirstSlotRecord(reads, mode_code).base_price;
  return price;
}

namespace {

// The first second of the day whose text "hh:mm:ss" orders at or after
// `text`; kDaySeconds when none does.
int FirstSecondReaching(std::string_view text) {
  // Searches [0, kDaySeconds) for the first second whose written clock text does not order before
  // `text`. A stored "08:30" gives 30600, since "08:29:59" < "08:30" <= "08:30:00". "24:00:00"
  // orders after every written second, so it gives kDaySeconds.
  return static_cast<int>(FirstIntegerNotBefore(0, kDaySeconds, [text](int64_t second) {
    char clock[kTimeTextSize];
    WriteTimeOfDay(second, clock);
    return std::string_view(clock, sizeof clock) < text;
  }));
}

}  // namespace

const std::vector<int32_t>& SlotChangeSeconds(const CallReads& reads, const std::string& mode_code) {
  // The key is the derivation's name followed by the mode code, so each mode is worked out once
  // per call.
  std::string key = "SlotChangeSeconds";
  AppendKeyText(key, mode_code);
  return reads.Derived<std::vector<int32_t>>(key, [&] {
    std::set<std::string> texts;
    // Both the stored and the written form are kept, because some look-ups compare the stored text
    // and others the text written "hh:mm:ss".
    auto both = [&texts](const std::string& stored) {
      texts.insert(stored);
      texts.insert(FormatMoment(std::string_view(stored), kTimePattern));
    };
    for (const SlotRow& row : reads.SlotRowsOf(mode_code)) {
      both(row.record.start);
      both(row.record.end);
    }
    if (const ModeRow* mode = reads.Mode(mode_code)) {
      for (const std::string* stored : {&mode->valid_start, &mode->valid_end}) {
        const std::string written = FormatMoment(std::string_view(*stored), kTimePattern);
        texts.insert(written);
        // A validity end written "24:00:00" also adds "00:00:00", the same instant read as the
        // start of the day.
        if (written == "24:00:00") texts.insert("00:00:00");
      }
    }
    for (const SlotRow& row : reads.SlotRowsOf("")) both(row.record.end);
    std::set<int32_t> seconds;
    for (const std::string& text : texts) {
      // Both where the time reaches the text and where it passes it.
      const int reached = FirstSecondReaching(text);
      if (reached < kDaySeconds) seconds.insert(reached);
      // "08:30:00" gives 30600 and 30601: a start compared with <= changes at the first, an end
      // compared with > changes one second later.
      if (reached + 1 < kDaySeconds) seconds.insert(reached + 1);
    }
    // The std::set leaves the seconds ascending and without duplicates.
    return std::vector<int32_t>(seconds.begin(), seconds.end());
  });
}

void RequirePriceTypes(const CallReads& reads, const std::string& mode_code) {
  // Rows read before stand; the first that holds no price type refuses the
  // mode, at every question.
  for (const SlotRow& row : reads.SlotRowsOf(mode_code)) {
    // The cache sits on a const row, so price_type is written through a member the row allows to
    // change; a type read in an earlier question is not read again.
    if (!row.price_type) row.price_type = ReadPriceType(mode_code, row.record.price_type);
  }
}

PriceType SlotPriceType(const CallReads& reads, const std::string& mode_code, const SlotRow& row) {
  RequirePriceTypes(reads, mode_code);
  // A row of another mode not asked about yet is read here.
  return row.price_type ? *row.price_type : ReadPriceType(mode_code, row.record.price_type);
}

PriceType FirstSlotPriceType(const CallReads& reads, const std::string& mode_code, PriceType without_rows) {
  const SlotRow* first = FirstSlotRow(reads, mode_code);
  return first ? SlotPriceType(reads, mode_code, *first) : without_rows;
}

PriceType TimedModePriceType(const CallReads& reads, const std::string& mode_code) {
  const ModeRow* mode = reads.Mode(mode_code);
  // A mode missing from the reads, or whose calculation is not "0", gives kOther without looking
  // at its rows.
  if (mode == nullptr || !mode->HasFashion("0")) return PriceType::kOther;
  return FirstSlotPriceType(reads, mode_code, PriceType::kOther);
}

const std::vector<const SlotRow*>& SlotRowsInForceAt(const CallReads& reads, const std::string& mode_code,
                                                     const Moment& at_moment) {
  std::string key = "SlotRowsInForceAt";
  AppendKeyText(key, mode_code);
  // The raw bytes of the moment's seconds are appended to the key, so each mode and moment pair is
  // memoized separately.
  key.append(reinterpret_cast<const char*>(&at_moment.seconds), sizeof at_moment.seconds);
  return reads.Derived<std::vector<const SlotRow*>>(key, [&] {
    const SlotMoment at = SlotMomentOf(at_moment);
    const std::vector<SlotRow>& rows = reads.SlotRowsOf(mode_code);
    CountInt16(rows.size(), "slot rows of one mode");

    std::vector<const SlotRow*> result;
    auto pass = [&](const std::string& day, bool test_end) {
      for (const SlotRow& row : rows) {
        if (!IsExactlyOfDay(row.record, mode_code, day)) continue;
        // The row's slot placed around the moment by the daily-window rule.
        std::string start = StoredTime(row.record.start);
        std::string end = StoredTime(row.record.end);
        std::string no_mode;
        ResolveTimeWindow(at.moment, start, end, no_mode);
        // With test_end false, the last pass keeps any weekday row whose placed start is not after
        // the moment, even one whose placed end has passed.
        if (MomentText(start) <= at.moment && (!test_end || MomentText(end) > at.moment)) result.push_back(&row);
      }
    };
    // Each pass runs only when the earlier ones found nothing, so the result holds rows of one
    // pass only: dated, or weekday holding, or weekday started.
    pass(at.day, true);
    if (result.empty()) pass(at.weekday, true);
    if (result.empty()) pass(at.weekday, false);
    return result;
  });
}

int16_t GetSlotRowsAt(const std::string& mode_code, const std::string& at_time, CollectionRef& out_rows) {
  const Moment at = ToMoment(at_time);
  const GatewayRef held = ThreadGateway();
  // `held` stays alive while the reads are used; the returned row vector lives in the reads' memo.
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  CollectionRef result = Collection::New();
  for (const SlotRow* row : SlotRowsInForceAt(*reads, mode_code, at)) {
    result->Add(Value(CopySlotPriceRecord(row->record)));
  }
  // `out_rows` is replaced only once the new collection is complete.
  out_rows = result;
  return 0;
}

std::optional<PricingSlot> PricingSlotAt(const CallReads& reads, const std::string& mode_code, const Moment& at_moment) {
  const SlotMoment at = SlotMomentOf(at_moment);
  std::vector<const SlotRow*> dated;
  std::vector<const SlotRow*> weekday;
  for (const SlotRow& row : reads.SlotRowsOf(mode_code)) {
    // The rows the database finds of the day, narrowed to those written
    // exactly as asked.
    if (row.day_null || row.day_blob) continue;
    if (IsExactlyOfDay(row.record, mode_code, at.day)) dated.push_back(&row);
    if (IsExactlyOfDay(row.record, mode_code, at.weekday)) weekday.push_back(&row);
  }

  const SlotRow* chosen = nullptr;
  std::string start;
  std::string end;
  // A chosen row's slot on the moment's day; an end at or past midnight on
  // the next day.
  auto on_day = [&at, &start, &end](const SlotPriceRecord& slot) {
    start = SlotTimeOnDay(at.day, slot.start);
    // An end starting "00:" or "24:" is placed on the next day with hour "00": "24:00:00" becomes
    // the next day's 00:00:00, "00:30:00" the next day's 00:30:00.
    if (slot.end.starts_with("00:") || slot.end.starts_with("24:")) {
      end = DayShifted(at.value, 1) + " 00" + slot.end.substr(2);
    } else {
      end = SlotTimeOnDay(at.day, slot.end);
    }
  };

  for (const SlotRow* row : dated) {
    const SlotPriceRecord& slot = row->record;
    // Dated ends "00:mm:ss" compare as "24:mm:ss", so a stored "22:00:00"–"00:00:00" holds
    // 23:00:00; times compare as stored texts.
    if (slot.start <= at.time && (slot.end.starts_with("00:") ? "24" + slot.end.substr(2) : slot.end) > at.time) {
      chosen = row;
      break;
    }
  }
  for (size_t i = 0; i < weekday.size() && chosen == nullptr; ++i) {
    // Weekday rows get no "00:" rewrite here, so a slot crossing midnight fails this test and is
    // tried as placed moments below.
    if (weekday[i]->record.start <= at.time && weekday[i]->record.end > at.time) chosen = weekday[i];
  }
  if (chosen != nullptr) {
    on_day(chosen->record);
  } else {
    if (weekday.empty()) return std::nullopt;
    // Each weekday slot placed as moments around the moment.
    for (const SlotRow* row : weekday) {
      const std::string s = StoredTime(row->record.start);
      const std::string e = StoredTime(row->record.end);
      std::string start_day = at.day;
      std::string end_day = at.day;
      // For a slot within one day, a moment at or before its start places it on the day before.
      // For a crossing slot such as "22:00:00"–"02:00:00", a moment at 23:00:00 places it from
      // today 22:00 to tomorrow 02:00, and a moment at 01:00:00 from yesterday 22:00 to today
      // 02:00.
      if (s < e) {
        if (at.time <= s) start_day = end_day = DayShifted(at.value, -1);
      } else if (at.time >= s) {
        end_day = DayShifted(at.value, 1);
      } else {
        start_day = DayShifted(at.value, -1);
      }
      const std::string placed_start = MomentText(start_day + " " + s);
      // PlacedEnd writes an end "24:00:00" as the following day's 00:00:00, so the text comparison
      // below orders it correctly.
      const std::string placed_end = PlacedEnd(end_day + " " + e);
      if (placed_start <= at.moment && placed_end > at.moment) {
        chosen = row;
        start = placed_start;
        end = placed_end;
        break;
      }
    }
    // No placed slot holds the moment: the first weekday row still answers.
    if (chosen == nullptr) {
      chosen = weekday.front();
      on_day(chosen->record);
    }
  }
  return PricingSlot{chosen, std::move(start), std::move(end)};
}

bool MemberSlotPrice(const SlotPriceRecord& slot, double& price, double& min_amount) {
  const double flag = MemberPricingFlag();
  // Only flags 0 and 1 select columns; any other flag leaves both outputs untouched.
  if (flag != 0 && flag != 1) return false;
  const bool member = flag == 1;
  const double new_price = StrictNumber(member ? slot.member_price : slot.discounted_price);
  const double new_min = LeadingNumber(member ? slot.member_minimum : slot.min_amount);
  // Both values are read before either output is written, so a strict read that fails leaves both
  // unchanged.
  price = new_price;
  min_amount = new_min;
  return true;
}

int16_t GetSlotPriceOn(const std::string& mode_code, const std::string& at_time, double& price, double& min_amount,
                       std::string& slot_start, std::string& slot_end) {
  if (at_time.empty()) return 0;
  const Moment at = ToMoment(at_time);
  const GatewayRef held = ThreadGateway();
  const std::shared_ptr<const CallReads> reads = ReadsOfCall(*held);
  std::optional<PricingSlot> slot = PricingSlotAt(*reads, mode_code, at);
  if (!slot) return 0;
  // The flag result is ignored: under an unknown flag the price and minimum keep the caller's
  // values while the slot times are still set.
  MemberSlotPrice(slot->row->record, price, min_amount);
  slot_start = std::move(slot->start);
  slot_end = std::move(slot->end);
  return 0;
}

}  // namespace rovenna
