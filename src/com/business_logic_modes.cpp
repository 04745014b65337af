// The billing-mode methods of BusinessLogic; their work is in src/modes.
#include "common/connect_data_base.h"
#include "modes/get_all_mode.h"
#include "modes/get_all_mode_by_time.h"
#include "modes/get_run_mode_on.h"
#include "platform/call_scope.h"
#include "rovenna/business_logic.h"

namespace rovenna {
namespace {

// GetRunModeOn through the object's own interface, so that each inner call
// binds again from the object's LocalConnect.
RunModeLookup OwnGetRunModeOn(BusinessLogic& self) {
  // The lambda holds a reference to the object, so it may only be called while the object lives.
  // That holds for the GetAllMode and GetAllModeByTime calls below, which use it only during their
  // own call.
  return [&self](const std::string& now_time, CollectionRef& run_mode_info, const std::string& room_code,
                 const std::string& mode_code, const std::string& account_fashion, const std::string& room_type) {
    // Each inner call also opens its own CallScope, nested inside the one that GetAllMode or
    // GetAllModeByTime opened.
    return self.GetRunModeOn(now_time, run_mode_info, room_code, mode_code, account_fashion, room_type);
  };
}

}  // namespace

int16_t BusinessLogic::GetRunModeOn(const std::string& now_time, CollectionRef& run_mode_info,
                                    const std::string& room_code, const std::string& mode_code,
                                    const std::string& account_fashion, const std::string& room_type) {
  CallScope scope;
  ConnectDataBase(LocalConnect());
  return ::rovenna::GetRunModeOn(now_time, run_mode_info, room_code, mode_code, account_fashion, room_type);
}

int16_t BusinessLogic::GetAllMode(DictionaryRef in_data_dic, CollectionRef& out_coll) {
  CallScope scope;
  ConnectDataBase(LocalConnect());
  // The walk receives this lookup in place of the free GetRunModeOn, so each mode it asks about is
  // found the way a host's own GetRunModeOn call would find it.
  return ::rovenna::GetAllMode(OwnGetRunModeOn(*this), std::move(in_data_dic), out_coll);
}

int16_t BusinessLogic::GetAllModeByTime(DictionaryRef in_data_dic, CollectionRef& out_coll) {
  CallScope scope;
  ConnectDataBase(LocalConnect());
  return ::rovenna::GetAllModeByTime(OwnGetRunModeOn(*this), std::move(in_data_dic), out_coll);
}

}  // namespace rovenna
