#include "checkout/get_favour_list.h"

#include "common/thread_state.h"

namespace rovenna {

int16_t GetFavourList(const std::string& /*batch_code*/, const std::string& /*batch_code_again*/,
                      const std::string& /*unused*/, const std::string& /*kind*/, const std::string& /*sub_kind*/,
                      const std::string& /*target*/, CollectionRef& /*favours*/, int16_t /*first_option*/,
                      int16_t /*second_option*/) {
  ThreadGateway();
  return 0;
}

}  // namespace rovenna
