// What holds the lock of a database file that a connection waited for in
// vain.
#pragma once

#include <string>

namespace rovenna {

// The cause of a statement, commit or open that found the SQLite database
// file at `path` locked past its wait, naming what holds a lock of the file
// (or of its WAL index, "-shm") as the system's table of file locks shows
// it just then (/proc/locks): "it is locked by another program (process
// 4242)", "it is locked by another connection of this program" (another of
// its threads, or a connection the host opened itself; the connection that
// waited holds none of its own by then), both joined by "or" when both
// hold one, or "it was locked by another connection" when the table shows
// no lock of the file (let go since, or a system without the table).
std::string LockedFileCause(const std::string& path);

}  // namespace rovenna
