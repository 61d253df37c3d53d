#!/bin/sh
# The audit's cost over the plain standard mode on one site: CPU seconds, peak memory and
# requests of `site --standard` and of `audit`, each run once after the other.
#
#   bench/audit-cost.sh CLI URL [ACCESS_LOG]
#
# CLI is the built quillomat-cli; with ACCESS_LOG (the serving nginx's access log) the
# requests of each run are counted from it.
set -eu
cli=$1
url=$2
log=${3:-}
count() { if [ -n "$log" ]; then wc -l < "$log"; else echo 0; fi; }
run() {
    label=$1
    shift
    before=$(count)
    /usr/bin/time -f "$label cpu_user=%U cpu_sys=%S peak_kb=%M" "$cli" "$@" "$url" \
        2>&1 >/dev/null | tail -1
    [ -z "$log" ] || echo "$label requests=$(( $(count) - before ))"
}
run plain site --standard
run audit audit
