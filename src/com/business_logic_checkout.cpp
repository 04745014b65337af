// The checkout methods of BusinessLogic; their work is in src/checkout.
#include "checkout/room_reck_b.h"
#include "checkout/room_reckoning.h"
#include "checkout/show_me.h"
#include "com/member_table.h"
#include "common/connect_data_base.h"
#include "platform/call_scope.h"
#include "platform/named_error.h"
#include "rovenna/business_logic.h"

namespace rovenna {

// Binds the thread's database from LocalConnect as it stands at this call, before the work.
// Whatever the binding throws ends the call before any figure is read or written.
int16_t BusinessLogic::RoomReckB(const std::string& batch_code, const std::string& buy_code,
                                 DictionaryRef condition_dic, DictionaryRef& out_coll) {
  CallScope scope;
  ConnectDataBase(LocalConnect());
  return ::rovenna::RoomReckB(batch_code, buy_code, std::move(condition_dic), out_coll);
}

// Touches no database, so it works with LocalConnect unset. The null check is made here so that
// the error names the argument by position and name.
Value BusinessLogic::ShowMe(CollectionRef& my_out, std::string& my_path) {
  CallScope scope;
  // Nothing is appended and MyPath stays as it was.
  if (!my_out) {
    RaiseNamedError(kErrObjectNotSet, ArgumentName("ShowMe", 1, "MyOut") + " needs a collection for the figure names");
  }
  return ::rovenna::ShowMe(my_out, my_path);
}

int16_t BusinessLogic::RoomReckoning(const std::string& batch_code, const std::string& buy_code,
                                     const std::string& room_code, DictionaryRef condition, DictionaryRef& out_coll,
                                     int16_t& reckoning_type) {
  CallScope scope;
  ConnectDataBase(LocalConnect());
  return ::rovenna::RoomReckoning(batch_code, buy_code, room_code, std::move(condition), out_coll, reckoning_type);
}

// The form without ReckoningType settles with type 0: open segments end at the condition's 现在时间.
int16_t BusinessLogic::RoomReckoning(const std::string& batch_code, const std::string& buy_code,
                                     const std::string& room_code, DictionaryRef condition,
                                     DictionaryRef& out_coll) {
  int16_t reckoning_type = 0;
  return RoomReckoning(batch_code, buy_code, room_code, std::move(condition), out_coll, reckoning_type);
}

}  // namespace rovenna
