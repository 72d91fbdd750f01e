#!/usr/bin/env bash
# Sets up the machine, builds and runs every test: on the embedded engine, then
# again against a throwaway PostgreSQL cluster. The benchmarks run once in
# between (KOGPOS_SKIP_BENCH=1 skips them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
root=$(pwd)

echo "== tests on SQLite"
(cd build && ctest --output-on-failure -j"$(nproc)")

read -r pgdir pgport < <(bash scripts/pg-cluster.sh start)
trap 'bash "$root/scripts/pg-cluster.sh" stop "$pgdir"' EXIT

if [ "${KOGPOS_SKIP_BENCH:-0}" != 1 ]; then
  echo "== benchmarks"
  build/bench/bench_ProductLookupBench --benchmark_min_time=0.5 --benchmark_color=false
  build/bench/bench_PosCalcBench --benchmark_min_time=0.2 --benchmark_color=false
  build/bench/bench_ProductSearchBench --benchmark_color=false
  build/bench/bench_DocumentNo 100
  build/bench/bench_SaveBench 50
  KOGPOS_BENCH_PG="127.0.0.1:$pgport" KOGPOS_DB_USER=kog build/bench/bench_DocumentNo 100
fi

echo "== tests on PostgreSQL"
# Fixtures use the fixed database names of an installation, so one test at a time.
(cd build && KOGPOS_TEST_PG="127.0.0.1:$pgport" KOGPOS_TEST_PG_USER=kog ctest --output-on-failure -j1)
