#!/usr/bin/env bash
# greeter(1) says what greeter does: the bytes it counts, the error line it shows, and its
# examples, each command run with this build's greeter and its output compared with the page's.
# Usage: man_page_test.sh MAN PAGE GREETER
set -euo pipefail
man=$1 page=$2 greeter=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
text=$(MANWIDTH=200 "$man" -l -P cat "$page" | sed 's/^ *//')
status=0
fail() { echo "FAIL: $*"; status=1; }

"$greeter" >"$work/out"
bytes=$(sed -n 's/.* \([0-9]*\) bytes in all.*/\1/p' <<<"$text")
[[ -n $bytes && $bytes == "$(wc -c <"$work/out")" ]] ||
  fail "the page says ${bytes:-no number of} bytes, greeter writes $(wc -c <"$work/out")"

"$greeter" >/dev/full 2>"$work/err" || true
shown=$(sed -n '/^EXIT STATUS/,/^EXAMPLES/{/^greeter: /p}' <<<"$text")
[[ -n $shown && $shown == "$(cat "$work/err")" ]] || fail "the page shows '$shown', greeter says '$(cat "$work/err")'"

# Each "$ COMMAND" of EXAMPLES, then the lines it prints, up to the next command.
mkdir "$work/bin" && ln -s "$(realpath "$greeter")" "$work/bin/greeter"
examples=$(sed -n '/^EXAMPLES/,/^greeter [0-9]/p' <<<"$text" | sed '1d;$d' | sed '/^$/d')
command= expected= ran=0
check() {
  [[ -n $command ]] || return 0
  local got
  got=$(cd "$work" && PATH=$work/bin:$PATH bash -c "$command" 2>&1)
  [[ $got == "$expected" ]] || fail "'$command' prints '$got', the page '$expected'"
  ran=$((ran + 1))
}
while IFS= read -r line; do
  if [[ $line == '$ '* ]]; then
    check
    command=${line#\$ } expected=
  else
    expected+=${expected:+$'\n'}$line
  fi
done <<<"$examples"
check
((ran > 0)) || fail "no example found in the page"
((status)) || echo "greeter(1): its byte count, error line and $ran examples are what greeter does"
exit $status
