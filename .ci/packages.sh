# Sourced by .ci/run: readers of what a distribution's packages hold, which write their files
# in $work. Each stops the run with a line that says what failed.
# What a distribution's packages hold is the project's: greeter writes its 12 bytes, and
# numkit.o meets its contract.
deliverables() { # ROOT LIBDIR
  local status=0
  "$1/usr/bin/greeter" >"$work/greeter.out" || status=$?
  ((status == 0)) && cmp "$work/greeter.out" <(printf 'hello world\n') ||
    { echo "FAIL: the packaged greeter: status $status and $(od -An -c "$work/greeter.out" | head -c 80)"; exit 1; }
  NUMKIT_OBJECT_UNDER_TEST=$1/usr/$2/numkit.o build/default/tests/numkit/numkit_object_test --gtest_brief=1
}

# The files (not folders) each package holds, one a line, read whole before they are searched:
# a search that stops early would kill the lister by SIGPIPE, which pipefail takes for a failure.
files_of() { # PACKAGE
  case $1 in
    *.deb) dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' ;;
    *.pkg.tar.zst) bsdtar -tvf "$1" | awk '$1 !~ /^d/ && $9 !~ /^\./ { print "/" $9 }' ;;
    *.rpm) rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$1" | awk '$1 !~ /^d/ { print $2 }' ;;
    *) echo "no reader of $1's kind" >&2; return 1 ;;
  esac
}
# How many tests a build folder registered, all of which its check step must have run.
registered() { ctest --test-dir "$1" -N | sed -n 's/^Total Tests: //p'; }
# Packages that install side by side hold no file in common.
no_shared_files() { # PACKAGE...
  local shared package
  : >"$work/files"
  for package; do
    files_of "$package" >>"$work/files" || { echo "FAIL: cannot read the files of $package"; exit 1; }
  done
  shared=$(LC_ALL=C sort "$work/files" | uniq -d)
  [[ -z $shared ]] || { echo "FAIL: files in more than one package: $shared"; exit 1; }
}
