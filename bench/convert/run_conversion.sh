#!/bin/sh
# The whole conversion of a generated older installation, headless, as an
# administrator runs it overnight: protocol, install into C:\Quorvanta,
# company setup, refill, fixes, index bags, verification, company list.
# Prints the run's summary, its wall and CPU time, peak memory and the
# records per second.
#
#   bench/convert/run_conversion.sh [BUILD=build/bench] [COMPANIES=20] [RECORDS=100000]
#
# BUILD is a Release build with the targets quorvanta-setup, media and
# make_old_install built. The work folder is removed at the end unless
# KEEP=1.
set -eu
build=$(cd "${1:-build/bench}" && pwd)
companies=${2:-20}
records=${3:-100000}
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-convert-run-XXXXXX")
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT

echo "generating $companies companies of $records records in clm, inv and inven ..."
"$build/bench/convert/make_old_install" "$work/c" "$companies" "$records"
old_records=$(find "$work/c/ZENTHOR" -iname '*.dbf' -exec sh -c \
  'od -An -tu4 -j4 -N4 "$1"' _ {} \; | awk '{s += $1} END {print s}')

cat > "$work/convert.script" <<'END'
answer yes
answer ok
choose Conversion>Convert ZENTHOR data
END
cd "$build/media/cd"
QUORVANTA_DRIVES="C=$work/c" /usr/bin/time -v -o "$work/time.txt" \
  "$build/src/app/quorvanta-setup" --script "$work/convert.script" \
  --transcript "$work/transcript.txt" || true

grep -a '^MESSAGE' "$work/transcript.txt" | tail -1 | cut -f4
wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")
user=$(awk -F': ' '/User time/ {print $2}' "$work/time.txt")
sys=$(awk -F': ' '/System time/ {print $2}' "$work/time.txt")
rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
seconds=$(echo "$wall" | awk -F: '{s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s}')
echo "old records (headers, deleted included): $old_records"
echo "wall $wall ($seconds s), user $user s, sys $sys s, peak RSS $rss KiB"
awk -v r="$old_records" -v w="$seconds" -v u="$user" -v s="$sys" 'BEGIN {
  printf "records per second: %.0f by wall time, %.0f by CPU time (user+sys)\n", r / w, r / (u + s) }'
tail -1 "$work/c/Quorvanta/convert.log"
echo "load: $(uptime)"
