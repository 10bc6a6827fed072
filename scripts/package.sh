#!/usr/bin/env bash
# The package command: a Release build in build/package (or $BUILD_DIR) and
# the Debian package made from it by CPack, then lintian's verdict on it.
# Usage: scripts/package.sh          -> build/package/quorvanta-setup_VERSION_ARCH.deb
#        (JOBS=N: compile with N jobs; default: every core)
# Exits non-zero when the build fails or lintian reports an error (a
# warning is shown; there should be none, see below). scripts/package_check.sh then proves the package on a bare
# Debian 12.
#
# lintian (2.116, with --pedantic, experimental and information tags) reports
# no error, warning or pedantic note. What it once reported and how
# packaging/ fixed it: an indented long description (CPack indents it
# itself), a changelog.gz that was not a Debian changelog (a native
# package's must be; it now points to CHANGELOG.md, installed beside it),
# the compiler's .comment section in the binaries (packaging/strip.sh strips
# it as Debian does). Manual pages and the changelog are compressed with
# gzip -9n, the copyright file is in place, directories 0755. Information
# tags that remain, and why they stay:
#   font-in-non-font-package, font-outside-font-dir,
#   package-contains-empty-directory: files and a folder of the installation
#     media, which the install copies as they are to drive C; overridden in
#     the package (packaging/lintian-overrides).
#   spelling-error-in-binary (addedd, characte, mor, whe): not words of the
#     program but pieces of its messages, which the compiler stores in
#     overlapping chunks ("could be added", "is not character").
#   hardening-no-fortify-functions: the compile flags are CMake's Release
#     ones (no _FORTIFY_SOURCE), so the shared compiler cache serves this
#     build; see LDFLAGS below for what is hardened.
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
# warns otherwise). The program goes under /usr.
export LDFLAGS="${LDFLAGS:-} -Wl,-z,relro -Wl,-z,now"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_STRIP="$root/packaging/strip.sh" >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB >/dev/null)

deb="$(ls -t "$build"/quorvanta-setup_*.deb | head -n 1)"
echo "Package: $deb"
dpkg-deb --field "$deb"
echo "lintian:"
lintian --fail-on error --pedantic --display-experimental --display-info \
  --tag-display-limit 0 "$deb"
echo "lintian: no errors"
