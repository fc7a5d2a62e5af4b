#!/bin/sh
# compile_cache.sh <source folder> <ccache> <compiler> <argument>...: runs
# one compile through the compiler cache, with paths under the source folder
# hashed relative to it. A precompiled header about to be made again is
# removed first: the cache would take the old one, lying where the compiler
# looks for it, for an input of the new one, and keep the result under a key
# that no fresh clone ever asks for (and then every unit that uses the header
# misses there too).
top="$1"
cache="$2"
shift 2
previous=""
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then
    case "$argument" in
      *.gch) rm -f "$argument" ;;
    esac
  fi
  previous="$argument"
done
CCACHE_BASEDIR="$top" CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime \
  exec "$cache" "$@"
