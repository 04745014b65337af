#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests and benchmarks.
#
#   eval "$(scripts/pg_cluster.sh start)"   # exports ROVENNA_PG_DIR and
#                                           # ROVENNA_TEST_PG_CONNECTION
#   scripts/pg_cluster.sh stop "$ROVENNA_PG_DIR"
#
# start makes a temporary folder (mktemp), creates a cluster in it whose
# database user "rovenna" has the password of ROVENNA_PG_PASSWORD (a random
# one when unset), listens on a free loopback port with its unix socket in
# the same folder, and prints the shell lines that export where it is and the
# ODBC connection string of its maintenance database. The password appears
# only in that output, never on the terminal. stop stops the server and
# removes the folder it is given, whatever TMPDIR says now. Both fail with a
# message on standard error.
set -euo pipefail

bin_dir=${ROVENNA_PG_BIN:-}
if [ -z "$bin_dir" ]; then
  for candidate in /usr/lib/postgresql/*/bin; do
    if [ -x "$candidate/pg_ctl" ]; then bin_dir=$candidate; fi
  done
fi
if [ -z "$bin_dir" ] || [ ! -x "$bin_dir/pg_ctl" ]; then
  echo "pg_cluster: PostgreSQL's server programs are missing: run scripts/setup.sh" >&2
  exit 1
fi

mark=rovenna-pg-cluster

# The server refuses to run as root: it runs as the postgres user then.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

free_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((20000 + RANDOM % 20000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

start() {
  local dir port password
  dir=$(mktemp -d "${TMPDIR:-/tmp}/rovenna-pg.XXXXXX")
  # Whatever fails below leaves nothing behind.
  trap 'stop_quietly "$dir"' ERR
  # The mark by which stop knows the folder as one start made.
  : >"$dir/$mark"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
  password=${ROVENNA_PG_PASSWORD:-$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')}
  (umask 077 && printf '%s\n' "$password" >"$dir/pwfile")
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir/pwfile"; fi
  if ! as_owner "$bin_dir/initdb" -D "$dir/data" -U rovenna --pwfile="$dir/pwfile" -E UTF8 --locale=C.UTF-8 \
      --auth-local=scram-sha-256 --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1; then
    echo "pg_cluster: initdb failed:" >&2
    cat "$dir/initdb.log" >&2
    stop_quietly "$dir"
    exit 1
  fi
  rm -f "$dir/pwfile"
  port=$(free_port) || { echo "pg_cluster: no free loopback port" >&2; stop_quietly "$dir"; exit 1; }
  if ! as_owner "$bin_dir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
      -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories=$dir -c fsync=off \
          -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" >/dev/null; then
    echo "pg_cluster: the server did not start:" >&2
    cat "$dir/server.log" >&2
    stop_quietly "$dir"
    exit 1
  fi
  trap - ERR
  # In braces, a "}" of the password is written twice.
  printf 'export ROVENNA_PG_DIR=%q\n' "$dir"
  printf 'export ROVENNA_TEST_PG_CONNECTION=%q\n' \
    "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=$port;Database=postgres;UID=rovenna;PWD={${password//\}/\}\}}}"
}

stop_quietly() {
  local dir=$1
  if [ -d "$dir/data" ]; then as_owner "$bin_dir/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null 2>&1 || true; fi
  rm -rf "$dir"
}

# stop takes the folder as start printed it, wherever that was (TMPDIR may
# differ from the shell that started the server): a folder named
# rovenna-pg.XXXXXX, by its real path (not through a symbolic link), that
# holds start's mark (or, made by an older start, a cluster's data folder).
# Anything else is refused and left alone.
stop() {
  local dir=${1:-} real
  real=$(realpath -e -- "$dir" 2>/dev/null) || real=
  if [ -z "$real" ] || [ ! -d "$real" ] || [ -L "${dir%/}" ] ||
      { [ ! -f "$real/$mark" ] && [ ! -f "$real/data/PG_VERSION" ]; }; then
    echo "pg_cluster: stop needs the folder start made (ROVENNA_PG_DIR)${dir:+, not $dir}" >&2
    exit 1
  fi
  case "$(basename -- "$real")" in
    rovenna-pg.*) ;;
    *) echo "pg_cluster: stop needs the folder start made (ROVENNA_PG_DIR), not $dir" >&2; exit 1 ;;
  esac
  stop_quietly "$real"
}

case "${1:-}" in
  start) start ;;
  stop) stop "${2:-}" ;;
  *) echo "usage: scripts/pg_cluster.sh start | stop DIR" >&2; exit 2 ;;
esac
