/*
 * Serves the host's GetRunModeOn call by normalising the moment text and running the shared
 * run-mode search on the thread's gateway.
 */
#include "modes/get_run_mode_on.h"

#include "common/thread_state.h"
#include "modes/run_mode_search.h"
#include "platform/moment.h"

namespace rovenna {

int16_t GetRunModeOn(const std::string& now_time, CollectionRef& run_mode_info,
                     const std::string& room_code, const std::string& mode_code, const std::string& account_fashion,
                     const std::string& room_type) {
  const GatewayRef gateway = ThreadGateway();
  // The filters go in the order room, mode, fashion, room type, as RunModeFilters takes them.
  return SearchRunModes(RunModeSearch::kHost, *gateway, HostMomentText("NowTime", now_time), run_mode_info,
                        {room_code, mode_code, account_fashion, room_type});
}

}  // namespace rovenna
