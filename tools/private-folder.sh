# Sourced: private_folder PARENT PREFIX makes the folder PARENT/PREFIX.XXXXXX, sets `private`
# to it, and has it removed when the script that sourced this ends, however it ends. A time
# limit ends a script by SIGKILL, which no trap sees, so a watcher outside its process tree
# removes the folder then: it waits for a lock that only the script holds, which the kernel
# lets go of when the script ends (a process id, which a busy machine soon gives to another
# process, would not do). A script killed before its watcher started leaves its folder: the
# next one removes such folders of its own user, those that nobody holds the lock of and that
# are older than a minute, so that a folder just made by another run is never taken for one.
# Another user's folders are theirs: in a shared temporary folder they are never touched, and
# what cannot be removed is left, never a reason to fail.
private_folder() { # PARENT PREFIX
  local parent=$1 prefix=$2 folder
  while IFS= read -r -d '' folder; do
    if ! { flock -n 3; } 3<"$folder/.lock" 2>/dev/null && [[ -e $folder/.lock ]]; then
      continue # its lock is held
    fi
    rm -rf "$folder" 2>/dev/null || true
  done < <(find "$parent" -mindepth 1 -maxdepth 1 -name "$prefix.*" -type d -user "$(id -u)" -mmin +1 -print0 2>/dev/null)
  private=$(mktemp -d "$parent/$prefix.XXXXXX")
  exec {private_lock}>"$private/.lock"
  flock "$private_lock"
  # The watcher opens the lock without creating it, so that it never puts a file back into a
  # folder that the script is removing itself; a folder already gone has nothing to watch.
  setsid -f sh -c 'exec 3<"$0/.lock" && flock 3 && rm -rf "$0"' "$private" </dev/null >/dev/null 2>&1 {private_lock}>&-
}
