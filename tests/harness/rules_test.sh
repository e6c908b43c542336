#!/usr/bin/env bash
# The test harness's own rules: this build's registration as registration.py reads it, which
# must also say no to a registration that breaks each rule; and a fixture project registered
# as ours is, whose tests ctest must show as the rules say: a test whose tool is missing, and a
# GoogleTest case that cannot run here, not run with their reason, and failed under CI=true; a
# test that hangs ended at its time limit; a GoogleTest program run whole failed when one of
# its cases skips.
# Usage: CMAKE=cmake CTEST=ctest PYTHON=python3 rules_test.sh BUILD_DIR CONFIG WORK_DIR [CMAKE_ARGUMENT...]
set -euo pipefail
build_dir=$1 config=$2 work=$3
shift 3
rm -rf "$work" && mkdir -p "$work"
here=$(dirname "$0")

status=0
fail() { echo "FAIL: $*"; status=1; }
fixture=$work/fixture
config_args=()
[[ -z $config ]] || config_args=(-C "$config")
"$CMAKE" -S "$here/fixture" -B "$fixture" "$@" >"$fixture.log" 2>&1 &&
  "$CMAKE" --build "$fixture" ${config:+--config "$config"} >>"$fixture.log" 2>&1 ||
  { cat "$fixture.log"; fail "the fixture does not build"; exit 1; }

# The fixture, as a user sees its tests, run while the registration is read below.
# One run of the tests matching PATTERN, with CI as given: each must end as OUTCOME. The runs go
# side by side, then each is judged.
runs=()
expect() { # PATTERN CI OUTCOME [REASON]
  local log=$work/run-${#runs[@]}.log
  CI=$2 "$CTEST" --test-dir "$fixture" "${config_args[@]}" -R "$1" -V >"$log" 2>&1 &
  runs+=("$!") patterns+=("$1") cis+=("$2") outcomes+=("$3") reasons+=("${4-}") logs+=("$log")
}
judge() { # PATTERN CI OUTCOME REASON LOG
  local results
  results=$(grep -E '^ *[0-9]+/[0-9]+ Test +#' "$5" | sed -E 's/ +[0-9.]+ sec$//; s/.*\.\.\.+ *//; s/^\*+//; s/ .*//')
  if [[ -z $results || -n $(grep -v -x "$3" <<<"$results") ]]; then
    fail "$1 with CI=${2:-unset}: ended $(echo $results), expected $3"
  elif [[ -n $4 ]] && ! grep -qF "$4" "$5"; then
    fail "$1 with CI=${2:-unset}: the reason '$4' is not shown"
  else
    echo "$1 with CI=${2:-unset}: $3"
  fi
}
patterns=() cis=() outcomes=() reasons=() logs=()
expect '^fixture\.needs_what_is_missing$' '' Skipped "needs a tool this machine lacks"
expect '^fixture\.Fixture\.CannotRunHere$' '' Skipped "the fixture cannot run here"
expect '^fixture\.(needs_what_is_missing|Fixture\.CannotRunHere)$' true Failed "not run in CI"
expect '^fixture\.hangs$' '' Timeout
expect '^fixture\.cases_run_whole$' '' Failed
expect '^fixture\.Fixture\.Runs$' true Passed

# This build's registration and the fixture's, whose stand-in for a test that cannot run this
# build may not have; a multi-config build's tests are registered for its configurations.
"$CTEST" --test-dir "$build_dir" "${config_args[@]}" --show-only=json-v1 >"$work/build.json"
"$CTEST" --test-dir "$fixture" "${config_args[@]}" --show-only=json-v1 >"$work/fixture.json"
"$PYTHON" -c 'import json, sys; a, b = (json.load(open(f)) for f in sys.argv[1:3]); a["tests"] += b["tests"]
json.dump(a, open(sys.argv[3], "w"))' "$work/build.json" "$work/fixture.json" "$work/registration.json"
"$PYTHON" "$here/registration.py" "$work/registration.json" >"$work/registration.log" 2>&1 &
checks=("$!:$work/registration.log")

# Each rule broken once in a copy of that registration: the check must say no. The checks run
# side by side; each says what it found, in this order, when all are done.
broken() { # NAME PYTHON_STATEMENT, run for each test `t`, with its properties `p` and labels `labels`
  broken_check "$@" >"$work/$1.said" 2>&1 &
  checks+=("$!:$work/$1.said")
}
broken_check() { # NAME PYTHON_STATEMENT
  "$PYTHON" - "$work/registration.json" "$work/$1.json" <<END
import json, sys
data = json.load(open(sys.argv[1]))
for t in data["tests"]:
    p = {q["name"]: q for q in t.get("properties", [])}
    labels = p.get("LABELS", {}).get("value", [])
    $2
json.dump(data, open(sys.argv[2], "w"))
END
  if "$PYTHON" "$here/registration.py" "$work/$1.json" >"$work/$1.log"; then
    echo "FAIL: registration.py accepts a registration with $1"
    return 1
  fi
  echo "registration.py refuses a registration with $1"
}
broken "no time limit" 'p.get("TIMEOUT", {}).update(value=0)'
broken "a build holding one core slot" '[g["requirements"][0].update(slots=1) for g in p.get("RESOURCE_GROUPS", {}).get("value", []) if "builds" in labels]'
broken "no isolation" 't["command"][1:2] = ["not-isolated.sh"] if "isolated" in labels else t["command"][1:2]'
broken "a skip shown as passed" 'p.get("SKIP_REGULAR_EXPRESSION", {}).update(value=[])'
broken "a stand-in passing under CI=true" 't["command"] = [a.replace("exit 1", "exit 0") for a in t["command"]] if "not-run" in labels else t["command"]'
broken "no count of GoogleTest cases" 'p.get("PASS_REGULAR_EXPRESSION", {}).update(value=[".*"])'
broken "no kind" 'p.get("LABELS", {}).update(value=[])'
for check in "${checks[@]}"; do
  wait "${check%%:*}" || status=1
  cat "${check#*:}"
done

# A test's name starts with its folder and a dot: greeter.x in tests/greeter, never greeterX.x.
name_rule() { # NAME: whether a project in a folder named greeter can register a test of that name
  local project=$work/name-rule/$1
  mkdir -p "$project/greeter"
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(p NONE)\nenable_testing()\nadd_subdirectory(greeter)\n' \
    >"$project/CMakeLists.txt"
  printf 'include("%s")\nset(time_limit 2)\nadd_project_test(%s COMMAND true)\n' \
    "$(realpath "$here/../support/registration.cmake")" "$1" >"$project/greeter/CMakeLists.txt"
  "$CMAKE" -S "$project" -B "$project/build" >"$project.log" 2>&1
}
name_rule greeter.named_so || { cat "$work/name-rule/greeter.named_so.log"; fail "greeter.named_so refused in tests/greeter"; }
if name_rule greeterX.named_so; then
  fail "greeterX.named_so accepted in tests/greeter"
else
  echo "a test named greeterX.named_so in tests/greeter is refused"
fi

for i in "${!runs[@]}"; do
  wait "${runs[i]}" || true
  judge "${patterns[i]}" "${cis[i]}" "${outcomes[i]}" "${reasons[i]}" "${logs[i]}"
done
exit $status
