/*
 * Relays TCP connections from a free loopback port to a PostgreSQL server, one thread per
 * connection, and parses only the client-to-server bytes to count round trips and record query
 * texts. The constructor binds and listens, then starts the accept thread. Each accepted client
 * gets a fresh server connection and a relay thread that polls both sockets and forwards every
 * chunk unchanged. The counters, the query list, the open sockets and the relay threads are shared
 * under mutex_. The destructor wakes and joins the accept thread, then shuts every open socket and
 * joins the relays. WithPort and ConnectionValue rewrite and read ODBC connection strings so a
 * client can be pointed at the relay.
 */
#include "pg_wire_relay.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/odbc_connection_string.h"
#include "platform/text_rules.h"

namespace rovenna::bench {
namespace {

// The startup packets that come before the real one: the server answers
// each with one byte and the client sends its startup after it.
constexpr uint32_t kSslRequest = 80877103;
constexpr uint32_t kGssEncRequest = 80877104;

// Reads the four bytes at `at` as an unsigned big-endian integer, the byte order of the protocol's
// lengths and codes; for example, 00 00 00 08 gives 8. The caller must have checked that four
// bytes are there.
uint32_t BigEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Loops because send may write only part of the buffer. MSG_NOSIGNAL makes a closed peer return an
// error instead of raising SIGPIPE. An error or a zero-byte send returns false, which ends the
// relay loop.
bool SendAll(int socket, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// Turns off Nagle's algorithm so small protocol messages go out at once instead of waiting, which
// would add delay to every measured round trip.
void NoDelay(int socket) {
  int on = 1;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Tries each resolved address in order until one connects, closing each socket that fails. Returns
// -1 when resolution fails or no address connects.
int ConnectTo(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int socket = -1;
  for (addrinfo* a = found; a != nullptr && socket < 0; a = a->ai_next) {
    socket = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (socket >= 0 && ::connect(socket, a->ai_addr, a->ai_addrlen) != 0) {
      ::close(socket);
      socket = -1;
    }
  }
  ::freeaddrinfo(found);
  if (socket >= 0) NoDelay(socket);
  return socket;
}

// A connection-string value as written back: in braces when it needs them.
std::string WrittenValue(const std::string& value) {
  // Only values holding a semicolon, brace or space are braced, and each '}' inside is doubled:
  // "a}b c" becomes "{a}}b c}".
  if (value.find_first_of(";{} ") == std::string::npos) return value;
  std::string braced = "{";
  for (char c : value) braced += c == '}' ? std::string("}}") : std::string(1, c);
  return braced + "}";
}

}  // namespace

// Binding to port 0 lets the kernel choose a free port, which getsockname then reads back. Any
// failure closes the socket and throws before a thread exists, so a relay that cannot listen
// starts nothing.
PgWireRelay::PgWireRelay(std::string host, int port) : host_(std::move(host)), server_port_(port) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener_ >= 0) ::close(listener_);
    throw std::runtime_error("relay: cannot listen on the loopback");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

// stopping_ is set first so that the loops see it. Shutting the listener makes the blocked accept
// fail, so AcceptLoop returns, and the listener is closed only after that join. Shutting each
// relay socket wakes its recv. The threads are moved out under the lock but joined outside it,
// because each Relay takes mutex_ before it ends.
PgWireRelay::~PgWireRelay() {
  stopping_ = true;
  ::shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  ::close(listener_);
  std::vector<std::thread> relays;
  {
    std::lock_guard lock(mutex_);
    for (int socket : sockets_) ::shutdown(socket, SHUT_RDWR);
    relays = std::move(relays_);
  }
  for (std::thread& relay : relays) relay.join();
}

int64_t PgWireRelay::RoundTrips() const {
  std::lock_guard lock(mutex_);
  return round_trips_;
}

std::vector<std::string> PgWireRelay::Queries() const {
  std::lock_guard lock(mutex_);
  return queries_;
}

// Clears only the shared counters. Each connection's ClientSide lives in its Relay call, so a
// transaction's wrote flag survives a Reset.
void PgWireRelay::Reset() {
  std::lock_guard lock(mutex_);
  round_trips_ = 0;
  queries_.clear();
}

// A failed accept is retried unless the relay is stopping. When the server cannot be reached, the
// client is closed, so the client sees its connection end.
void PgWireRelay::AcceptLoop() {
  while (!stopping_) {
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) {
      if (stopping_) return;
      continue;
    }
    NoDelay(client);
    const int server = ConnectTo(host_, server_port_);
    if (server < 0) {
      ::close(client);
      continue;
    }
    // The sockets are recorded before the thread starts so the destructor can shut them down.
    // Relay takes mutex_ only at its end, so creating the thread under the lock cannot deadlock.
    std::lock_guard lock(mutex_);
    sockets_.push_back(client);
    sockets_.push_back(server);
    relays_.emplace_back([this, client, server] { Relay(client, server); });
  }
}

// The 200 ms poll timeout lets an idle relay notice stopping_. Client bytes are parsed before they
// are forwarded, so a COMMIT is flagged before the server can answer it. The next server chunk
// after that then ends the connection instead of being passed on.
void PgWireRelay::Relay(int client, int server) {
  ClientSide side;
  bool commit_sent = false;  // a COMMIT whose answer is to be dropped
  char buffer[65536];
  pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
  bool open = true;
  while (open && !stopping_) {
    if (::poll(fds, 2, 200) < 0) break;
    for (int i = 0; i < 2 && open; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t got = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        open = false;
        break;
      }
      if (i == 0) {
        side.pending.append(buffer, static_cast<size_t>(got));
        if (ReadClientMessages(side) && drop_commit_answers_) commit_sent = true;
      } else if (commit_sent) {
        open = false;  // the server answered the COMMIT: the client is never told
        break;
      }
      if (!SendAll(fds[1 - i].fd, buffer, static_cast<size_t>(got))) open = false;
    }
  }
  ::shutdown(client, SHUT_RDWR);
  ::shutdown(server, SHUT_RDWR);
  std::lock_guard lock(mutex_);
  ::close(client);
  ::close(server);
  std::erase(sockets_, client);
  std::erase(sockets_, server);
}

