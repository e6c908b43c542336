"""The release packages' structure, read from the archives themselves: every entry owned by
root (0/0), in name order, with the modes a umask of 022 gives (0755 for folders and greeter,
0644 for the rest); the tarball's greeter with its symbols and each Debian package's greeter
without; the maintainer given at configure time in each Debian package; and their copyright
files parsed as Debian's machine-readable format, the licence being LICENSE's text.

Usage: artefact_structure.py PACKAGES_DIR VERSION PACKAGE_VERSION MAINTAINER LICENSE_FILE READELF
Needs python3-debian."""

import os
import subprocess
import sys
import tarfile
import tempfile

from debian import copyright, debfile

packages, version, debian_version, maintainer, licence_file, readelf = sys.argv[1:]
problems = []


def problem(text):
    problems.append(text)


def check_entries(archive, label):
    members = archive.getmembers()
    names = [m.name.removeprefix("./") for m in members]
    if names != sorted(names, key=lambda n: n.split("/")):
        problem(f"{label}: entries not in name order: {names}")
    for m in members:
        if (m.uid, m.gid) != (0, 0) or m.uname not in ("root", "") or m.gname not in ("root", ""):
            problem(f"{label}: {m.name} owned by {m.uname or m.uid}:{m.gname or m.gid}")
        executable = m.isdir() or m.name.endswith("bin/greeter")
        if m.mode != (0o755 if executable else 0o644) or not (m.isdir() or m.isfile()):
            problem(f"{label}: {m.name} has mode {m.mode:04o}")


def has_symbols(archive, member):
    with tempfile.NamedTemporaryFile() as f:
        f.write(archive.extractfile(member).read())
        f.flush()
        sections = subprocess.run([readelf, "-S", f.name], capture_output=True, text=True, check=True).stdout
    return ".symtab" in sections


def permission_text():
    with open(licence_file, encoding="utf-8") as f:
        text = f.read()
    return text[text.index("Permission") :].strip()


tarball_name = f"greeter-numkit-{version}-Linux-x86_64.tar.gz"
with tarfile.open(os.path.join(packages, tarball_name)) as tarball:
    check_entries(tarball, tarball_name)
    greeter = [m for m in tarball.getmembers() if m.name.endswith("/bin/greeter")]
    if len(greeter) != 1 or not has_symbols(tarball, greeter[0]):
        problem(f"{tarball_name}: greeter without its symbols")

for package in ("greeter", "numkit-dev"):
    name = f"{package}_{debian_version}_amd64.deb"
    deb = debfile.DebFile(os.path.join(packages, name))
    data = deb.data.tgz()
    check_entries(data, f"{name} data")
    for m in deb.control.tgz().getmembers():
        if (m.uid, m.gid) != (0, 0) or m.mode != (0o755 if m.isdir() else 0o644):
            problem(f"{name} control: {m.name} owned by {m.uid}:{m.gid}, mode {m.mode:04o}")

    # The other fields are packages_test.sh's to check; this one is the builder's.
    if deb.debcontrol().get("Maintainer") != maintainer:
        problem(f"{name}: Maintainer is {deb.debcontrol().get('Maintainer')!r}, not {maintainer!r}")

    if package == "greeter" and has_symbols(data, "./usr/bin/greeter"):
        problem(f"{name}: greeter not stripped")

    text = data.extractfile(f"./usr/share/doc/{package}/copyright").read().decode("utf-8")
    try:
        parsed = copyright.Copyright(text.splitlines(True), strict=True)
    except Exception as error:  # any parse failure is the finding
        problem(f"{name}: copyright does not parse: {error}")
        continue
    files = list(parsed.all_files_paragraphs())
    if [(p.files, p.license.synopsis) for p in files] != [(("*",), "Expat")]:
        problem(f"{name}: copyright's Files paragraphs: {[(p.files, p.license.synopsis) for p in files]}")
    elif files[0].license.text.strip() != permission_text():
        problem(f"{name}: copyright's licence text is not LICENSE's:\n{files[0].license.text}")

for p in problems:
    print("FAIL:", p)
print("artefact structure:", "failed" if problems else "as it should be")
sys.exit(1 if problems else 0)
