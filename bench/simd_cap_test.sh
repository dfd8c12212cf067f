#!/usr/bin/env bash
# simd_cap_test.sh BENCH -- NEBULA_SIMD=plain holds for a whole bench run:
# a filter timed at every level offered, then a scene frame, which runs at
# the level the filters leave behind. Every label must name the plain level.
set -euo pipefail
out=$(NEBULA_SIMD=plain "$1" --benchmark_filter='BM_BlurPage|BM_SceneFrame/0/' --benchmark_min_time=0.01 \
  --benchmark_format=json)
labels=$(grep '"label"' <<<"$out" | sed 's/.*"label": *"\([^"]*\)".*/\1/')
echo "$labels"
[ "$(grep -c . <<<"$labels")" -eq 2 ] || { echo "want one blur (plain) and one scene frame"; exit 1; }
grep -qx 'plain' <<<"$labels" || { echo "the blur did not run plain"; exit 1; }
grep -qx 'TitleScene plain' <<<"$labels" || { echo "the scene frame did not run plain"; exit 1; }
