#!/bin/sh
# The package's binaries stripped as Debian strips its own: also without the
# compiler's .comment and .note sections (CMAKE_STRIP in scripts/package.sh).
exec strip --remove-section=.comment --remove-section=.note "$@"
