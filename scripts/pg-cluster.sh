#!/usr/bin/env bash
# A throwaway PostgreSQL cluster on a free loopback port, in a temporary folder.
#   scripts/pg-cluster.sh start   -> prints "DIR PORT"
#   scripts/pg-cluster.sh stop DIR
set -euo pipefail
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$PGBIN" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

# As root the server's tools run as postgres, from a folder that user can enter
# (the caller's folder may be closed to it).
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then (cd / && runuser -u postgres -- "$@"); else "$@"; fi
}

# Several clusters may start at once (test shards, other developers): start from a
# random port and try again on another one when the chosen port was taken meanwhile.
free_port() {
  local first=$((55432 + RANDOM % 400))
  for p in $(seq "$first" 55932) $(seq 55432 "$first"); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return; fi
  done
  echo "no free port" >&2; exit 1
}

case "${1:-}" in
  start)
    dir=$(mktemp -d /tmp/kogpos-pg.XXXXXX)
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    as_owner "$PGBIN/initdb" -D "$dir/data" -U kog --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
    for attempt in 1 2 3 4 5; do
      port=$(free_port)
      if as_owner "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
           -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null 2>"$dir/pg_ctl.err"; then
        echo "$dir $port"
        exit 0
      fi
    done
    cat "$dir/pg_ctl.err" >&2
    exit 1
    ;;
  stop)
    dir=$2
    as_owner "$PGBIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    rm -rf "$dir"
    ;;
  *)
    echo "usage: $0 start | stop DIR" >&2; exit 2 ;;
esac
