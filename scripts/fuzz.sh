#!/usr/bin/env bash
# Builds one libFuzzer target with clang into build-fuzz and runs it for the
# given number of seconds over a copy of its committed corpus. New inputs go
# to fuzz/corpus-new/TARGET/ and crashing inputs to fuzz/corpus-new/crashes-TARGET/
# (neither is committed; DEVELOPERS.md says how a run is merged into
# fuzz/corpus/TARGET/).
#   bash scripts/fuzz.sh property_list 600
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET SECONDS}
target=${target%_fuzz}
seconds=${2:?usage: scripts/fuzz.sh TARGET SECONDS}
if [ ! -f "fuzz/${target}_fuzz.cpp" ]; then
  echo "fuzz.sh: no fuzz/${target}_fuzz.cpp" >&2
  exit 2
fi

bash scripts/setup.sh
cmake -S . -B build-fuzz -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPLAYER_FUZZ=ON -DPLAYER_TESTS=OFF -DPLAYER_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${target}_fuzz"

work=fuzz/corpus-new/$target
crashes=fuzz/corpus-new/crashes-$target
mkdir -p "$work" "$crashes"
if [ -d "fuzz/corpus/$target" ]; then
  cp -n "fuzz/corpus/$target"/* "$work"/ 2>/dev/null || true
fi
options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
         -artifact_prefix="$crashes/")
if [ -f "fuzz/$target.dict" ]; then
  options+=(-dict="fuzz/$target.dict")
fi

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"build-fuzz/fuzz/${target}_fuzz" "${options[@]}" "$work"
