#!/bin/sh
# compile_cache.sh <source folder> <ccache> <compiler> <argument>...: runs
# one compile through the compiler cache, with paths under the source folder
# hashed relative to it.
#
# A precompiled header about to be made again is removed first: the cache
# would take the old one, lying where the compiler looks for it, for an input
# of the new one, and keep the result under a key that no fresh clone ever
# asks for (and then every unit that uses the header misses there too).
#
# Once a precompiled header is made, a checksum of it is written beside it
# (<header>.gch.sum), and the cache hashes that small file in its place for
# every unit that includes the header. Hashing the header itself (about
# 100 MB) was most of the cost of a cache hit.
top="$1"
cache="$2"
shift 2
previous=""
header=""
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then
    case "$argument" in
      *.gch)
        header="$argument"
        rm -f "$header" "$header.sum"
        ;;
    esac
  fi
  previous="$argument"
done
export CCACHE_BASEDIR="$top"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_PCH_EXTSUM=1
if [ -z "$header" ]; then
  exec "$cache" "$@"
fi
"$cache" "$@" || exit $?
# Written under another name and moved into place, so that no unit ever
# reads a part-written checksum.
sum="$(md5sum "$header" | cut -d' ' -f1)" || exit 1
printf '%s\n' "$sum" > "$header.sum.part" && mv -f "$header.sum.part" "$header.sum"
