# Sourced: private_folder PARENT PREFIX makes the folder PARENT/PREFIX.XXXXXX, sets `private`
# to it, and has it removed when the script that sourced this ends, however it ends. A time
# limit ends a script by SIGKILL, which no trap sees, so a watcher outside its process tree
# removes the folder then: it waits for a lock that only the script holds, which the kernel
# lets go of when the script ends (a process id, which a busy machine soon gives to another
# process, would not do). A script killed before its watcher started leaves its folder: the
# next one removes such folders, those that nobody holds the lock of and that are older than
# a minute, so that a folder just made by another run is never taken for one.
private_folder() { # PARENT PREFIX
  local parent=$1 prefix=$2 folder
  while IFS= read -r -d '' folder; do
    flock -n "$folder/.lock" true 2>/dev/null && rm -rf "$folder"
  done < <(find "$parent" -mindepth 1 -maxdepth 1 -name "$prefix.*" -type d -mmin +1 -print0 2>/dev/null)
  private=$(mktemp -d "$parent/$prefix.XXXXXX")
  exec {private_lock}>"$private/.lock"
  flock "$private_lock"
  setsid -f flock "$private/.lock" rm -rf "$private" </dev/null >/dev/null 2>&1 {private_lock}>&-
}
