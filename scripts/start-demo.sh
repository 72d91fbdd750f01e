#!/usr/bin/env bash
# Sets up the machine, builds, creates the demo databases (once) and starts the
# program on them as the suite's menu shell would: menu 7, user 12, company DEMO,
# mode 1 (sale of goods), today's date.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
root=$(pwd)
run="$root/demo-run"
mkdir -p "$run"
cd "$run"
export KOGPOS_DATA_DIR="${KOGPOS_DATA_DIR:-$run/data}"
export KOGPOS_PRINTFORM_LIBRARY="${KOGPOS_PRINTFORM_LIBRARY:-$root/build/libkogprintform.so}"
[ -f Server.Dat ] || echo "KOG" > Server.Dat
if ! "$root/build/kogpos-admin" list 2>/dev/null | grep -qx KOG_CONFIG; then
  "$root/build/kogpos-admin" demo
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting offscreen." >&2
  export QT_QPA_PLATFORM=offscreen
fi
echo "Starting: kogpos 7 12 DEMO x 1 $(date +%d/%m/%Y)"
set +e
"$root/build/kogpos" 7 12 DEMO x 1 "$(date +%d/%m/%Y)"
rc=$?
set -e
echo "kogpos ended with status $rc."
exit $rc
