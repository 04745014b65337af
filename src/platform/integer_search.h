// A binary search over a range of integers.
#pragma once

#include <cstdint>

namespace rovenna {

// The first integer of [first, last) for which `before` is false, given that
// `before` is true for every integer below some point of the range and false
// from it on; `last` when it is true throughout.
template <typename Before>
int64_t FirstIntegerNotBefore(int64_t first, int64_t last, Before before) {
  while (first < last) {
    const int64_t middle = first + (last - first) / 2;
    if (before(middle)) {
      first = middle + 1;
    } else {
      last = middle;
    }
  }
  return first;
}

}  // namespace rovenna
