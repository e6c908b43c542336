#!/usr/bin/env bash
# CI's .ci/check-suite, which reads a recipe's build log for the suite it ran, over a table of
# logs: a suite that passed whole passes, as does one whose tests not run are all allowed; a
# log with no suite, a failed test, a part of the registered tests, a test not run that is not
# allowed, and one whose name merely holds an allowed one's are refused, as is a build that
# registered none.
# Usage: check_suite_test.sh SOURCE_DIR
set -euo pipefail
check_suite=$1/.ci/check-suite
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
passed='100% tests passed, 0 tests failed out of 3'
skipped=$'The following tests did not run:\n\t  2 - lint.clang_format (Skipped)\nErrors while running CTest'
longer=$'The following tests did not run:\n\t  2 - lint.clang_format.refuses_misformatting (Skipped)'
case_() { # NAME EXIT LOG [NOT_RUN [REGISTERED]]
  printf 'make test\n%s\n' "$3" >"$work/$1.log"
  local got=0
  bash "$check_suite" "$work/$1.log" "${5-3}" ${4:+"$4"} >"$work/$1.out" 2>&1 || got=$?
  if [[ $got != "$2" ]]; then
    printf 'FAIL: %s: exit %s (expected %s):\n%s\n' "$1" "$got" "$2" "$(cat "$work/$1.out")"
    status=1
  else
    echo "$1: $(cat "$work/$1.out")"
  fi
}
case_ whole 0 "$passed"
case_ allowed_not_run 0 "$passed"$'\n'"$skipped" 'lint\.clang_format'
case_ no_suite 1 'nothing was tested'
case_ a_failure 1 '99% tests passed, 1 tests failed out of 3'
case_ not_run 1 "$passed"$'\n'"$skipped"
case_ not_run_named_longer 1 "$passed"$'\n'"$longer" 'lint\.clang_format'
case_ a_part_of_the_suite 1 "$passed" '' 237
case_ none_registered 1 "$passed" '' 0
exit $status
