/*
 * Launches a program in a forked child, waits for its end under a time limit and gathers its exit
 * state and captured output into an Outcome. start_greeter forks and hands back a Child holding
 * the pid and the two capture descriptors; finish_greeter takes that Child, waits, reads both
 * files and closes them, so it is called once per Child. A traced launch is waited for by follow,
 * which steps the child from one system call stop to the next; an untraced one needs only
 * wait_until.
 */
#include "greeter_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The child exits with this when the kernel refuses to let it be traced.
constexpr int untraceable = 125;

// Every descriptor the harness opens is close-on-exec: greeter holds only 0, 1 and 2.
int temp_file()
{
    // The name is removed at once, so the file lives only as long as descriptors to it stay open
    // and nothing is left in /tmp.
    char name[] = "/tmp/greeter-test-XXXXXX";
    const int fd = mkostemp(name, O_CLOEXEC);
    unlink(name);
    return fd;
}

// Polls without blocking, so the deadline holds even if the child never changes state. True means
// wstatus holds a fresh stop or end; false means the deadline passed or waitpid failed.
bool wait_until(pid_t pid, int& wstatus, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const pid_t r = waitpid(pid, &wstatus, WNOHANG | __WALL);
        if (r == pid)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// Follows a traced child from its exec to its end, noting each system call it enters.
bool follow(pid_t pid, Outcome& outcome, int& wstatus, std::chrono::steady_clock::time_point deadline)
{
    if (!wait_until(pid, wstatus, deadline))
        return false;
    if (!WIFSTOPPED(wstatus)) // it could not be traced and has already exited
        return true;
    // TRACESYSGOOD sets bit 0x80 in system call stops, which tells them from a real SIGTRAP;
    // EXITKILL ends the child if the harness dies first.
    ptrace(PTRACE_SETOPTIONS, pid, 0, PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    bool execed = false;
    bool in_call = false;
    int deliver = 0;
    for (;;) {
        // On the first pass deliver is 0, which discards the child's own SIGSTOP and lets it run
        // on to execve.
        ptrace(PTRACE_SYSCALL, pid, 0, deliver);
        deliver = 0;
        if (!wait_until(pid, wstatus, deadline))
            return false;
        if (!WIFSTOPPED(wstatus))
            return true;
        const int stop = WSTOPSIG(wstatus);
        if (stop == SIGTRAP && (wstatus >> 16) == PTRACE_EVENT_EXEC) {
            execed = outcome.traced = true;
            in_call = true; // stopped inside execve; its exit comes next
        } else if (stop == (SIGTRAP | 0x80)) {
            // Entry and exit stops look alike, so in_call alternates between them and a call is
            // noted once, on entry. Calls made before the exec belong to the harness and are left
            // out.
            if (execed && !in_call) {
                user_regs_struct regs{};
                ptrace(PTRACE_GETREGS, pid, 0, &regs);
                const long number = static_cast<long>(regs.orig_rax);
                outcome.syscalls.push_back(number);
                if (number == SYS_write || number == SYS_writev)
                    outcome.writes.push_back({number, static_cast<int>(regs.rdi)});
            }
            in_call = !in_call;
        } else {
            deliver = stop; // a real signal, passed on
        }
    }
}

} // namespace

const char* greeter_path()
{
    const char* path = std::getenv("GREETER_UNDER_TEST");
    return path && *path ? path : GREETER_PATH;
}

const char* baseline_path()
{
    const char* path = std::getenv("GREETER_BASELINE_UNDER_TEST");
    return path && *path ? path : GREETER_BASELINE_PATH;
}

std::string greeter_libc()
{
    const char* libc = std::getenv("GREETER_UNDER_TEST_LIBC");
    return libc && *libc ? libc : GREETER_LIBC_USED;
}

Child start_greeter(const Launch& launch)
{
    const char* program = launch.program ? launch.program : greeter_path();
    std::vector<std::string> args = launch.args;
    std::string argv0 = program;
    std::vector<char*> argv;
    if (launch.with_argv0)
        argv.push_back(argv0.data());
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Opened before the fork, so parent and child share the same open files and the parent can
    // read what the child wrote.
    const Child child{-1, temp_file(), temp_file(), launch.trace_writes};
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        // dup2 leaves close-on-exec off on 0, 1 and 2, so these survive the exec. arrange runs
        // afterwards and can therefore replace or close them.
        dup2(null, 0);
        dup2(child.out, 1);
        dup2(child.err, 2);
        signal(SIGPIPE, SIG_DFL);
        if (launch.arrange)
            launch.arrange();
        if (launch.trace_writes) {
            if (ptrace(PTRACE_TRACEME, 0, 0, 0) != 0)
                _exit(untraceable);
            // Stops before the exec so that follow can set its options in time to see it.
            raise(SIGSTOP);
        }
        execve(program, argv.data(), launch.env);
        _exit(127);
    }
    close(null);
    return {pid, child.out, child.err, child.traced};
}

Outcome finish_greeter(const Child& child)
{
    Outcome outcome;
    int wstatus = 0;
    // The limit counts from this call, not from the fork.
    const auto deadline = std::chrono::steady_clock::now() + greeter_time_limit;
    const pid_t pid = child.pid;
    const bool ended = child.traced ? follow(pid, outcome, wstatus, deadline) : wait_until(pid, wstatus, deadline);
    if (!ended) {
        outcome.hung = true;
        kill(pid, SIGKILL);
        waitpid(pid, &wstatus, __WALL);
    } else {
        outcome.exited = WIFEXITED(wstatus);
        // An exit with 1 gives status 1 and signal 0; death by SIGKILL gives status -1 and signal
        // 9.
        outcome.status = outcome.exited ? WEXITSTATUS(wstatus) : -1;
        outcome.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
    }
    outcome.out = read_all(child.out);
    outcome.err = read_all(child.err);
    close(child.out);
    close(child.err);
    return outcome;
}

std::vector<WriteCall> writes_to(const Outcome& o, int fd)
{
    std::vector<WriteCall> result;
    std::copy_if(o.writes.begin(), o.writes.end(), std::back_inserter(result), [fd](const WriteCall& w) {
        return w.fd == fd;
    });
    return result;
}

// The rewind matters for capture files, whose offset is shared with the child and stands after its
// output. On a pipe, reading ends once all write ends are closed.
std::string read_all(int fd)
{
    std::string text;
    char buf[4096];
    lseek(fd, 0, SEEK_SET); // fails harmlessly on a pipe
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    return text;
}

Outcome run_greeter(const Launch& launch)
{
    return finish_greeter(start_greeter(launch));
}
