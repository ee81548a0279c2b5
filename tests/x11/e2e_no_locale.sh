#!/usr/bin/env bash
# The end-to-end run in an empty environment, as on a minimal system that
# sets no locale: neither the program nor the driver may depend on the
# caller's locale. $1 is the program; DISPLAY is a private desktop.
set -euo pipefail
program=${1:?usage: $0 PROGRAM}
here=$(cd "$(dirname "$0")" && pwd)
exec env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="${HOME:-/root}" \
  DISPLAY="${DISPLAY:?}" XAUTHORITY="${XAUTHORITY:-}" XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-}" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
  bash "$here/e2e_record_preview_save.sh" "$program"
