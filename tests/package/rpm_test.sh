#!/usr/bin/env bash
# Reads the RPM packages that distribution_packages made into the build folder, and checks
# them as a Fedora user and rpmlint see them (package.reproducible checks their bytes from
# other builders): each file where Fedora puts it, with its mode and owner; the licence marked
# as such; nothing required but rpm's own features and, for the pkg-config file, pkg-config;
# pkgconfig(numkit) provided; greeter stripped and on musl, as in the Debian package, and the
# RPM recipe's musl condition; the fields filled and true, every file dated the release's
# instant; rpmlint clean.
# Then both install into a scratch root, where greeter runs and a C program links numkit.o
# through the packaged pkg-config file alone.
# Environment: as clients.sh, and BUILD_DIR PACKAGE_VERSION RPM RPMLINT RPMLINT_CONFIG READELF
# VERSION PACKAGE_VERSION RELEASE_EPOCH MAINTAINER DESCRIPTIONS.
set -euo pipefail
source "$(dirname "$0")/clients.sh"

rm -rf "$WORK" && mkdir -p "$WORK"
packages=$BUILD_DIR
greeter=greeter-$PACKAGE_VERSION.x86_64.rpm numkit=numkit-devel-$PACKAGE_VERSION.x86_64.rpm
# What distribution_packages made, as it names them: the build folder may hold older packages.
made=$(grep '\.rpm$' "$packages/distribution-packages" || true)
[[ $made == "$(printf '%s\n' "$greeter" "$numkit")" ]] || fail "the RPM packages made are: $made"
# In the C locale: rpm prints dates in the builder's, and the expected values are written in C's;
# rpm prints the changelog's dates in local time, and they are written at 12:00 UTC, so in UTC.
rpm_q() { LC_ALL=C TZ=UTC "$RPM" -qp "$@" 2>/dev/null; }

# Each package's files: mode, owner, group and path.
check_files() { # PACKAGE EXPECTED_LINES
  local got
  got=$(rpm_q --qf '[%{FILEMODES:perms} %{FILEUSERNAME} %{FILEGROUPNAME} %{FILENAMES}\n]' "$packages/$1")
  [[ $got == "$2" ]] || fail "$1 holds:
$got
expected:
$2"
}
check_files "$greeter" "-rwxr-xr-x root root /usr/bin/greeter
drwxr-xr-x root root /usr/share/doc/greeter
-rw-r--r-- root root /usr/share/doc/greeter/README.md
drwxr-xr-x root root /usr/share/licenses/greeter
-rw-r--r-- root root /usr/share/licenses/greeter/LICENSE
-rw-r--r-- root root /usr/share/man/man1/greeter.1.gz"
check_files "$numkit" "-rw-r--r-- root root /usr/include/numkit.h
drwxr-xr-x root root /usr/lib64/cmake/numkit
-rw-r--r-- root root /usr/lib64/cmake/numkit/numkitConfig.cmake
-rw-r--r-- root root /usr/lib64/cmake/numkit/numkitConfigVersion.cmake
-rw-r--r-- root root /usr/lib64/numkit.o
-rw-r--r-- root root /usr/lib64/pkgconfig/numkit.pc
drwxr-xr-x root root /usr/share/doc/numkit-devel
-rw-r--r-- root root /usr/share/doc/numkit-devel/README.md
drwxr-xr-x root root /usr/share/licenses/numkit-devel
-rw-r--r-- root root /usr/share/licenses/numkit-devel/LICENSE
-rw-r--r-- root root /usr/share/man/man3/numkit.3.gz"
[[ $(rpm_q -L "$packages/$greeter") == /usr/share/licenses/greeter/LICENSE ]] || fail "greeter's %license"
[[ $(rpm_q -L "$packages/$numkit") == /usr/share/licenses/numkit-devel/LICENSE ]] || fail "numkit-devel's %license"
echo "files, modes, owners and licences as Fedora lays them out"

for p in "$greeter:" "$numkit:/usr/bin/pkg-config"; do
  required=$(rpm_q -R "$packages/${p%%:*}" | grep -v '^rpmlib(' || true)
  [[ $required == "${p#*:}" ]] || fail "${p%%:*} requires: $required"
