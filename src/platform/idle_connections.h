// The idle connections of one thread, kept between two of its gateways.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/thread_end.h"

namespace rovenna {

// For gateways: the idle connections of one thread between two of its
// gateways, under a key (what they were opened on), the most recently used
// last. A call opens its gateway anew; the connection under it need not be.
// At most four are kept: the oldest is closed with `Close` when a fifth
// comes, and all of them when the thread ends, after which OfThread() gives
// null and connections are closed rather than kept.
template <typename Connection, void (*Close)(Connection&)>
class ThreadIdleConnections {
 public:
  static constexpr size_t kLimit = 4;

  static ThreadIdleConnections* OfThread() {
    if (gone_) return nullptr;
    thread_local ThreadIdleConnections idle;
    return &idle;
  }

  ~ThreadIdleConnections() {
    gone_ = true;
    MarkThreadStateEnded();
    for (auto& [key, connection] : idle_) Close(connection);
  }

  // Takes out the most recently kept connection under `key`, if any.
  std::optional<Connection> Take(const std::string& key) {
    for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
      if (it->first != key) continue;
      std::optional<Connection> found(std::move(it->second));
      idle_.erase(std::next(it).base());
      return found;
    }
    return std::nullopt;
  }

  void Give(std::string key, Connection connection) {
    if (idle_.size() >= kLimit) {
      Close(idle_.front().second);
      idle_.erase(idle_.begin());
    }
    idle_.emplace_back(std::move(key), std::move(connection));
  }

 private:
  ThreadIdleConnections() = default;

  static inline thread_local bool gone_ = false;
  std::vector<std::pair<std::string, Connection>> idle_;
};

}  // namespace rovenna
