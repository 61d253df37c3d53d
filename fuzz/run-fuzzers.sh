#!/usr/bin/env bash
# Runs every harness of a fuzzing build (cmake -DQUILLOMAT_FUZZ=ON) for a while, starting from
# its seed corpus, and fails on the first finding: a crash, a sanitizer report, a broken
# promise, an input that takes over 10 s or more than 2 GB. Findings are kept in
# <build>/fuzz-findings/.
# Usage: fuzz/run-fuzzers.sh BUILD_DIR [SECONDS_PER_HARNESS] [HARNESS...]
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR [SECONDS] [HARNESS...]}" && pwd)
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
here=$(cd "$(dirname "$0")" && pwd)
harnesses=("$@")
((${#harnesses[@]})) || harnesses=(metatags sitelinks pagelinks standardlinks srcset registry textdecoding resultspage sitemap)
dictionary() {
    case $1 in
        sitelinks | pagelinks | standardlinks) echo "$here/dict/links.dict" ;;
        *) echo "$here/dict/$1.dict" ;;
    esac
}

findings="$build/fuzz-findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$findings"
run_harness() {
    local name=$1 log="$work/$1.log"
    mkdir -p "$work/$name"
    if "$build/bin/fuzz_$name" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -dict="$(dictionary "$name")" \
        -artifact_prefix="$findings/$name-" "$work/$name" "$here/corpus/$name" >"$log" 2>&1; then
        runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
        echo "fuzz_$name: ${runs:-?} runs in ${seconds} s, no finding"
    else
        echo "fuzz_$name: FINDING" >&2
        tail -n 60 "$log" >&2
        return 1
    fi
}

# One harness per core at a time: each is single-threaded, and CI time is bounded.
jobs_at_once=$(nproc)
status=0
running=0
for name in "${harnesses[@]}"; do
    if ((running >= jobs_at_once)); then
        wait -n || status=1
        running=$((running - 1))
    fi
    run_harness "$name" &
    running=$((running + 1))
done
while ((running > 0)); do
    wait -n || status=1
    running=$((running - 1))
done
exit $status
