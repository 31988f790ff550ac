#!/usr/bin/env bash
# Hosts a ranking for the game: builds nbranking.cgi and nbreplay.cgi and
# runs lighttpd with them in the foreground until Ctrl+C or SIGTERM.
#   scripts/ranking-server.sh [--port N] [--data DIR] [--database URI]
#   scripts/ranking-server.sh --postgres-here DIR
# Defaults: port 80 (what the game dials) and
# ${XDG_DATA_HOME:-~/.local/share}/nubilo-mini-ranking for the store and pages.
# With --database (a libpq URI) the entries live in that PostgreSQL database,
# which any number of such web servers share; each keeps its own pages
# current. --postgres-here runs a private PostgreSQL in DIR for trying that
# out, and nothing else.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
port=80
data="${XDG_DATA_HOME:-$HOME/.local/share}/nubilo-mini-ranking"
database=""
here=""
synopsis="usage: scripts/ranking-server.sh [--port N] [--data DIR] [--database URI] | --postgres-here DIR"
usage() { echo "$synopsis" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --port) [ $# -ge 2 ] || usage; port=$2; shift 2 ;;
    --data) [ $# -ge 2 ] || usage; data=$2; shift 2 ;;
    --database) [ $# -ge 2 ] || usage; database=$2; shift 2 ;;
    --postgres-here) [ $# -ge 2 ] || usage; here=$2; shift 2 ;;
    -h|--help) echo "$synopsis"; exit 0 ;;
    *) usage ;;
  esac
done
build="$top/build-server"
mkdir -p "$build"
# Instances started at the same moment from one checkout install and build
# one after another: the later ones find it all done.
exec 9>"$build/.set-up.lock"
if [ -n "$here" ]; then
  flock 9
  "$top/scripts/setup.sh" --server
  exec 9>&-
  exec "$top/scripts/postgres-here.sh" "$here"
fi
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "ranking-server: --port takes a number from 1 to 65535" >&2; exit 2
fi
# The folder goes into lighttpd's configuration as a quoted string.
web=${NUBILO_WEB_DIR:-$top/build-web}
if [[ "$data$web" == *[\"\\$'\n']* ]]; then
  echo "ranking-server: the data and web folders' names may not hold quotes, backslashes or line feeds" >&2; exit 2
fi
# So does the database's URI.
if [ -n "$database" ]; then
  if ! [[ "$database" =~ ^postgres(ql)?:// ]] || [[ "$database" == *[\"\\$'\n']* ]]; then
    echo "ranking-server: --database takes a postgresql:// URI without quotes, backslashes or line feeds" >&2; exit 2
  fi
fi

sudo=()
if [ "$port" -lt 1024 ] && [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "ranking-server: port $port needs root and sudo is not installed;" >&2
    echo "  run with --port 8080 (and build the game for that port, see README)" >&2
    exit 1
  fi
  sudo=(sudo)
fi

flock 9
"$top/scripts/setup.sh" --server
cmake -S "$top/server" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
exec 9>&-
cgi="$build/nbranking.cgi"

mkdir -p "$data"
data=$(cd "$data" && pwd)
export NBRANKING_DATABASE="$database"
"$cgi" --prepare "$data"

mkdir -p "$data/deflate-cache"
config=$(<"$top/server/lighttpd.conf.in")
config=${config//@PORT@/"$port"}
config=${config//@BIND@/0.0.0.0}
config=${config//@DATA@/"$data"}
config=${config//@CGI@/"$cgi"}
config=${config//@REPLAY_CGI@/"$build/nbreplay.cgi"}
{
  printf '%s\n' "$config"
  # The game for the browser at /home/vendolin/play.html, once scripts/web.sh has built it.
  if [ -f "$web/play.html" ]; then
    web_config=$(<"$top/server/lighttpd-web.conf.in")
    web_config=${web_config//@WEB@/"$web"}
    printf '%s\n' "${web_config//@DATA@/"$data"}"
  fi
  # IPv6 beside IPv4, where the machine has it.
  if [ -e /proc/net/if_inet6 ]; then printf '$SERVER["socket"] == "[::]:%s" { }\n' "$port"; fi
  # Started through sudo, lighttpd runs the script as the user who owns the data.
  if [ ${#sudo[@]} -gt 0 ]; then
    printf 'server.username = "%s"\nserver.groupname = "%s"\n' "$(id -un)" "$(id -gn)"
  fi
  if [ -n "$database" ]; then
    printf 'setenv.add-environment += ( "NBRANKING_DATABASE" => "%s" )\n' "$database"
  fi
} >"$data/lighttpd.conf.new"
# The URI may carry a password: only its owner reads the configuration.
chmod 600 "$data/lighttpd.conf.new"
mv "$data/lighttpd.conf.new" "$data/lighttpd.conf"

# lighttpd keeps thousands of connection slots (see lighttpd.conf.in) when
# the descriptor limit lets it.
ulimit -Sn "$(ulimit -Hn)" 2>/dev/null || true
lighttpd=$(PATH="$PATH:/usr/sbin:/sbin" command -v lighttpd)
"${sudo[@]}" "$lighttpd" -tt -f "$data/lighttpd.conf" >/dev/null
# In the foreground lighttpd hands the script its own standard error: the
# script's complaints (pages it cannot write) join lighttpd's log.
"${sudo[@]}" "$lighttpd" -D -f "$data/lighttpd.conf" 2>>"$data/lighttpd-error.log" &
server=$!
watcher=""
if [ -n "$database" ]; then
  # Rewrites this server's pages whenever any server changes the ranking.
  "$cgi" --watch "$data" 2>>"$data/watch.log" &
  watcher=$!
fi
trap 'kill -TERM "$server" $watcher 2>/dev/null || true' INT TERM
for _ in $(seq 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  if ! kill -0 "$server" 2>/dev/null; then
    echo "ranking-server: lighttpd did not start (is port $port taken? see $data/lighttpd-error.log)" >&2
    if [ -n "$watcher" ]; then kill -TERM "$watcher" 2>/dev/null || true; fi
    wait "$server" || true
    exit 1
  fi
  sleep 0.1
done
suffix=""
[ "$port" = 80 ] || suffix=":$port"
echo "Ranking page: http://localhost$suffix/home/vendolin/ranking.html (and http://$(hostname)$suffix/...)"
echo "Play against it: scripts/run.sh --ranking http://localhost$suffix (from elsewhere: --ranking http://$(hostname)$suffix)"
[ -f "$web/play.html" ] && echo "Play in the browser: http://localhost$suffix/home/vendolin/play.html"
echo "Data in $data; Ctrl+C stops the server."
wait "$server" || true
# After a signal the trap has asked lighttpd to stop: let it finish.
wait "$server" 2>/dev/null || true
if [ -n "$watcher" ]; then kill -TERM "$watcher" 2>/dev/null || true; wait "$watcher" 2>/dev/null || true; fi
