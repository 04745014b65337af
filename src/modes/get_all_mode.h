// GetAllMode: the billing modes with their slot prices in force over a
// period, room type by room type, sampled at the venue's day windows.
#pragma once

#include <cstdint>

#include "rovenna/business_logic.h"

namespace rovenna {

// Binds the thread's gateway from `self`'s LocalConnect and keeps it for its
// own queries. For every room type of the rooms that pass the filters of
// `in_data_dic`, samples the modes in force one minute after the start of
// every day window of "模式时段表" that meets the requested period (one minute
// after the requested start for a window that began before it) by calling
// `self.GetRunModeOn` (which binds again), and appends to `out_coll` one
// RoomTypeModeRecord per mode and sample, with its caption list. Returns 0.
int16_t GetAllMode(BusinessLogic& self, DictionaryRef in_data_dic, CollectionRef& out_coll);

}  // namespace rovenna
