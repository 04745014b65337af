/*
 * Converts a StayWindow to and from the dictionary the fee procedures pass around. Both directions
 * use the same four keys, so a window that is written reads back field for field.
 */
#include "common/stay_window.h"

#include "rovenna/error.h"

namespace rovenna {
namespace {

constexpr char kStart[] = "开始时间";
constexpr char kEnd[] = "结束时间";
constexpr char kPreset[] = "预置时间";
constexpr char kNow[] = "现在时间";

}  // namespace

DictionaryRef WriteStayWindow(const StayWindow& window) {
  // Keys are added in the order start, end, preset, now, and a reader that walks the dictionary
  // sees them in that order.
  DictionaryRef out = Dictionary::New();
  out->Add(kStart, Value(window.start));
  out->Add(kEnd, Value(window.end));
  out->Add(kPreset, Value(window.preset_time));
  out->Add(kNow, Value(window.now_time));
  return out;
}

StayWindow ReadStayWindow(const DictionaryRef& window) {
  // An unset dictionary fails with kErrObjectNotSet before any key is read.
  if (!window) RaiseError(kErrObjectNotSet);
  StayWindow out;
  // The order in which the keys were always read.
  out.now_time = window->Item(kNow).ToText();
  out.preset_time = window->Item(kPreset).ToText();
  out.start = window->Item(kStart).ToText();
  out.end = window->Item(kEnd).ToText();
  return out;
}

}  // namespace rovenna
