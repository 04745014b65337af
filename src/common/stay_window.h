// StayWindow: the period a bill's charge segments are billed for, with the
// two moments that close running segments, as the bill's fee procedures pass
// it to one another (a dictionary).
#pragma once

#include <string>

#include "rovenna/value.h"

namespace rovenna {

struct StayWindow {
  std::string start;        // "开始时间"
  std::string end;          // "结束时间"
  std::string preset_time;  // "预置时间"
  std::string now_time;     // "现在时间"
};

// A new dictionary "开始时间", "结束时间", "预置时间", "现在时间", in this order.
DictionaryRef WriteStayWindow(const StayWindow& window);

// Reads the four keys as text, adding an absent key with Empty as a
// dictionary read does (an unset dictionary fails the call, error 91).
StayWindow ReadStayWindow(const DictionaryRef& window);

}  // namespace rovenna
