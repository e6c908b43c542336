# The release record, CHANGELOG: its entries, newest first, each a line "VERSION YYYY-MM-DD"
# and its indented text, with a blank line before each entry but the first. Read before
# project(), since the newest entry is the project's version, and its date is the man pages' and
# every package's. Sets GREETER_NUMKIT_VERSION, GREETER_NUMKIT_RELEASE_DATE and
# GREETER_NUMKIT_RELEASE_EPOCH (the release's instant, its day's midnight UTC: see release_day),
# GREETER_NUMKIT_RELEASES (the entries' versions, newest first) and, for each,
# GREETER_NUMKIT_RELEASE_<VERSION>_DATE and _TEXT.
# release_date() gives a release's date in any format, for the packages' changelogs, and
# timestamp_at() a moment or the clock, whatever SOURCE_DATE_EPOCH says;
# PACKAGE_REVISION is every release's packages' own revision, Debian's, RPM's and Arch's.

# Days since 1970-01-01 of a date in the Gregorian calendar.
function(days_since_epoch year month day result)
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400 + (153 * ${month} + 2) / 5 + ${day} - 1
                  - 719468")
  set(${result} ${days} PARENT_SCOPE)
endfunction()

# A release's day, its midnight UTC in seconds since the epoch: the one instant every artefact of
# the release is dated, since every packager's tool reads it alike: rpm a %changelog day, dpkg
# a changelog line at 00:00:00 +0000, and string(TIMESTAMP) of it gives the day's own date.
function(release_day release result)
  string(REPLACE "-" ";" ymd "${GREETER_NUMKIT_RELEASE_${release}_DATE}")
  list(TRANSFORM ymd REPLACE "^0" "")
  days_since_epoch(${ymd} day)
  math(EXPR day "${day} * 86400")
  set(${result} ${day} PARENT_SCOPE)
endfunction()

# The moment EPOCH in FORMAT, UTC, as string(TIMESTAMP) writes it; with EPOCH empty, this
# machine's clock, whatever SOURCE_DATE_EPOCH the builder exports. The builder's is put back
# exactly: an unset variable set empty is one that newer compilers refuse on every later run at
# configure time.
function(timestamp_at epoch format result)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(saved "$ENV{SOURCE_DATE_EPOCH}")
  else()
    unset(saved)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  string(TIMESTAMP date "${format}" UTC)
  if(DEFINED saved)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  else()
    unset(ENV{SOURCE_DATE_EPOCH})
  endif()
  set(${result} "${date}" PARENT_SCOPE)
endfunction()

# A release's day in FORMAT, as string(TIMESTAMP) writes it of its midnight UTC.
function(release_date release format result)
  release_day(${release} epoch)
  timestamp_at(${epoch} "${format}" date)
  set(${result} "${date}" PARENT_SCOPE)
endfunction()

set(changelog "${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}")
file(STRINGS "${changelog}" changelog_lines)
set(GREETER_NUMKIT_RELEASES)
set(line_number 0)
set(previous "")
foreach(line IN LISTS changelog_lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+) ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
    if(DEFINED release AND NOT previous STREQUAL "")
      message(FATAL_ERROR "${changelog}:${line_number}: a blank line goes before each release's line, "
                          "as before \"${line}\"")
    endif()
    set(release "${CMAKE_MATCH_1}")
    list(APPEND GREETER_NUMKIT_RELEASES "${release}")
    set(GREETER_NUMKIT_RELEASE_${release}_DATE "${CMAKE_MATCH_2}")
    set(GREETER_NUMKIT_RELEASE_${release}_TEXT "")
  elseif(line MATCHES "^ " AND DEFINED release)
    string(APPEND GREETER_NUMKIT_RELEASE_${release}_TEXT "${line}\n")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "${changelog}:${line_number}: a release starts with a line \"VERSION YYYY-MM-DD\", its "
                        "text is indented: not \"${line}\"")
  endif()
  set(previous "${line}")
endforeach()

if(NOT GREETER_NUMKIT_RELEASES)
  message(FATAL_ERROR "${changelog}: no release: the first line is the newest release's \"VERSION YYYY-MM-DD\"")
endif()
list(GET GREETER_NUMKIT_RELEASES 0 GREETER_NUMKIT_VERSION)
set(newest ${GREETER_NUMKIT_VERSION})
set(GREETER_NUMKIT_RELEASE_DATE "${GREETER_NUMKIT_RELEASE_${newest}_DATE}")
release_day(${newest} GREETER_NUMKIT_RELEASE_EPOCH)
# Each release's packages are its first revision: the packaging changes with the release
# record alone.
set(PACKAGE_REVISION 1)
