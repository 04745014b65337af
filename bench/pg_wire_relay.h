// A relay on the loopback between PostgreSQL clients and a server, for
// counting what a call costs in round trips whatever the driver does on its
// own (liveness checks, transaction control, session settings).
//
// Every byte goes through unchanged; the relay reads the clients' side of the
// protocol and counts each message after which a client waits for the
// server to be ready again: a simple query ("Q") or the sync that closes an
// extended query ("S"). It keeps the text of every simple query and every
// parse, in order. The server must not switch the connection to TLS (the
// throw-away cluster of scripts/pg_cluster.sh does not).
//
// For tests of a connection lost while a commit is in flight, it can let
// the server run the COMMIT of a transaction that wrote and then end the
// connection without passing the server's answer on.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rovenna::bench {

class PgWireRelay {
 public:
  // Listens on a free loopback port and relays every connection to the
  // server at `host`:`port`.
  PgWireRelay(std::string host, int port);
  ~PgWireRelay();
  PgWireRelay(const PgWireRelay&) = delete;
  PgWireRelay& operator=(const PgWireRelay&) = delete;

  int port() const { return port_; }
  // Round trips and query texts since the last Reset.
  int64_t RoundTrips() const;
  std::vector<std::string> Queries() const;
  void Reset();
  // While on: after a client's simple query "COMMIT" that ends a
  // transaction in which it sent an INSERT, UPDATE or DELETE, whatever the
  // server answers is dropped and the connection is ended (the changes
  // saved, the client never told).
  void DropCommitAnswers(bool on) { drop_commit_answers_ = on; }

 private:
  void AcceptLoop();
  void Relay(int client, int server);
  // What the relay has read of one client's side.
  struct ClientSide {
    std::string pending;  // bytes not yet read as a whole message
    bool started = false;  // past the startup packet
    bool wrote = false;    // in a transaction that sent a change
  };
  // Reads the client's messages in `client.pending`; true when one of them
  // is the simple query "COMMIT" of a transaction that sent a change.
  bool ReadClientMessages(ClientSide& client);

  std::string host_;
  int server_port_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> drop_commit_answers_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> relays_;
  std::vector<int> sockets_;
  int64_t round_trips_ = 0;
  std::vector<std::string> queries_;
};

// An ODBC connection string with the value of its Port key replaced.
std::string WithPort(const std::string& connection, int port);
// The value of key `key` of an ODBC connection string ("" when absent).
std::string ConnectionValue(const std::string& connection, const std::string& key);

}  // namespace rovenna::bench
