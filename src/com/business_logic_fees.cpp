// The charge-segment methods of BusinessLogic; their work is in src/fees.
#include "common/connect_data_base.h"
#include "common/thread_state.h"
#include "fees/bak_table_item.h"
#include "fees/bak_up_charge.h"
#include "fees/for_mat_charge.h"
#include "platform/call_scope.h"
#include "rovenna/business_logic.h"

namespace rovenna {
namespace {

// Binds for the two methods that turn any failure into -1, binding included.
bool BindOrFail(const DictionaryRef& local_connect) {
  // The failure record is cleared before binding, and whatever the binding throws is noted, so a
  // -1 from either method carries its cause for LastFailure.
  ClearFailure();
  try {
    ConnectDataBase(local_connect);
    return true;
  } catch (...) {
    NoteCurrentFailure();
    return false;
  }
}

}  // namespace

// ForMatCharge, ConsumeQuery and AccountRoom bind outside any catch, so a binding failure ends the
// call instead of turning into -1.
int16_t BusinessLogic::ForMatCharge(DictionaryRef in_date) {
  CallScope scope;
  ConnectDataBase(LocalConnect());
  return ::rovenna::ForMatCharge(std::move(in_date));
}

int16_t BusinessLogic::BakUpCharge(DictionaryRef in_date) {
  CallScope scope;
  // BakUpCharge and BakTableItem answer a failed binding with -1, as they answer their other
  // failures.
  if (!BindOrFail(LocalConnect())) return -1;
  return ::rovenna::BakUpCharge(std::move(in_date));
}

int16_t BusinessLogic::ConsumeQuery(DictionaryRef in_date) {
  CallScope scope;
  ConnectDataBase(LocalConnect());
  return ::rovenna::ConsumeQuery(std::move(in_date));
}

double BusinessLogic::AccountRoom(DictionaryRef in_date) {
  CallScope scope;
  ConnectDataBase(LocalConnect());
  return ::rovenna::AccountRoom(std::move(in_date));
}

int16_t BusinessLogic::BakTableItem(const std::string& data_fountain, const std::string& now_date_base,
                                    const std::string& cause_table, const std::string& cause_date_base) {
  CallScope scope;
  if (!BindOrFail(LocalConnect())) return -1;
  return ::rovenna::BakTableItem(data_fountain, now_date_base, cause_table, cause_date_base);
}

}  // namespace rovenna
