// The small-bill methods of BusinessLogic; their work is in src/smallbill.
#include "common/connect_data_base.h"
#include "common/thread_state.h"
#include "platform/call_scope.h"
#include "rovenna/business_logic.h"
#include "smallbill/small_bill_new.h"
#include "smallbill/small_reckon.h"

namespace rovenna {

// Their -1 answers a stay they cannot price (LastFailure says why); a database that cannot be used is
// no such answer and fails the call at its first statement, as it does for
// ForMatCharge.

int16_t BusinessLogic::SmallReckon(DictionaryRef in_dic, DictionaryRef& out_dic) {
  CallScope scope;
  ClearFailure();
  ConnectDataBase(LocalConnect());
  return ::rovenna::SmallReckon(std::move(in_dic), out_dic);
}

int16_t BusinessLogic::SmallBillNew(DictionaryRef in_dic, DictionaryRef& out_dic) {
  CallScope scope;
  ClearFailure();
  ConnectDataBase(LocalConnect());
  return ::rovenna::SmallBillNew(std::move(in_dic), out_dic);
}

}  // namespace rovenna
