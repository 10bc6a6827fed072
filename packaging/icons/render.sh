#!/usr/bin/env bash
# Renders the committed PNG sizes of the icon from its SVG (rsvg-convert,
# Debian package librsvg2-bin). Run after changing quorvanta-setup.svg.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" quorvanta-setup.svg -o "quorvanta-setup-$size.png"
done
