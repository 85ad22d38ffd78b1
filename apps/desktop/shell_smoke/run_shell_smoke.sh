#!/usr/bin/env bash
# Runs the shell smoke test under a virtual display. Exits 77 (skipped) when Xvfb or xdotool,
# which drives the pointer, is missing.
set -euo pipefail
smoke=$1 screenshot=$2 program=$3 drop_site=$4
if ! command -v Xvfb >/dev/null || ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "Xvfb or xdotool is not installed: skipping the shell smoke test"
  exit 77
fi
exec xvfb-run --auto-servernum --server-args="-screen 0 1600x1000x24" "$smoke" "$screenshot" "$program" "$drop_site"
