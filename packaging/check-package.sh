#!/usr/bin/env bash
# Builds the Debian package from a finished build folder, installs it on this machine (CI runs as
# root on a throwaway machine), runs the installed programs, validates the desktop files and
# removes the package again, checking that nothing of it stays behind. Safe to run twice.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
export DEBIAN_FRONTEND=noninteractive

step() { printf '\n== package: %s\n' "$*"; }
fail() { printf 'package check failed: %s\n' "$*" >&2; exit 1; }

step "build"
rm -f "$build"/quillomat_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/quillomat_*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "cpack made no single quillomat_*.deb"
deb=${debs[0]}
dpkg-deb --field "$deb" Package Version Section Maintainer Depends

step "install"
apt-get remove -y quillomat >/dev/null 2>&1 || true
apt-get install -y --no-install-recommends "$deb" >/dev/null
mapfile -t files < <(dpkg -L quillomat | while read -r f; do [[ -d $f && ! -L $f ]] || echo "$f"; done)

step "installed programs"
version=$(dpkg-deb --field "$deb" Version)
[[ $(/usr/bin/quillomat-cli --version) == *"$version"* ]] || fail "quillomat-cli --version is not $version"
for persona in quillomat harvena rankodex pathomir; do
    [[ -x /usr/bin/$persona ]] || fail "/usr/bin/$persona missing"
done
helper=/usr/libexec/quillomat/quillomat-cli-browser
[[ -x $helper ]] || fail "$helper missing"
! ldd /usr/bin/quillomat /usr/bin/quillomat-cli "$helper" | grep 'not found' || fail "a library is missing"
# quillomat-cli itself never loads the browser engine; its browser commands run in the helper.
! grep -q WebEngine <<<"$(ldd /usr/bin/quillomat-cli)" || fail "quillomat-cli links the browser engine"
grep -q 'browser engine' <<<"$(/usr/bin/quillomat-cli elements --help)" || fail "quillomat-cli elements does not reach its helper"
[[ -f /usr/share/quillomat/images/quillomat.png ]] || fail "pictures not installed"
[[ -f /usr/share/quillomat/manual/quillomat-manual.html ]] || fail "manual not installed"

work=$(mktemp -d)
server_pid=
cleanup() { [[ -z $server_pid ]] || kill "$server_pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
mkdir "$work/site"
cat >"$work/site/index.html" <<'HTML'
<html><head><title>Package home</title><meta name="description" content="first page"></head>
<body><a href="second.html">second</a></body></html>
HTML
cat >"$work/site/second.html" <<'HTML'
<html><head><title>Package second</title><meta name="keywords" content="installed, package"></head>
<body>second</body></html>
HTML
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/site" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do grep -q 'port' "$work/server.log" && break; sleep 0.1; done
port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.log" | head -1)
[[ -n $port ]] || fail "the loopback server did not start"
(cd "$work" && /usr/bin/quillomat-cli site "http://127.0.0.1:$port/index.html" --out crawl.xlsx) >"$work/crawl.txt"
grep -q 'installed, package' "$work/crawl.txt" || { cat "$work/crawl.txt"; fail "the installed site crawl missed the second page"; }
[[ -s $work/crawl.xlsx ]] || fail "the installed site crawl saved no workbook"
# The desktop program starts from the installed path and keeps running until stopped.
status=0
HOME=$work QUILLOMAT_REGISTRY_DIR=$work/registry QT_QPA_PLATFORM=offscreen timeout 15 /usr/bin/harvena --start-page "http://127.0.0.1:$port/" \
    >"$work/gui.log" 2>&1 || status=$?
((status == 124)) || { cat "$work/gui.log"; fail "the installed desktop program ended early ($status)"; }

step "desktop files"
for persona in quillomat harvena rankodex pathomir; do
    desktop-file-validate "/usr/share/applications/$persona.desktop"
    [[ -f /usr/share/icons/hicolor/48x48/apps/$persona.png ]] || fail "no icon for $persona"
done
appstreamcli validate --no-net /usr/share/metainfo/example.vandrel.Quillomat.metainfo.xml
for page in quillomat quillomat-cli; do
    compgen -G "/usr/share/man/man1/$page.1*" >/dev/null || fail "no manual page $page(1)"
done
[[ -f /usr/share/bash-completion/completions/quillomat-cli ]] || fail "no bash completion"

step "remove"
apt-get remove -y quillomat >/dev/null
! dpkg-query -W -f='${Status}\n' quillomat 2>/dev/null | grep -qx 'install ok installed' || fail "still installed"
for f in "${files[@]}"; do
    [[ ! -e $f && ! -L $f ]] || fail "$f left behind"
done
[[ ! -e /usr/share/quillomat ]] || fail "/usr/share/quillomat left behind"
echo "package check passed: ${#files[@]} files installed and removed"
