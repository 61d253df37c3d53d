#!/usr/bin/env bash
# Crawls the same loopback fixture site with quillomat-cli site, wget --spider -r -l 4 and
# linkchecker -r 4, and prints each one's wall time, peak memory and pages fetched (as the
# fixture server counted them), then the time ratios.
#
#   bench/compare-site-crawl.sh [PAGES] [DELAY_MS] [PARALLEL]
#   BUILD=/path/to/release-build  (default: build-site-rel beside this folder)
set -euo pipefail

pages=${1:-2000}
delay=${2:-20}
parallel=${3:-16}
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD:-$here/../build-site-rel}
cli=$build/bin/quillomat-cli
server_bin=$build/bin/bench_siteserver
for program in "$cli" "$server_bin"; do
    [[ -x $program ]] || { echo "missing $program: build the targets quillomat-cli and bench_siteserver" >&2; exit 1; }
done

missing=()
command -v wget >/dev/null || missing+=(wget)
command -v linkchecker >/dev/null || missing+=(linkchecker)
[[ -x /usr/bin/time ]] || missing+=(time)
if ((${#missing[@]})); then
    apt-get install -y -q "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
"$server_bin" --pages "$pages" --delay "$delay" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [[ -s $work/server.out ]] && break
    sleep 0.05
done
url=$(head -n 1 "$work/server.out")
stats=${url}__stats
reset=${url}__reset
echo "fixture: $pages pages, ${delay} ms per reply, at $url"

# name, then the command; fills wall, rss and fetched
measure() {
    local name=$1
    shift
    wget -q -O /dev/null "$reset"
    /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.out" 2>"$work/$name.err" || true
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/$name.time" |
        awk -F: '{ if (NF == 3) print $1 * 3600 + $2 * 60 + $3; else print $1 * 60 + $2 }')
    rss=$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$work/$name.time")
    fetched=$(wget -q -O - "$stats")
    printf '%-14s wall %8.2f s   peak memory %7s MB   pages fetched %6s\n' "$name" "$wall" "$rss" "$fetched"
}

measure quillomat "$cli" site --json --parallel "$parallel" "$url"
quillomat_wall=$wall
rows=$(/usr/bin/python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(len(d["rows"]), len(d["broken"]), d["messages"])' "$work/quillomat.out")
echo "               rows, broken links, messages: $rows"

measure wget wget --spider -r -l 4 -nd -nv -e robots=off -P "$work/wget" "$url"
wget_wall=$wall

measure linkchecker linkchecker -r 4 --no-status --no-warnings --ignore-url=elsewhere -o none "$url"
linkchecker_wall=$wall

awk -v q="$quillomat_wall" -v w="$wget_wall" -v l="$linkchecker_wall" 'BEGIN {
    printf "wget / quillomat        %6.2f x\n", w / q
    printf "linkchecker / quillomat %6.2f x\n", l / q
}'
