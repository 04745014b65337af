// The function-list method of BusinessLogic; its work is in src/functions.
#include "com/member_table.h"
#include "common/connect_data_base.h"
#include "functions/chamber_lain.h"
#include "platform/call_scope.h"
#include "platform/named_error.h"
#include "rovenna/business_logic.h"

namespace rovenna {

int16_t BusinessLogic::ChamberLain(const std::string& batch_code, const std::string& room_code, std::string& in_xml,
                                   DictionaryRef condition, int16_t& reckoning_type) {
  CallScope scope;
  ConnectDataBase(LocalConnect());
  // The list is read from the dictionary: without one the call ends before
  // any provider runs, and InXml stays as it was.
  if (!condition) {
    RaiseNamedError(kErrObjectNotSet, ArgumentName("ChamberLain", 4, "Condition") +
                                          " needs a dictionary: \"功能名称\" names the list to run");
  }
  return ::rovenna::ChamberLain(batch_code, room_code, in_xml, std::move(condition), reckoning_type);
}

int16_t BusinessLogic::ChamberLain(const std::string& batch_code, const std::string& room_code, std::string& in_xml,
                                   DictionaryRef condition) {
  int16_t reckoning_type = 0;
  return ChamberLain(batch_code, room_code, in_xml, std::move(condition), reckoning_type);
}

}  // namespace rovenna
