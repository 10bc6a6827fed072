#!/usr/bin/env bash
# The package command: a Release build in build/package (or $BUILD_DIR) and
# the Debian package made from it by CPack, then lintian's verdict on it.
# Usage: scripts/package.sh          -> build/package/quorvanta-setup_VERSION_ARCH.deb
#        (JOBS=N: compile with N jobs; default: every core)
# Exits non-zero when the build fails or lintian reports an error.
#
# lintian suppresses nothing here. What it reported and how packaging/ fixed
# it: an indented long description (CPack indents it itself), a changelog.gz
# that was not a Debian changelog (a native package's must be; it now points
# to CHANGELOG.md, installed beside it). Manual pages and the changelog are
# compressed with gzip -9n, the copyright file is in place, binaries are
# stripped, directories 0755. Only information remains possible:
# hardening-no-fortify-functions (CMake's Release flags, see LDFLAGS below).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build/package}"

"$root/scripts/deps.sh"
# CPack's dependency list comes from dpkg-shlibdeps (dpkg-dev); lintian
# checks the result.
missing=()
for p in dpkg-dev lintian file; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Linked read-only after relocation, as Debian's own packages are (lintian
# warns otherwise). The compile flags stay CMake's Release ones, so the
# shared compiler cache serves this build too; lintian's note that no
# fortified functions are used (hardening-no-fortify-functions) is only
# information. The program goes under /usr.
export LDFLAGS="${LDFLAGS:-} -Wl,-z,relro -Wl,-z,now"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB >/dev/null)

deb="$(ls -t "$build"/quorvanta-setup_*.deb | head -n 1)"
echo "Package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
echo "lintian:"
# --fail-on error: warnings are reported but only errors fail the script.
lintian --fail-on error --info "$deb"
echo "lintian: no errors"
