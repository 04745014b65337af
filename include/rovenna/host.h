// What the host installs around the component: where message boxes go, the
// clock, the language of weekday names and the computer-name provider.
#pragma once

#include <functional>
#include <string>

namespace rovenna {

// A modal message box: text and title. The default sink writes
// "title: text" to standard error.
using MessageSink = std::function<void(const std::string& text, const std::string& title)>;
void SetMessageSink(MessageSink sink);
void ResetMessageSink();
// Shows a message box through the installed sink (information icon, OK).
void ShowMessage(const std::string& text, const std::string& title);

// The machine clock, as a local moment "yyyy-mm-dd hh:mm:ss". The default
// reads the system clock. A source's text is read as a moment the host gives
// when a call reads the clock: one without a date, or no moment, fails that
// call with CallError 13 naming "clock" and the text.
using ClockSource = std::function<std::string()>;
void SetClock(ClockSource source);
// Pins the clock to one moment: a date, with or without a time of day
// ("24:00:00" is 00:00:00 of the next day). A time without a date, or a text
// that is no moment, is refused with CallError 13 naming "clock" and the
// text, and the clock stays as it was.
void SetFixedClock(const std::string& moment);
void ResetClock();
// The current moment, "yyyy-mm-dd hh:mm:ss".
std::string ClockNow();

// The language of weekday names: "en" (the default) or "zh". It decides the
// names the slot look-ups search "时段价格表"."日期" for ("MONDAY" or
// "星期一"), so stored weekday names must be written in it. The setting
// ROVENNA_LANGUAGE (en or zh; unset or empty is en) chooses it at the first
// reading; any other value, there or given to SetLanguage, is refused with
// CallError 5 naming it (SetLanguage then keeps the language it had). A host
// calls Language() at start to have a wrong setting refused there.
void SetLanguage(const std::string& language);
std::string Language();

// Stands in for the running object "Virtual.VirtualCheck": when a provider is
// registered, its name is the computer name the component uses.
using ComputerNameProvider = std::function<std::string()>;
void RegisterComputerNameProvider(ComputerNameProvider provider);
void UnregisterComputerNameProvider();

}  // namespace rovenna
