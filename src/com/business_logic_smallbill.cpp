// The small-bill methods of BusinessLogic; their work is in src/smallbill.
#include "rovenna/business_logic.h"
#include "smallbill/small_bill_new.h"
#include "smallbill/small_reckon.h"

namespace rovenna {

int16_t BusinessLogic::SmallReckon(DictionaryRef in_dic, DictionaryRef& out_dic) {
  return ::rovenna::SmallReckon(*this, std::move(in_dic), out_dic);
}

int16_t BusinessLogic::SmallBillNew(DictionaryRef in_dic, DictionaryRef& out_dic) {
  return ::rovenna::SmallBillNew(*this, std::move(in_dic), out_dic);
}

}  // namespace rovenna
