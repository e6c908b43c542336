#!/usr/bin/env bash
# The test harness's own rules, broken nowhere: this build's registration as registration.py
# reads it, and again in a build of the project on the system C library with valgrind and
# lintian hidden, where greeter.budgets and package.lintian cannot run. There, and for a
# GoogleTest case that cannot run (address randomisation off), a test not run shows as not
# run, with its reason, and never as passed; under CI=true it fails.
# Usage: CMAKE=cmake CTEST=ctest PYTHON=python3 rules_test.sh SOURCE_DIR BUILD_DIR CONFIG WORK_DIR [CMAKE_ARGUMENT...]
set -euo pipefail
source_dir=$1 build_dir=$2 config=$3 work=$4
shift 4
rm -rf "$work" && mkdir -p "$work"
registration=$(dirname "$0")/registration.py

status=0
fail() { echo "FAIL: $*"; status=1; }
# One run of the tests matching PATTERN in DIR, with CI as given: each must end as OUTCOME.
expect() { # DIR PATTERN CI OUTCOME [REASON]
  local log=$work/run-$((++runs)).log
  CI=$3 "${ctest[@]}" --test-dir "$1" -R "$2" -V >"$log" 2>&1 || true
  local results
  results=$(grep -E '^ *[0-9]+/[0-9]+ Test +#' "$log" | sed -E 's/ +[0-9.]+ sec$//; s/.*\.\.\.+ *//; s/^\*+//')
  if [[ -z $results || -n $(grep -v -x "$4" <<<"$results") ]]; then
    fail "$2 with CI=${3:-unset}: ended $(echo $results), expected $4"
  elif [[ -n ${5-} ]] && ! grep -qF "$5" "$log"; then
    fail "$2 with CI=${3:-unset}: the reason '$5' is not shown"
  else
    echo "$2 with CI=${3:-unset}: $4"
  fi
}
# A multi-config build's tests are registered for its configurations.
config_args=()
[[ -z $config ]] || config_args=(-C "$config")
runs=0 ctest=("$CTEST" "${config_args[@]}")

"$CTEST" --test-dir "$build_dir" "${config_args[@]}" --show-only=json-v1 >"$work/registration.json"
"$PYTHON" "$registration" "$work/registration.json" || status=1

hidden=$work/tools-hidden
"$CMAKE" -S "$source_dir" -B "$hidden" "$@" -DGREETER_LIBC=system -DBUILD_TESTING=ON \
  -DVALGRIND_EXECUTABLE=OFF -DLINTIAN_EXECUTABLE=OFF \
  >"$hidden.log" 2>&1 || { cat "$hidden.log"; fail "configuring with tools hidden"; exit 1; }
"$CTEST" --test-dir "$hidden" "${config_args[@]}" --show-only=json-v1 >"$work/hidden.json"
# Its GoogleTest programs are not built, so CMake holds their places with failing stand-ins.
"$PYTHON" "$registration" "$work/hidden.json" || status=1
grep -qx 'greeter.system_calls_on_glibc_2_41' <("$CTEST" --test-dir "$hidden" "${config_args[@]}" -N | sed -n 's/^ *Test *#[0-9]*: //p') ||
  fail "no greeter.system_calls_on_glibc_2_41 to check on the system C library"
expect "$hidden" '^greeter\.budgets$' '' Skipped "needs valgrind (Debian: valgrind)"
expect "$hidden" '^package\.lintian$' '' Skipped "needs cpack and lintian (Debian: lintian)"
expect "$hidden" '^(greeter\.budgets|package\.lintian)$' true Failed "not run in CI"

# GoogleTest's cases, registered as this build registers them, with address randomisation off.
mkdir "$work/greeter"
cp "$build_dir/tests/greeter/CTestTestfile.cmake" "$work/greeter/"
aslr_case='^greeter\.GreeterMemory\.RelroPagesAreReadOnlyWhileMainRuns$'
ctest=(setarch -R "$CTEST" "${config_args[@]}")
expect "$work/greeter" "$aslr_case" '' Skipped "always loaded at the same place"
expect "$work/greeter" "$aslr_case" true Failed "not run in CI"
exit $status
