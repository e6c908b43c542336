#!/usr/bin/env bash
# The dependencies the recipes name are tools/dependencies.txt's, read here on its own, column
# by column, and set against each list configure wrote: the RPM spec's BuildRequires (the
# tests' under its check condition), the PKGBUILD's makedepends and checkdepends, and
# debian/control's Build-Depends (the tests' marked <!nocheck>, never what build-essential
# holds). The release's and CI's tools are in none of them.
# Usage: recipe_dependencies_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
list=$1/tools/dependencies.txt build=$2
status=0
# The packages of WHO in COLUMN (2 Debian, 3 Arch, 4 Fedora), each with its oldest version as
# FORMAT gives it (%s the name, %s the version), one a line.
packages() { # WHO COLUMN FORMAT_WITHOUT FORMAT_WITH
  awk -v who="$1" -v column="$2" -v plain="$3" -v versioned="$4" '
    $1 == who && $column != "-" {
      n = split($column, names, ",")
      for (i = 1; i <= n; i++) if ($5 == "-") printf plain "\n", names[i]; else printf versioned "\n", names[i], $5
    }' "$list"
}
same() { # WHAT EXPECTED FOUND
  [[ $2 == "$3" ]] || { printf 'FAIL: %s:\n%s\nexpected:\n%s\n' "$1" "$3" "$2"; status=1; }
}

requires=$(grep -e '^BuildRequires:' -e '^%if %{with check}$' -e '^%endif$' "$build/fedora/greeter-numkit.spec" |
  sed '/^%if/,$!b; /^%endif/q')
same "the RPM spec's BuildRequires" "$(packages build 4 'BuildRequires:  %s' 'BuildRequires:  %s >= %s'
  echo '%if %{with check}'; packages tests 4 'BuildRequires:  %s' 'BuildRequires:  %s >= %s'; echo '%endif')" "$requires"

arch() { sed -n "s/^$1=(\(.*\))$/\1/p" "$build/arch/PKGBUILD" | tr ' ' '\n'; }
same "the PKGBUILD's makedepends" "$(packages build 3 '%s' "'%s>=%s'")" "$(arch makedepends)"
same "the PKGBUILD's checkdepends" "$(packages tests 3 '%s' "'%s>=%s'")" "$(arch checkdepends)"

essential=' binutils build-essential dpkg dpkg-dev gcc g++ make '
debian=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$build/debian/control" | sed '$d' |
  sed 's/^Build-Depends: //; s/^ //; s/,$//')
expected=$({
  echo 'debhelper-compat (= 13)'
  packages build 2 '%s' '%s (>= %s)' | while read -r p rest; do [[ $essential == *" $p "* ]] || echo "$p${rest:+ $rest}"; done
  packages tests 2 '%s <!nocheck>' '%s (>= %s) <!nocheck>' |
    while read -r p rest; do [[ $essential == *" $p "* ]] || echo "$p $rest"; done
})
same "debian/control's Build-Depends" "$expected" "$debian"
((status)) || echo "the RPM spec, the PKGBUILD and debian/control name what tools/dependencies.txt lists"
exit $status
