#!/bin/sh
# Frame cost of each quality level on the map level, windowed under Xvfb in a 1280 x 720 window without
# the house ads (on a machine without a GPU, Mesa's software renderer, so all of it is CPU time): the
# mean and median frame time of the last 3 s of a 6 s run at rest in the city at noon (the median
# stands up better on a shared machine), and the renderer's draw calls, faces and shadow casters of
# the last frame.
#   [LEVELS="0 1 2 3 4 5"] bench/render/quality_levels.sh [BUILD_DIR]
set -eu
build=${1:-build}
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo "level  mean_ms  median_ms  draw_calls  faces  shadow_casters"
for level in ${LEVELS:-0 1 2 3 4 5}; do
  data="$tmp/d$level"
  mkdir -p "$data"
  # The options file: quality level first, then the game's defaults.
  printf '%s\n2\n0\n1\n1\n0\n0\n0\n0\n0\n1\n1\n' "$level" >"$data/option.qmr"
  xvfb-run -a "$build/bin/softcar" --scene 2 --dt 0.0166667 --seconds 6 --profile --data-dir "$data" --no-ads \
    --width 1280 --height 720 \
    --input "$root/tests/driving/scripts/rest.txt" --time-of-day 12 --telemetry "$tmp/t$level.jsonl" >/dev/null 2>&1
  python3 - "$level" "$tmp/t$level.jsonl" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[2]) if l.strip()]
late = [r for r in rows if r.get("t", 0) >= 3 and "frame_ms" in r]
times = sorted(r["frame_ms"] for r in late) or [0]
ms = sum(times) / len(times)
median = times[len(times) // 2]
last = rows[-1]
print(f'{sys.argv[1]:>5}  {ms:7.2f}  {median:9.2f}  {last.get("draw_calls", 0):10.0f}  {last.get("faces", 0):6.0f}  {last.get("shadow_casters", 0):14.0f}')
PY
done
