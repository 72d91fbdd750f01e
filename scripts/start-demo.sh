#!/usr/bin/env bash
# Sets up the machine, builds, creates the demo databases and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
echo "The demo databases and the program are not built yet."
exit 1
