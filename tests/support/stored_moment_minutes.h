// Minute counts between stored moments as the embedded backend reads them,
// which every backend's dialect counts alike: hour 24 ends its day, slashes
// and blanks around; where a moment is empty the count is NULL (read as "").
#pragma once

#include <vector>

namespace rovenna::testing {

struct MinuteCount {
  const char *from, *to, *minutes;
};

inline const std::vector<MinuteCount>& StoredMomentMinuteCounts() {
  static const std::vector<MinuteCount> counts = {
      {"2026-12-14 18:00:00", "2026-12-14 24:00:00", "360"},
      {"2026-12-14 24:00:00", "2026-12-15 00:30:00", "30"},
      {"2026/12/14 18:00:00", "2026/12/14 24:00:00", "360"},
      {" 2026-12-14 18:00:00", "2026-12-14 20:00:00 ", "120"},
      {"2026-12-14 18:00:00", "", ""},
  };
  return counts;
}

}  // namespace rovenna::testing
