#!/usr/bin/env bash
# numkit(3) says what the object is and does: the names in its NAME line are the object's
# exported names; its synopsis declares them as numkit.h does; what it states of their values
# is what a program linked with the object prints (stated_values.c, in the page's words); its
# footer names this version and release day; its example program, built with the object, prints
# what its comment says, and the version its find_package line asks for is one this is.
# Usage: CC=cc man_page_test.sh MAN NM PAGE HEADER OBJECT STATED_VALUES VERSION RELEASE_DATE
set -euo pipefail
man=$1 nm=$2 page=$3 header=$4 object=$5 stated_values=$6 version=$7 date=$8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rendered=$(LC_ALL=C MANWIDTH=1000 "$man" -l -P cat "$page")
words() { tr -s ' \t' ' ' | sed 's/^ //; s/ $//'; }

status=0
fail() { echo "FAIL: $*"; status=1; }
named=$(sed -n '/^NAME$/{n;p}' <<<"$rendered" | sed 's/ - .*//; s/^ *numkit, //' | tr -d ' ' | tr , '\n' | LC_ALL=C sort)
exported=$("$nm" --defined-only --extern-only --format=just-symbols "$object" | LC_ALL=C sort)
[[ $named == "$exported" ]] || fail "NAME lists $(echo $named), the object exports $(echo $exported)"

# Declarations as C reads them: the header's without its export mark, spaces around * alike.
declarations() { sed -E 's/NUMKIT_EXPORT //; s/ *\* */ */g' | words | LC_ALL=C sort; }
synopsis=$(sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' <<<"$rendered" | grep -E '^ *(int32_t|void|extern) .*;$' | declarations)
declared=$(grep -E '^(extern )?NUMKIT_EXPORT .*;$' "$header" | declarations)
[[ $synopsis == "$declared" ]] || fail "the synopsis declares:
$synopsis
numkit.h:
$declared"

text=$(words <<<"$rendered" | tr '\n' ' ' | words)
while IFS= read -r statement; do
  [[ $text == *"$statement"* ]] || fail "the page does not say what the object does: $statement"
done < <("$stated_values")

sed -n '/^EXAMPLES$/,/^SEE ALSO$/p' <<<"$rendered" | sed '1d;$d' >"$work/example.c"
said=$(sed -n 's|.*/\* \(.*\) \*/.*|\1|p' "$work/example.c")
"$CC" -std=c99 -I"$(dirname "$header")" "$work/example.c" "$object" -o "$work/example" 2>"$work/cc.log" ||
  { cat "$work/cc.log"; fail "the example program does not build"; }
[[ -n $said && $("$work/example" 2>&1) == "$said" ]] ||
  fail "the example prints '$("$work/example" 2>&1)', its comment says '$said'"
asked=$(sed -n 's/.*find_package(numkit \([0-9.]*\) .*/\1/p' <<<"$rendered")
[[ -n $asked && ${asked%%.*} == "${version%%.*}" ]] && printf '%s\n%s\n' "$asked" "$version" | sort -V -C ||
  fail "find_package asks for numkit ${asked:-of no version}, which $version does not satisfy (same major version)"

footer=$(tail -n 1 <<<"$rendered" | words)
[[ $footer == "numkit $version $date NUMKIT(3)" ]] || fail "the footer is '$footer', not this version and release day"
((status)) || echo "numkit(3) names, declares and states what the object exports and does, for numkit $version of $date"
exit $status
