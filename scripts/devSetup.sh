#!/usr/bin/env bash
# Development extras, not needed by the run and test commands: libvips (the reference of the
# geometry benchmarks) and clang (the fuzz target). Uses sudo when not root.
set -e
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
missing=""
for p in libvips-dev pkg-config clang; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
