// Slot rows: every look-up of rows of "时段价格表" (the time-slot prices of the
// billing modes). A mode's rows hold in "日期" either a calendar date
// "yyyy-mm-dd" or a weekday name (upper-cased full name in the system's
// language, compared without case); a dated row takes precedence over the
// weekday's. The look-ups differ in which fall-backs they take and in what
// they give back, each as its caller's rule says; a new caller picks the one
// it needs here rather than querying "时段价格表" itself. The rows are the
// call's (call_reads.h); none binds: the keyed forms of the small bill's two
// read through the thread's gateway.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/billing_codes.h"
#include "common/call_reads.h"
#include "platform/moment.h"
#include "rovenna/value.h"

namespace rovenna {

// The name under which "时段价格表" holds the weekday rows of a day: the
// upper-cased full weekday name in the system's language.
std::string SlotWeekday(const Moment& day);
// The same for a moment text's day. A text that is no moment is taken
// upper-cased as it is (and so matches no row).
std::string SlotWeekday(std::string_view at_time);

// A slot's stored time of day placed on `date`: the date, a blank and the
// time written "hh:mm:ss" (a stored text that is no time of day, such as
// "24:00:00", stays as stored).
std::string SlotTimeOnDay(const std::string& date, const std::string& stored_time);

// Whether a stored "日期" names the day asked for: ASCII letters compared
// without case, every other byte exactly, as the database's NOCASE compares.
// (A server compares without case by its own collation, which also folds
// letters beyond ASCII; no weekday name or date asked for has one.)
bool SameSlotDay(std::string_view stored, std::string_view asked);

// All rows of the mode for `day` (a date or a weekday name), in the order the
// database returns them: the plain per-day set that the other look-ups narrow.
std::vector<const SlotRow*> SlotRowsOfDay(const CallReads& reads, const std::string& mode_code,
                                          std::string_view day);

// The rows of the mode for `day` whose range holds `time_of_day` ("hh:mm:ss"),
// start included and end excluded, compared as stored texts (as the database
// compares them: a BLOB orders after every text): for callers that want the
// slot of a time within one day, without placing slots past midnight.
std::vector<const SlotRow*> SlotRowsHolding(const CallReads& reads, const std::string& mode_code,
                                            std::string_view day, std::string_view time_of_day);

// Whether the mode has any row dated `date`: the host's mode search orders
// such modes first.
bool HasSlotRowsDated(const CallReads& reads, const std::string& mode_code, std::string_view date);

// The mode's first row, whatever its day (no order: as the database returns
// the rows), or null: for the rules that read the mode's price type and
// amounts from "its" row without regard to the day.
const SlotRow* FirstSlotRow(const CallReads& reads, const std::string& mode_code);
// The record of that row; a record of "" when the mode has none.
const SlotPriceRecord& FirstSlotRecord(const CallReads& reads, const std::string& mode_code);
// The record of `row`; a record of "" when there is no row.
const SlotPriceRecord& RecordOrEmpty(const SlotRow* row);

// The mode's first row for the day of `day`: a row dated that day, else a
// row of its weekday, else, with `any_row`, any row of the mode; null when
// none is found. Unlike SlotRowsHolding it ignores the time.
const SlotRow* DaySlotRow(const CallReads& reads, const std::string& mode_code, const Moment& day, bool any_row);

// "基价" of the mode for the day of the moment `start`, read by its leading
// number: the row dated that day, else the row of its weekday, else any row;
// none when all three give an empty text (a stored null included, where
// DaySlotRow would find the row).
std::optional<double> FlatSlotPrice(const CallReads& reads, const std::string& mode_code, const std::string& start);

// One column of the slot holding the moment text `at`, as stored: of the
// first row dated its day holding its time, else, when that gives "", of the
// first such row of its weekday; "" when neither has one. Unlike DaySlotRow it
// honours the time and falls back also on an empty value.
std::string SlotValueAt(const CallReads& reads, std::string SlotPriceRecord::*column, const std::string& mode_code,
                        const std::string& at);

// The flat price text of a piece starting at `at`: SlotValueAt of "基价", or,
// when that is "", "基价" of any row of the mode ("" when none has one).
std::string FlatPriceAt(const CallReads& reads, const std::string& mode_code, const std::string& at);

// The seconds of the day (ascending, each below 86400) at which an answer
// about the mode at a moment of a day may change: where the time of day,
// written "hh:mm:ss", first reaches or passes one of the texts it is compared
// with (the slot times of the mode, as stored and as written, its validity
// window, the crossing ends of the rows without a mode). Between two of them,
// and within one day, the mode's slot look-ups and the fee engines' mode
// search give one answer.
const std::vector<int32_t>& SlotChangeSeconds(const CallReads& reads, const std::string& mode_code);

// The price type of the slot row `row` of `mode_code` that a method prices
// with: its "基价类型" read by ReadPriceType (billing_codes.h), once every row
// of the mode has been read so. A mode one of whose rows holds no price type
// is thus refused by every method that prices with any of its rows, whichever
// row (first, dated, in force) that method reads. Each row is read once per
// call (SlotRow::price_type); a refusal is raised again at every question.
PriceType SlotPriceType(const CallReads& reads, const std::string& mode_code, const SlotRow& row);
// Refuses the mode as SlotPriceType does, for a method that prices with its
// rows without telling their types apart (SmallReckon, by the minute): reads
// the rows of the mode not read yet, in order.
void RequirePriceTypes(const CallReads& reads, const std::string& mode_code);
// The price type of the mode's first row (FirstSlotRow) read by
// SlotPriceType, `without_rows` when the mode has no row.
PriceType FirstSlotPriceType(const CallReads& reads, const std::string& mode_code, PriceType without_rows);

// The price type of the mode's first row when the mode is timed ("计算方式"
// '0'), kOther when it has no row or another calculation: how the segment
// fee engine tells a block-priced mode before cutting the segment.
PriceType TimedModePriceType(const CallReads& reads, const std::string& mode_code);

// ---- The small bill's two look-ups. Both compare "日期" exactly (case and
// blanks count). The typed forms answer from the call's reads; the keyed
// forms read the thread's gateway.

// The rows of `mode_code` in force at `at`, in the order the database returns
// them. Each row's times of day are placed around the moment by
// ResolveTimeWindow (no mode code): a slot whose end is not after its start
// runs from the start of the day to the next day. Rows dated the moment's day
// ("日期" exactly "yyyy-mm-dd") that hold the moment come first; else rows of
// its weekday (exactly SlotWeekday) that hold it; else the weekday rows that
// started by then. A row time that is no time of day or more than 32767 rows
// of the mode (CountInt16) fail the call. Worked out once per mode and moment in a call.
// Unlike GetSlotPrice and SlotRowsHolding it gives every row in force, placed
// by the daily-window rule, because the small bill reads a row's price, time
// and person types rather than a price.
const std::vector<const SlotRow*>& SlotRowsInForceAt(const CallReads& reads, const std::string& mode_code,
                                                     const Moment& at);

// The same for the text `at_time` (a text that is no moment fails the call):
// replaces `out_rows` with a new collection of the keyed records of
// CopySlotPriceRecord (18 columns). Always 0.
int16_t GetSlotRowsAt(const std::string& mode_code, const std::string& at_time, CollectionRef& out_rows);

// The slot of `mode_code` that prices `at`, with its window: "yyyy-mm-dd
// hh:mm:ss" each (an end at midnight written as the next day's 00:00:00; a
// stored time that is no time of day stays in the text as stored). Tries
// dated rows holding the time of day (an end "00:mm:ss" counts as
// "24:mm:ss"), then weekday rows holding it as stored, then weekday rows
// placed as moments around it (past midnight into the next day or from the
// day before); failing all, the first weekday row on the moment's day, whose
// window may lie before the moment or end before it starts. None when no row
// dated the day holds the time and the mode has no row of its weekday.
struct PricingSlot {
  const SlotRow* row = nullptr;
  std::string start;
  std::string end;
};
std::optional<PricingSlot> PricingSlotAt(const CallReads& reads, const std::string& mode_code, const Moment& at);

// The price and minimum of a pricing slot by the thread's member pricing flag
// (0: "折后基价" and "最低消费金额", 1: "会员折后基价" and "会员最低消费"): the
// price strictly a number (a stored 0 kept), the minimum its leading number.
// False, with both untouched, under any other flag.
bool MemberSlotPrice(const SlotPriceRecord& slot, double& price, double& min_amount);

// PricingSlotAt for the text `at_time`: sets `slot_start`, `slot_end` and,
// by MemberSlotPrice, `price` and `min_amount`. With no row, or an empty
// `at_time`, every output keeps what the caller passed; any other text that
// is no moment fails the call. Always 0.
// Unlike the fee engine's GetSlotPrice the price is the stored discounted
// price chosen by the member flag (not 基价 × 折扣), a dated end "00:mm:ss"
// counts past midnight and placed weekday slots before the moment lie on the
// day before, because the small bill prices its pieces at the prices the
// front desk sees on its printed bill.
int16_t GetSlotPriceOn(const std::string& mode_code, const std::string& at_time, double& price, double& min_amount,
                       std::string& slot_start, std::string& slot_end);

}  // namespace rovenna
