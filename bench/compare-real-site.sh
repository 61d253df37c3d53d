#!/usr/bin/env bash
# Crawls a real documentation site from a Debian package, served by a private nginx on
# loopback, with quillomat-cli site in both link modes, wget --spider -r -l 4 and
# linkchecker -r 4, and prints each one's wall time, peak memory, requests and distinct
# resources (both counted from the server's own access log).
#
#   bench/compare-real-site.sh [DOC_ROOT] [START_PAGE] [PARALLEL]
#   DOC_ROOT    default /usr/share/doc/python3.11/html (Debian python3.11-doc);
#               /usr/share/doc/postgresql-doc-15/html (postgresql-doc-15) works too
#   START_PAGE  default index.html
#   BUILD=/path/to/build (default: build beside this folder); PORT (default 8413)
#
# Needs nginx and /usr/bin/time. wget and linkchecker are the peers compared against; when
# missing they are installed with apt-get (they are not build dependencies).
set -euo pipefail

root=${1:-/usr/share/doc/python3.11/html}
start_page=${2:-index.html}
parallel=${3:-8}
port=${PORT:-8413}
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD:-$here/../build}
cli=$build/bin/quillomat-cli
[[ -x $cli ]] || { echo "missing $cli: build the target quillomat-cli" >&2; exit 1; }
[[ -d $root ]] || { echo "missing $root: install the documentation package" >&2; exit 1; }

missing=()
command -v nginx >/dev/null || missing+=(nginx)
command -v wget >/dev/null || missing+=(wget)
command -v linkchecker >/dev/null || missing+=(linkchecker)
[[ -x /usr/bin/time ]] || missing+=(time)
if ((${#missing[@]})); then
    apt-get install -y -q "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
cat >"$work/nginx.conf" <<CONF
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 512; }
http {
    include /etc/nginx/mime.types;
    access_log $work/access.log;
    client_body_temp_path $work/body;
    proxy_temp_path $work/proxy;
    fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi;
    scgi_temp_path $work/scgi;
    server {
        listen 127.0.0.1:$port;
        root $root;
        index index.html;
    }
}
CONF
nginx -c "$work/nginx.conf"
trap 'kill "$(cat "$work/nginx.pid")" 2>/dev/null; rm -rf "$work"' EXIT
url=http://127.0.0.1:$port/$start_page
for _ in $(seq 100); do
    wget -q -O /dev/null "$url" && break
    sleep 0.05
done
echo "site: $root, $(find "$root" -name '*.html' | wc -l) HTML files, from $url"

# name, then the command: prints wall time, peak memory, requests and distinct resources
measure() {
    local name=$1
    shift
    local before
    before=$(wc -l <"$work/access.log")
    /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.out" 2>"$work/$name.err" || true
    local wall rss requests distinct
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/$name.time" |
        awk -F: '{ if (NF == 3) print $1 * 3600 + $2 * 60 + $3; else print $1 * 60 + $2 }')
    rss=$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$work/$name.time")
    tail -n +"$((before + 1))" "$work/access.log" >"$work/$name.log"
    requests=$(wc -l <"$work/$name.log")
    # nginx serves /a/../b and //b as /b: a resource is the request path as it resolves there.
    distinct=$(awk '{print $7}' "$work/$name.log" | python3 -c '
import posixpath, re, sys
seen = set()
for line in sys.stdin:
    path, _, query = line.strip().partition("?")
    path = posixpath.normpath(re.sub("/+", "/", path)) + ("/" if path.endswith("/") else "")
    seen.add(path.replace("//", "/") + ("?" + query if query else ""))
print(len(seen))')
    printf '%-20s wall %8.2f s   peak memory %7s MB   requests %6s   distinct resources %6s\n' \
        "$name" "$wall" "$rss" "$requests" "$distinct"
}

summary() {
    python3 -c 'import json,sys; d=json.load(open(sys.argv[1]))
print("                     rows %d, broken %d, problems %d, %s" % (len(d["rows"]), len(d["broken"]), len(d["problems"]), d["messages"]))' "$1"
}

measure quillomat-classic "$cli" site --json --parallel "$parallel" "$url"
summary "$work/quillomat-classic.out"
measure quillomat-standard "$cli" site --json --standard --parallel "$parallel" "$url"
summary "$work/quillomat-standard.out"
measure wget wget --spider -r -l 4 -nd -nv -e robots=off -P "$work/wget" "$url"
measure linkchecker linkchecker -r 4 --no-status --no-warnings -o none "$url"
