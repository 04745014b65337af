// A room of "房间表" by code, name or logical number, with its current bill.
#pragma once

#include <cstdint>
#include <string>

namespace rovenna {

// Looks the room up by the criteria among `room_code`, `room_name` and
// `room_logic_no` that are not empty (any one of them matching). One room:
// fills its code, name, logical number and current bill, and, when it has a
// bill, the bill's batch and entertainment number from its newest movement
// row into the room (of the history twin when `use_history` is not 0): by
// "发生时间" read as a moment, the last recorded of equal moments (one that
// does not read fails the call, InMomentOrder); 0. No room: 0 and
// nothing changed. Several rooms: the duplicate-room message, -1 and nothing
// changed.
int16_t GetRoomIdentity(std::string& room_code, std::string& room_name, std::string& room_logic_no,
                        std::string& batch_code, std::string& current_buy_code, std::string& entertain_no,
                        int16_t use_history);

}  // namespace rovenna