done
provided=$(rpm_q --provides "$packages/$numkit")
for provide in "pkgconfig(numkit) = $VERSION" "numkit-static = $PACKAGE_VERSION"; do
  grep -qxF "$provide" <<<"$provided" || fail "numkit-devel does not provide $provide: $provided"
done
echo "nothing required beyond rpm's own features and pkg-config; pkgconfig(numkit) and numkit-static provided"

# The fields, as rpm prints them.
field_check() { # PACKAGE QUERY_FORMAT EXPECTED
  local got
  got=$(rpm_q --qf "$2" "$packages/$1")
  [[ $got == "$3" ]] || fail "$1: $2 is '$got', not '$3'"
}
for p in "$greeter" "$numkit"; do
  field_check "$p" '%{VERSION}-%{RELEASE}.%{ARCH} %{LICENSE}' "$PACKAGE_VERSION.x86_64 MIT"
  field_check "$p" '%{PACKAGER}' "$MAINTAINER"
  field_check "$p" '%{URL}' "(none)"
  field_check "$p" '%{PREFIXES}' "(none)"
  field_check "$p" '%{BUILDTIME}' "${SOURCE_DATE_EPOCH:-$RELEASE_EPOCH}"
  # Every file dated that instant too, as the tarballs and the Debian packages are.
  times=$(rpm_q --qf '[%{FILEMTIMES}\n]' "$packages/$p" | sort -u)
  [[ $times == "${SOURCE_DATE_EPOCH:-$RELEASE_EPOCH}" ]] || fail "$p: files dated $(paste -sd ' ' <<<"$times")"
  field_check "$p" '%{CHANGELOGNAME}' "$MAINTAINER - $PACKAGE_VERSION"
