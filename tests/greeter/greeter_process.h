#pragma once

// Starts the built greeter as its callers do and collects what it did: exit status,
// standard output and error, and, when traced, its write system calls.

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <unistd.h> // environ
#include <vector>

// The greeter under test: this build's, or one built elsewhere that GREETER_UNDER_TEST names,
// with GREETER_UNDER_TEST_LIBC saying which C library it links (musl or system).
const char* greeter_path();
std::string greeter_libc();
// A do-nothing program built as that greeter was (GREETER_BASELINE_UNDER_TEST beside it).
const char* baseline_path();

struct WriteCall {
    long number; // SYS_write or SYS_writev
    int fd;
};

struct Outcome {
    bool exited = false;
    int status = -1;   // exit status when exited
    int signal = 0;    // terminating signal otherwise
    bool hung = false; // killed after the time limit
    std::string out;   // what reached the stdout capture file
    std::string err;
    bool traced = false; // whether `writes` and `syscalls` were recorded; ptrace may be refused
    std::vector<WriteCall> writes;
    std::vector<long> syscalls; // every system call entered after the exec, in order
};

struct Launch {
    const char* program = nullptr; // greeter_path() unless set
    std::vector<std::string> args = {};
    // Rearranges the child's descriptors and signals before exec; async-signal-safe calls only.
    std::function<void()> arrange = {};
    char* const* env = environ;
    bool with_argv0 = true;
    bool trace_writes = false;
};

// Runs greeter to its end with stdin on /dev/null and stdout and stderr on temporary files,
// killing it if it outlives the time limit.
Outcome run_greeter(const Launch& launch);

struct Child {
    pid_t pid;
    int out; // the capture files
    int err;
    bool traced;
};

// Starts greeter and leaves it running, for callers that look at it while it runs.
Child start_greeter(const Launch& launch);
// Waits for the child up to the time limit, killing it then, and collects its outcome.
Outcome finish_greeter(const Child& child);

constexpr std::chrono::seconds greeter_time_limit{10};

// The write calls a traced run made to fd.
std::vector<WriteCall> writes_to(const Outcome& o, int fd);

// Everything left to read from fd, from its start where it is a file.
std::string read_all(int fd);