// Parses as many whole messages as pending holds and keeps a partial one for the next chunk. SSL
// and GSS requests leave started false, because the client sends another startup packet after the
// server's one-byte answer.
bool PgWireRelay::ReadClientMessages(ClientSide& client) {
  std::string& pending = client.pending;
  bool& started = client.started;
  bool commit = false;
  size_t at = 0;
  while (true) {
    if (!started) {
      // An untyped startup packet: its length (itself included), then its code.
      if (pending.size() - at < 8) break;
      const uint32_t length = BigEndian32(pending, at);
      if (pending.size() - at < length) break;
      const uint32_t code = BigEndian32(pending, at + 4);
      // Any other code is the real startup packet.
      if (code != kSslRequest && code != kGssEncRequest) started = true;
      at += length;
      continue;
    }
    // A typed message: its type, then its length (itself included).
    if (pending.size() - at < 5) break;
    const char type = pending[at];
    const uint32_t length = BigEndian32(pending, at + 1);
    // The length counts itself but not the type byte, so a whole message is length + 1 bytes. For
    // example, 'Q', 00 00 00 0B, "COMMIT\0" is 12 bytes with a 7-byte body.
    if (pending.size() - at < length + 1) break;
    const std::string body = pending.substr(at + 5, length - 4);
    {
      std::lock_guard lock(mutex_);
      // Each simple query or sync counts as one round trip. Parse messages are recorded below but
      // not counted.
      if (type == 'Q' || type == 'S') ++round_trips_;
      if (type == 'Q') {
        // c_str stops at the query's terminating NUL.
        const std::string text = body.c_str();
        queries_.push_back(text);
        // Only a COMMIT after a write sets the result; COMMIT and ROLLBACK both clear wrote.
        // Writes are detected only in simple queries, by "INSERT ", "UPDATE " or "DELETE "
        // anywhere in the text.
        if (text == "COMMIT" || text == "ROLLBACK") {
          commit = commit || (text == "COMMIT" && client.wrote);
          client.wrote = false;
        } else if (text.find("INSERT ") != std::string::npos || text.find("UPDATE ") != std::string::npos ||
                   text.find("DELETE ") != std::string::npos) {
          client.wrote = true;
        }
      }
      // A parse body is the statement name and its NUL, then the query text; the text after the
      // first NUL is recorded.
      if (type == 'P') {
        const size_t name_end = body.find('\0');
        if (name_end != std::string::npos) queries_.emplace_back(body.c_str() + name_end + 1);
      }
    }
    at += length + 1;
  }
  // Consumed bytes are erased once, after the loop.
  pending.erase(0, at);
  return commit;
}

// Rebuilds the string from its parsed pairs, replacing every Port key, matched case-insensitively,
// or appending one when none exists. For example, "Server=h;Port=5432" with 6000 gives
// "Server=h;Port=6000;".
std::string WithPort(const std::string& connection, int port) {
  std::string written;
  bool replaced = false;
  for (const auto& [key, value] : SplitConnectionString(connection)) {
    const bool is_port = UpperCase(key) == "PORT";
    replaced = replaced || is_port;
    written += key + "=" + (is_port ? std::to_string(port) : WrittenValue(value)) + ";";
  }
  if (!replaced) written += "Port=" + std::to_string(port) + ";";
  return written;
}

// Returns the first case-insensitive match; an absent key and an empty value both give "".
std::string ConnectionValue(const std::string& connection, const std::string& key) {
  for (const auto& [k, value] : SplitConnectionString(connection)) {
    if (UpperCase(k) == UpperCase(key)) return value;
  }
  return std::string();
}

}  // namespace rovenna::bench
