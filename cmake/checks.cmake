# What the build checks greeter and numkit.o with as it makes them (greeter/promises.sh,
# numkit/promises.sh): binutils' readelf and objdump, and GREETER_NUMKIT_RUNS_PROGRAMS, whether
# this machine runs the x86-64 Linux programs the build makes.
find_program(GREETER_NUMKIT_READELF readelf DOC "GNU readelf, with which the build reads what it made")
find_program(GREETER_NUMKIT_OBJDUMP objdump DOC "GNU objdump, with which the build reads numkit.o's code")
set(GREETER_NUMKIT_RUNS_PROGRAMS FALSE)
if(CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "^(x86_64|amd64)$")
  set(GREETER_NUMKIT_RUNS_PROGRAMS TRUE)
endif()
