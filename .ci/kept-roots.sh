# Sourced by run, clean-root and chroot-build: Debian roots made by debootstrap from the Debian
# mirror this machine's apt uses, kept in /var/cache/greeter-numkit between runs and made anew
# after a week, and the layers that each run works in over them. The cache's lock is held only
# while a kept root is made or refreshed. GREETER_NUMKIT_CI_CACHE puts the cache elsewhere.
cache=${GREETER_NUMKIT_CI_CACHE:-/var/cache/greeter-numkit}
mkdir -p "$cache/builds"

# The mirror of the suite this machine runs, as apt's own sources name it.
apt_mirror() {
  local codename mirror
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' |
    awk -v suite="$codename" '$2 == suite { print $1; exit }')
  [[ -n $mirror ]] || { echo "no mirror of $codename among apt's sources" >&2; return 1; }
  echo "$mirror"
}

# What is mounted on FOLDER and below it.
mounts_in() { findmnt -rn -o TARGET | awk -v folder="$1" '$0 == folder || index($0, folder "/") == 1' | sort -r; }
# Unmounts what is mounted on FOLDER and below it, deepest first: what is still mounted there,
# this machine's /dev or the kept roots, is never removed.
unmount() { # FOLDER
  local mounts
  mounts=$(mounts_in "$1")
  [[ -z $mounts ]] || xargs -d '\n' -r umount -l <<<"$mounts"
  mounts=$(mounts_in "$1")
  [[ -z $mounts ]] || { echo "still mounted, so not removed: $mounts" >&2; return 1; }
}
# FOLDER, unmounted and removed.
remove() { # FOLDER
  unmount "$1" && rm -rf --one-file-system "$1"
}

# Runs COMMAND... holding the cache's lock, with errexit as the caller has it: a failed step ends
# the run there, and its end lets the lock go (a `|| status=$?` here turned errexit off inside
# COMMAND, so that a failed copy still marked a partial root as made).
locked() {
  local lock
  exec {lock}>"$cache/.lock"
  flock "$lock"
  "$@"
  exec {lock}>&-
}

# $cache/NAME, a debootstrap --variant=VARIANT of SUITE, made where it is missing or a week
# old; the roots made from it ($cache/NAME-with-*) go with the old one. Run it locked.
kept_root() { # SUITE VARIANT NAME
  local base=$cache/$3 mirror
  [[ ! -f $base/.made || -n $(find "$base/.made" -mtime +7) ]] || return 0
  mirror=$(apt_mirror)
  echo "debootstrap --variant=$2 $1 from $mirror"
  rm -rf "$base.new"
  debootstrap --variant="$2" "$1" "$base.new" "$mirror" >"$cache/debootstrap-$3.log" 2>&1 ||
    { tail -n 20 "$cache/debootstrap-$3.log"; return 1; }
  touch "$base.new/.made"
  rm -rf "$base" "$base-with-"* && mv "$base.new" "$base"
}

# The folders of runs that have ended, gone: each run holds a lock on its folder, which its end,
# or its being killed, lets go. With --wait, after those still being taken down (*.gone).
sweep() { # [--wait]
  local left held wait
  for left in "$cache"/builds/*; do
    [[ -e $left ]] || continue
    wait=-n
    [[ ${1-} != --wait || $left != *.gone ]] || wait="-w 600"
    exec {held}>>"$left/.held"
    if flock $wait "$held"; then remove "$left"; fi
    exec {held}>&-
  done
}

# A folder for one run in $cache/builds, whose mounts go when the calling script ends, and
# itself after that, apart from the run's own time: by a process of its own that holds the
# folder's lock until it is done. Run it locked. Sets run_dir.
run_folder() { # NAME
  sweep
  run_dir=$(mktemp -d "$cache/builds/$1.XXXXXX")
  exec {run_lock}>"$run_dir/.held"
  flock "$run_lock"
  trap 'take_down "$run_dir"' EXIT
}
take_down() { # FOLDER
  unmount "$1" && mv "$1" "$1.gone" && (setsid rm -rf --one-file-system "$1.gone" </dev/null >/dev/null 2>&1 &)
}

# ROOT, the kept root with what the run changes on top of it in a layer of its own beside it
# (a copy where the kernel makes no overlay).
layer_over() { # KEPT_ROOT ROOT
  mkdir "$2" "$2.changes" "$2.work"
  mount -t overlay overlay -o "lowerdir=$1,upperdir=$2.changes,workdir=$2.work" "$2" 2>/dev/null ||
    cp -a "$1/." "$2/"
  cp /etc/resolv.conf "$2/etc/resolv.conf"
}
# ROOT and its layer, gone.
remove_layer() { # ROOT
  remove "$1"
  rm -rf "$1.changes" "$1.work"
}
