#include "common/longest_use_minimum.h"

#include <cstdint>
#include <optional>

#include "platform/moment.h"
#include "platform/text_rules.h"

namespace rovenna {
namespace {

// A stay that takes part: its minimum, and its minutes where they count.
struct Use {
  std::string_view minimum;
  std::optional<int64_t> minutes;
};

// Whether `a` was used longer than `b`, or as long with a smaller minimum: a
// use without minutes comes after every use with them.
bool OutranksUse(const Use& a, const Use& b) {
  if (a.minutes.has_value() != b.minutes.has_value()) return a.minutes.has_value();
  if (a.minutes && *a.minutes != *b.minutes) return *a.minutes > *b.minutes;
  return LeadingNumber(a.minimum) < LeadingNumber(b.minimum);
}

}  // namespace

std::string LongestUseMinimum(const std::vector<StoredStay>& stays, OngoingStay ongoing, StayColumns columns,
                              std::string_view batch_code) {
  struct Read {
    std::optional<Moment> start;
    std::optional<Moment> end;
  };
  // Every moment reads, those of the stays that take no part too.
  std::vector<Read> read;
  read.reserve(stays.size());
  for (const StoredStay& stay : stays) {
    read.push_back({ReadStoredMoment(columns.start, stay.start, batch_code),
                    ReadStoredMoment(columns.end, stay.end, batch_code)});
  }

  std::optional<Moment> now;  // the clock, read once where a stay goes on
  auto clock = [&now] {
    if (!now) now = Now();
    return *now;
  };
  std::optional<Use> longest;
  for (size_t i = 0; i < stays.size(); ++i) {
    const StoredStay& stay = stays[i];
    const auto& [start, end] = read[i];
    if (stay.end_null || (ongoing == OngoingStay::kEndAtStart && stay.start_null)) continue;
    const bool goes_on = ongoing == OngoingStay::kEmptyEnd ? stay.end.empty() : start == end;
    if (!goes_on && (stay.start_null || start == end)) continue;
    const std::optional<Moment> to = goes_on ? std::optional<Moment>(clock()) : end;
    Use use{stay.minimum, std::nullopt};
    if (start && to) use.minutes = MinutesBetween(*start, *to);
    if (!longest || OutranksUse(use, *longest)) longest = use;
  }
  return longest ? std::string(longest->minimum) : std::string();
}

}  // namespace rovenna
