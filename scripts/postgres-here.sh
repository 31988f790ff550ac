#!/usr/bin/env bash
# A private PostgreSQL for trying out a shared ranking, run in the foreground
# until Ctrl+C or SIGTERM and then stopped cleanly:
#   scripts/postgres-here.sh DIR   (scripts/ranking-server.sh --postgres-here DIR)
# Makes a cluster in DIR when it is new, listens on a Unix socket in DIR only
# (port 5432, no TCP), makes the database nubilo_ranking and prints its URI.
# The user who runs this is the cluster's superuser and logs in by peer
# credentials: the URI works as it is for web servers that user starts. Run
# as root, the server itself runs as the postgres user (PostgreSQL refuses
# root).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/postgres-here.sh DIR" >&2; exit 2; }
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/postgres" ] || { echo "postgres-here: PostgreSQL is not installed (scripts/setup.sh --server)" >&2; exit 1; }
mkdir -p "$1"
dir=$(cd "$1" && pwd)
# The folder goes into the URI as it is, and the socket's path has a limit.
if ! [[ "$dir" =~ ^[A-Za-z0-9._/+-]+$ ]] || [ ${#dir} -gt 90 ]; then
  echo "postgres-here: use a folder whose path is at most 90 letters, digits and ._/+-" >&2; exit 2
fi

as=()
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  id -u "$owner" >/dev/null 2>&1 || owner=nobody
  as=(setpriv --reuid="$owner" --regid="$(id -g "$owner")" --clear-groups)
  chown "$owner:" "$dir"
  if ! "${as[@]}" test -w "$dir"; then
    echo "postgres-here: the $owner user cannot reach $dir; use a folder outside /root, e.g. under /srv" >&2
    exit 1
  fi
fi
chmod 700 "$dir"
if [ ! -e "$dir/PG_VERSION" ]; then
  if [ -n "$(ls -A "$dir")" ]; then
    echo "postgres-here: $dir holds files but no PostgreSQL cluster" >&2; exit 1
  fi
  log=$(mktemp)
  "${as[@]}" "$bin/initdb" -D "$dir" -U "$(id -un)" --auth-local=peer --auth-host=reject -E UTF8 --locale=C \
    >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; exit 1; }
  rm -f "$log"
fi

"${as[@]}" "$bin/postgres" -D "$dir" -k "$dir" -p 5432 -c listen_addresses= 2>>"$dir/postgres.log" &
server=$!
# SIGINT is PostgreSQL's fast shutdown: connected web servers do not hold it up.
trap 'kill -INT "$server" 2>/dev/null || true' INT TERM
ready=""
for _ in $(seq 600); do
  "$bin/pg_isready" -q -h "$dir" && { ready=1; break; }
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$ready" ]; then
  echo "postgres-here: PostgreSQL did not start; see $dir/postgres.log" >&2
  kill -INT "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  exit 1
fi
if ! "$bin/psql" -h "$dir" -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = 'nubilo_ranking'" | grep -q 1; then
  "$bin/createdb" -h "$dir" nubilo_ranking
fi
echo "PostgreSQL for the ranking: postgresql:///nubilo_ranking?host=$dir"
echo "  e.g. scripts/ranking-server.sh --port 8080 --database 'postgresql:///nubilo_ranking?host=$dir'"
echo "Log in $dir/postgres.log; Ctrl+C stops it."
wait "$server" || true
wait "$server" 2>/dev/null || true
