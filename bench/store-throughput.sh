#!/usr/bin/env bash
# Write throughput of the crawl store: serves the generated site (bench_siteserver, no delay)
# and crawls it with `quillomat-cli site --standard --no-rows --db STORE`, then prints the
# pages the run stored, the wall time and the pages stored per second. STORE is a file (made
# afresh) or a postgresql:// address of an empty database.
#
#   bench/store-throughput.sh BUILD_DIR STORE [PAGES] [PARALLEL]
set -euo pipefail
build=$1
store=$2
pages=${3:-50000}
parallel=${4:-8}
cli="$build/bin/quillomat-cli"
server="$build/bin/bench_siteserver"

case "$store" in
postgresql://* | postgres://*) ;;
*) rm -f "$store" "$store-wal" "$store-shm" ;;
esac

# Fifteen children per page keep 50,000 pages within the crawl's four levels.
coproc SITE { exec "$server" --pages "$pages" --delay 0 --fanout 15; }
trap 'kill "$SITE_PID" 2>/dev/null || true' EXIT
read -r address <&"${SITE[0]}"

start=$(date +%s.%N)
"$cli" site --standard --no-rows --quiet --parallel "$parallel" --db "$store" "$address" \
    >/dev/null 2>&1 || true # problems (404 pages) are expected; the store says what was kept
end=$(date +%s.%N)

stored=$("$cli" crawls --db "$store" --json |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["runs"][-1]["pages"])')
python3 - "$stored" "$start" "$end" "$store" <<'PY'
import sys
stored, start, end, store = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
seconds = end - start
kind = "server" if store.startswith(("postgresql://", "postgres://")) else "file"
print(f"{kind}: {stored} pages stored in {seconds:.1f} s: {stored / seconds:.0f} pages/s")
PY
