// The function-list method of BusinessLogic; its work is in src/functions.
#include "common/connect_data_base.h"
#include "functions/chamber_lain.h"
#include "platform/call_scope.h"
#include "rovenna/business_logic.h"

namespace rovenna {

int16_t BusinessLogic::ChamberLain(const std::string& batch_code, const std::string& room_code, std::string& in_xml,
                                   DictionaryRef condition, int16_t& reckoning_type) {
  CallScope scope;
  ConnectDataBase(LocalConnect());
  return ::rovenna::ChamberLain(batch_code, room_code, in_xml, std::move(condition), reckoning_type);
}

int16_t BusinessLogic::ChamberLain(const std::string& batch_code, const std::string& room_code, std::string& in_xml,
                                   DictionaryRef condition) {
  int16_t reckoning_type = 0;
  return ChamberLain(batch_code, room_code, in_xml, std::move(condition), reckoning_type);
}

}  // namespace rovenna
