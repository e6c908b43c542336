"""The suite's registration, as `ctest --show-only=json-v1` reports it, against the harness's
rules: every test has a time limit, GoogleTest's cases included; a test that configures a
project of its own (CMAKE= in its environment) holds core slots; a GoogleTest case that
skips itself shows as not run; and the run that pretends to be another glibc release passes
only on its count of cases that ran. Prints each breach; exits 1 if there is any.
Usage: registration.py JSON"""
import json
import sys


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def main(path):
    tests = json.load(open(path))["tests"]
    breaches = []
    for test in tests:
        name, command, props = test["name"], test.get("command", []), properties(test)
        if name.endswith("_NOT_BUILT"):
            continue  # CMake's failing stand-in for a GoogleTest program not built yet
        if not props.get("TIMEOUT", 0) > 0:
            breaches.append(f"{name}: no time limit")
        if any(arg.startswith("CMAKE=") for arg in command):
            groups = props.get("RESOURCE_GROUPS", [])
            if not any(r.get("requirements", [{}])[0].get(".type") == "cores" for r in groups):
                breaches.append(f"{name}: configures a project of its own without holding core slots")
        if any(arg.startswith("--gtest_filter=") for arg in command[1:2]):
            if "[  SKIPPED ]" not in " ".join(props.get("SKIP_REGULAR_EXPRESSION", [])).replace("\\", ""):
                breaches.append(f"{name}: a case that skips itself would show as passed")
        if name.endswith("_on_glibc_2_41"):
            if "PASSED  \\] 2 tests" not in " ".join(props.get("PASS_REGULAR_EXPRESSION", [])):
                breaches.append(f"{name}: passes without its count of cases that ran")
    for breach in breaches:
        print("FAIL:", breach)
    print(f"{len(tests)} tests registered, {len(breaches)} against the rules")
    return 1 if breaches else 0


sys.exit(main(sys.argv[1]))
