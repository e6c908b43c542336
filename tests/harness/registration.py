"""The suite's registration, as `ctest --show-only=json-v1` reports it, against the rules that
tests/support/registration.cmake makes hold, read from what it recorded: every test has a
time limit and one kind, which gives its core slots (builds 2, one-process 1, inline and
gtest none); a test of a kind that runs tools, or one asked to, runs through isolated.sh; a
stand-in for a test that cannot run shows as not run, and fails under CI=true; GoogleTest's
cases show a skip as not run; a GoogleTest program run whole passes only on its count of
cases. Prints each breach; exits 1 if there is any.
Usage: registration.py JSON"""
import json
import sys

SLOTS = {"builds": 2, "one-process": 1, "inline": 0, "gtest": 0}


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def slots(props):
    return sum(group["requirements"][0].get("slots", 0) for group in props.get("RESOURCE_GROUPS", [])
               if group.get("requirements") and group["requirements"][0].get(".type") == "cores")


def breaches(test):
    name, command, props = test["name"], test.get("command", []), properties(test)
    labels = props.get("LABELS", [])
    kinds = [label for label in labels if label in SLOTS]
    if len(kinds) != 1:
        yield f"registered by neither add_project_test nor add_gtests (kinds: {kinds})"
        return
    kind = kinds[0]
    if not props.get("TIMEOUT", 0) > 0:
        yield "no time limit"
    if slots(props) != SLOTS[kind]:
        yield f"a {kind} test holding {slots(props)} core slots, not {SLOTS[kind]}"
    if "not-run" in labels:
        script = " ".join(command)
        if props.get("SKIP_REGULAR_EXPRESSION") != ["not run: "] or "CI-} == true" not in script or "exit 1" not in script:
            yield "a test that cannot run would not show as not run, or would pass under CI=true"
        return
    isolated = len(command) > 1 and command[1].endswith("/support/isolated.sh")
    if kind in ("builds", "one-process") and "isolated" not in labels:
        yield f"a {kind} test not run through isolated.sh"
    if ("isolated" in labels) != isolated:
        yield "labelled as isolated, or not, unlike its command"
    if kind == "gtest" and "\\[  SKIPPED \\]" not in props.get("SKIP_REGULAR_EXPRESSION", []):
        yield "a GoogleTest case that skips itself would show as passed"
    for label in labels:
        if label.startswith("gtest-cases="):
            count = label.split("=", 1)[1]
            if not any(f"\\[  PASSED  \\] {count} test" in r for r in props.get("PASS_REGULAR_EXPRESSION", [])):
                yield "passes without its count of GoogleTest cases that ran"


def main(path):
    tests = json.load(open(path))["tests"]
    found = [(test["name"], breach) for test in tests if not test["name"].endswith("_NOT_BUILT")
             for breach in breaches(test)]  # _NOT_BUILT: CMake's stand-in for a program not built yet
    for name, breach in found:
        print(f"FAIL: {name}: {breach}")
    print(f"{len(tests)} tests registered, {len(found)} breaches of the rules")
    return 1 if found else 0


sys.exit(main(sys.argv[1]))
