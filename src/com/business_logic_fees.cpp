// The charge-segment methods of BusinessLogic; their work is in src/fees.
#include "fees/bak_table_item.h"
#include "fees/bak_up_charge.h"
#include "fees/for_mat_charge.h"
#include "rovenna/business_logic.h"

namespace rovenna {

int16_t BusinessLogic::ForMatCharge(DictionaryRef in_date) { return ::rovenna::ForMatCharge(*this, std::move(in_date)); }

int16_t BusinessLogic::BakUpCharge(DictionaryRef in_date) { return ::rovenna::BakUpCharge(*this, std::move(in_date)); }

int16_t BusinessLogic::ConsumeQuery(DictionaryRef in_date) {
  return ::rovenna::ConsumeQuery(*this, std::move(in_date));
}

double BusinessLogic::AccountRoom(DictionaryRef in_date) { return ::rovenna::AccountRoom(*this, std::move(in_date)); }

int16_t BusinessLogic::BakTableItem(const std::string& data_fountain, const std::string& now_date_base,
                                    const std::string& cause_table, const std::string& cause_date_base) {
  return ::rovenna::BakTableItem(*this, data_fountain, now_date_base, cause_table, cause_date_base);
}

}  // namespace rovenna
