#!/usr/bin/env bash
# Sets up the machine, builds and runs every test: on the embedded engine, then
# again against throwaway PostgreSQL clusters. The benchmarks run once in
# between (KOGPOS_SKIP_BENCH=1 skips them). Each phase's time is printed as it
# ends and again at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

times=()
phase_name=""
phase_start=$SECONDS
# Ends the running phase (printing its time) and starts the next, if named.
phase() {
  if [ -n "$phase_name" ]; then
    times+=("$phase_name: $((SECONDS - phase_start)) s")
    echo "== $phase_name took $((SECONDS - phase_start)) s"
  fi
  phase_name=${1:-}
  phase_start=$SECONDS
  if [ -n "$phase_name" ]; then echo "== $phase_name"; fi
}

pgdirs=()
ports=()
cleanup() {
  phase
  for d in "${pgdirs[@]}"; do bash "$root/scripts/pg-cluster.sh" stop "$d"; done
  echo "== phase times"
  for t in "${times[@]}"; do echo "   $t"; done
}
trap cleanup EXIT

phase "set-up and build"
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

# Fixtures use the fixed database names of an installation, so each PostgreSQL
# cluster runs one test at a time; one cluster per core shares the suite.
shards=${KOGPOS_PG_SHARDS:-$(nproc)}
for _ in $(seq 1 "$shards"); do
  read -r pgdir pgport < <(bash scripts/pg-cluster.sh start)
  pgdirs+=("$pgdir"); ports+=("$pgport")
done
pgport=${ports[0]}

# Each run starts its longest tests first, from their times on its engine
# (tests/costs), so that no long test starts last on a fresh build.
costs=build/Testing/Temporary/CTestCostData.txt
mkdir -p "$(dirname "$costs")"

phase "tests on SQLite"
cp tests/costs/sqlite.txt "$costs"
(cd build && ctest --output-on-failure -j"$(nproc)")

if [ "${KOGPOS_SKIP_BENCH:-0}" != 1 ]; then
  phase "benchmarks"
  build/bench/bench_ProductLookupBench --benchmark_min_time=0.5 --benchmark_color=false
  build/bench/bench_PosCalcBench --benchmark_min_time=0.2 --benchmark_color=false
  build/bench/bench_PosPricingBench --benchmark_color=false
  build/bench/bench_ProductSearchBench --benchmark_color=false
  build/bench/bench_SearchListBench --benchmark_color=false
  build/bench/bench_LineEntryBench
  build/bench/bench_DocumentNo 100
  build/bench/bench_SaveBench
  KOGPOS_BENCH_PG="127.0.0.1:$pgport" KOGPOS_DB_USER=kog build/bench/bench_DocumentNo 100
  KOGPOS_BENCH_PG="127.0.0.1:$pgport" KOGPOS_DB_USER=kog build/bench/bench_SaveBench 20
  KOGPOS_BENCH_PG="127.0.0.1:$pgport" KOGPOS_DB_USER=kog build/bench/bench_SearchListBench --benchmark_color=false
fi

phase "tests on PostgreSQL ($shards clusters)"
# ctest lends each test one cluster as it starts (its id is the port), so the
# clusters stay busy until the suite ends, the longest tests first.
spec="$root/build/pg-clusters.json"
{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"pgcluster": ['
  sep=""
  for p in "${ports[@]}"; do printf '%s{"id": "%s", "slots": 1}' "$sep" "$p"; sep=", "; done
  printf ']}]}\n'
} >"$spec"
cp tests/costs/postgresql.txt "$costs"
# The clusters are this run's own: the fixtures may keep their built schemas as templates.
(cd build && KOGPOS_TEST_PG_USER=kog KOGPOS_TEST_PG_TEMPLATES=1 \
   ctest --output-on-failure -j"$shards" --resource-spec-file "$spec")
