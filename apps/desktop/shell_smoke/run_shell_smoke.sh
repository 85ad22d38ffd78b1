#!/usr/bin/env bash
# Runs the shell smoke test under a virtual display. Exits 77 (skipped) when Xvfb is missing.
set -euo pipefail
smoke=$1 screenshot=$2 program=$3
if ! command -v Xvfb >/dev/null || ! command -v xvfb-run >/dev/null; then
  echo "Xvfb is not installed: skipping the shell smoke test"
  exit 77
fi
exec xvfb-run --auto-servernum --server-args="-screen 0 1600x1000x24" "$smoke" "$screenshot" "$program"
