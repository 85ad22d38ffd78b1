#!/usr/bin/env bash
# Runs the window smoke test under a virtual display with a window manager, which maximises
# windows and moves them on request. Exits 77 (skipped) when a tool is missing.
set -euo pipefail
smoke=$1 screenshots=$2
for tool in Xvfb xvfb-run openbox xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: skipping the window smoke test"
    exit 77
  fi
done
exec xvfb-run --auto-servernum --server-args="-screen 0 1600x1000x24" bash -c '
  openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  # The manager takes the screen before the first window maps.
  for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
  status=0
  "$0" "$1" || status=$?
  kill "$manager" 2>/dev/null || true
  exit "$status"
' "$smoke" "$screenshots"
