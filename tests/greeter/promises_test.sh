#!/usr/bin/env bash
# greeter/promises.sh, the build's check of greeter, over a table of programs, each a copy: the
# built greeter passes; a dynamically linked program, a static program that is no PIE, a
# static PIE that prints nothing or is killed, and greeter linked after its own flags with -z
# lazy, -z execstack, -z norelro or a shared library are each refused in one line that names
# the promise, and removed, so that no later build takes them for done; linked with packed
# relocations, it is refused on musl, whose start-up cannot apply them, and served on glibc.
# Usage: promises_test.sh PROMISES READELF GREETER LIBC BASELINE STATIC_PROGRAM KILLED LINKED_PREFIX
# (LINKED_PREFIX: greeter linked with -z FLAG is LINKED_PREFIXFLAG)
set -euo pipefail
promises=$1 readelf=$2 greeter=$3 libc=$4 baseline=$5 static=$6 killed=$7 linked=$8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
case_() { # NAME PROGRAM STATUS PATTERN
  local copy=$work/$1 got=0 said
  cp "$2" "$copy"
  said=$(cd "$work" && sh "$promises" "$readelf" "$copy" "$libc" --run 2>&1) || got=$?
  if [[ $got != "$3" || $(wc -l <<<"$said") != 1 || ! $said =~ $4 ]] || { ((got)) && [[ -e $copy ]]; }; then
    printf 'FAIL: %s: exit %s (expected %s), %s, said:\n%s\n' "$1" "$got" "$3" \
      "$([[ -e $copy ]] && echo kept || echo removed)" "$said"
    status=1
  else
    echo "$1: ${said:-passed}"
  fi
}
promise="^greeter breaks its promise of"
case_ greeter "$greeter" 0 '^$'
case_ dynamic "$(type -P true)" 1 "$promise starting with no loader: it names an interpreter$"
case_ not_a_pie "$static" 1 "$promise an ELF64 x86-64 static PIE: ELF64, EXEC"
case_ silent "$baseline" 1 "$promise writing hello world and exiting 0: status 0 and output nothing$"
case_ killed "$killed" 1 "$promise writing hello world and exiting 0: killed by SIGILL$"
case_ lazy "${linked}lazy" 1 "$promise full RELRO: no BIND_NOW, so its GOT is bound lazily and stays writable$"
case_ execstack "${linked}execstack" 1 "$promise a stack that is not executable: GNU_STACK RWE$"
case_ norelro "${linked}norelro" 1 "$promise RELRO: no GNU_RELRO segment$"
case_ needing "${linked}needing" 1 "$promise needing no shared library: it needs libnumkit_shared.so "
if [[ $libc == musl ]]; then
  case_ packed "${linked}pack-relative-relocs" 1 \
    "$promise relocations musl's start-up applies: packed relocations \(DT_RELR\), which the builder's linker kept$"
else
  case_ packed "${linked}pack-relative-relocs" 0 '^$'
fi
exit $status