done
# Summary and description as install-rules.cmake words them; a build host that names no machine.
for p in "$greeter:greeter" "$numkit:numkit"; do
  field_check "${p%%:*}" '%{SUMMARY}' "$(head -n 1 "$DESCRIPTIONS/${p#*:}.description")"
  field_check "${p%%:*}" '%{DESCRIPTION}' "$(tail -n +2 "$DESCRIPTIONS/${p#*:}.description")"
  field_check "${p%%:*}" '%{BUILDHOST}' greeter-numkit
  [[ $(rpm_q --qf '%{BUILDHOST}' "$packages/${p%%:*}") != "$(uname -n)" ]] || fail "${p%%:*} names this machine"
done
# The changelog as configure wrote it from CHANGELOG (configure.options checks that against
# the release record), as rpm prints it.
for p in "$greeter" "$numkit"; do
  [[ $(rpm_q --changelog "$packages/$p") == "$(cat "$BUILD_DIR/fedora/changelog")" ]] ||
    fail "$p: changelog:
$(rpm_q --changelog "$packages/$p")
expected:
$(cat "$BUILD_DIR/fedora/changelog")"
done
echo "fields filled, from the release record and the maintainer"

# A package's files, from its cpio archive read whole from a file: rpm2cpio (rpm 4.20) may still
# be writing after cpio has read the archive's end, and die of SIGPIPE through a pipe.
unpack_rpm() { # PACKAGE FOLDER
  mkdir -p "$2" && rpm2cpio "$1" >"$WORK/unpacked.cpio" && (cd "$2" && cpio -idm --quiet <"$WORK/unpacked.cpio")
}
unpack_rpm "$packages/$greeter" "$WORK/extracted" || fail "$greeter does not unpack: $(ls -l "$packages/$greeter")"
# So with an rpm2cpio that writes past the archive's end, and dies of SIGPIPE where nobody reads.
mkdir "$WORK/late-writer"
printf '#!/bin/sh\n%s "$1" && head -c 1048576 /dev/zero\n' "$(command -v rpm2cpio)" >"$WORK/late-writer/rpm2cpio"
chmod +x "$WORK/late-writer/rpm2cpio"
PATH=$WORK/late-writer:$PATH unpack_rpm "$packages/$greeter" "$WORK/late" && [[ -x $WORK/late/usr/bin/greeter ]] ||
  fail "$greeter does not unpack where rpm2cpio writes past the archive's end"
! grep -q '\.symtab' <<<"$("$READELF" -S "$WORK/extracted/usr/bin/greeter")" || fail "the packaged greeter is not stripped"
echo "greeter stripped"
# The same program as the Debian package's, on musl: no glibc ABI note, and some 14 KB where
# glibc's static start-up alone makes it some 700 KB.
notes=$("$READELF" -n "$WORK/extracted/usr/bin/greeter")
size=$(stat -c %s "$WORK/extracted/usr/bin/greeter")
[[ $notes != *NT_GNU_ABI_TAG* ]] && ((size < 65536)) || fail "the packaged greeter is not on musl: $size bytes, notes: $notes"
echo "greeter on musl, $size bytes"
# The RPM recipe's musl condition: on where Fedora's or EPEL's macros say so, or --with musl
# asks, with musl's build dependencies; off elsewhere, with glibc's static library.
recipe_libc() { # LIBC LIBRARY RPMSPEC_ARGUMENT...
  local parsed got
  parsed=$(LC_ALL=C "${RPM%/*}/rpmspec" -P "${@:3}" "$BUILD_DIR/fedora/greeter-numkit.spec" 2>&1) ||
    fail "rpmspec -P ${*:3}: $parsed"
  got="$(grep -o -- '-DGREETER_LIBC=[a-z]*' <<<"$parsed") $(grep -oE '^BuildRequires: +(musl-libc-static|glibc-static)$' <<<"$parsed" | tr -s ' ')"
  [[ $got == "-DGREETER_LIBC=$1 BuildRequires: $2" ]] || fail "the RPM recipe with '${*:3}': $got"
}
recipe_libc musl musl-libc-static --define "fedora 41"
recipe_libc musl musl-libc-static --define "epel 9"
recipe_libc musl musl-libc-static --with musl
recipe_libc system glibc-static
recipe_libc system glibc-static --define "fedora 41" --without musl
echo "the RPM recipe's musl condition: musl on Fedora, with EPEL and --with musl; glibc elsewhere"

# rpmlint with a configuration, as clean as it must be; and, with one filter of a warning
# fewer, which leaves its exit status 0, not.
rpmlint_clean() { # CONFIG
  LC_ALL=C "$RPMLINT" -c "$1" "$packages/$greeter" "$packages/$numkit" >"$WORK/rpmlint.log" 2>&1 &&
    grep -q ' 0 errors, 0 warnings' "$WORK/rpmlint.log"
}
rpmlint_clean "$RPMLINT_CONFIG" || { cat "$WORK/rpmlint.log"; fail "rpmlint reports findings"; }
echo "rpmlint: 0 errors, 0 warnings"
grep -v '"no-url-tag",' "$RPMLINT_CONFIG" >"$WORK/rpmlint-less.toml"
! rpmlint_clean "$WORK/rpmlint-less.toml" || fail "the check of rpmlint's findings misses a warning without its filter"

# A scratch root, as a Fedora machine would install them: greeter with no --nodeps, numkit-devel
# with it, for the pkg-config that a Fedora machine has and the scratch root lacks (its one
# requirement, checked above). rpm --root changes root,
# which needs root or a user namespace; a build chroot grants neither, so there rpm checks the
# install against an empty database of the root's (--test: dependencies and conflicts), and the
# files come out as rpm2cpio unpacks them.
root=$WORK/root
if (($(id -u) == 0)) || unshare --user --map-root-user true 2>/dev/null; then
  "$RPM" --root "$root" --initdb
  { "$RPM" --root "$root" -i "$packages/$greeter" && "$RPM" --root "$root" -i --nodeps "$packages/$numkit"; } \
    >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "rpm -i into a scratch root"; }
  how="installed into a scratch root"
else
  "$RPM" --dbpath "$root/var/lib/rpm" --initdb
  { "$RPM" --dbpath "$root/var/lib/rpm" -i --test "$packages/$greeter" &&
    "$RPM" --dbpath "$root/var/lib/rpm" -i --test --nodeps "$packages/$numkit"; } >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log"; fail "rpm -i --test against an empty database"; }
  for p in "$greeter" "$numkit"; do unpack_rpm "$packages/$p" "$root"; done
  how="no user namespace here for rpm --root: rpm -i --test passes against an empty database, and unpacked"
fi
[[ $("$root/usr/bin/greeter") == "hello world" ]] || fail "greeter installed from its RPM"
LIBDIR=lib64 packaged_pkgconfig_client "$root" client
echo "$how; greeter runs, and a client links numkit.o there"
echo "RPM test passed"
