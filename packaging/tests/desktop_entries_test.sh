#!/usr/bin/env bash
# desktop_entries_test.sh ENTRY...: each menu entry passes
# desktop-file-validate (Debian's desktop-file-utils). Exit 77 (skipped)
# when the validator is not installed.
set -euo pipefail
if ! command -v desktop-file-validate >/dev/null; then
  echo "SKIPPED: desktop-file-validate is not installed (apt-get install desktop-file-utils)"
  exit 77
fi
status=0
for entry in "$@"; do
  # The validator prints hints too; any error or warning fails the entry.
  report=$(desktop-file-validate "$entry" 2>&1 || true)
  if grep -qE "error:|warning:" <<<"$report"; then
    echo "$entry:"
    echo "$report"
    status=1
  else
    echo "valid: $entry"
  fi
done
exit $status
