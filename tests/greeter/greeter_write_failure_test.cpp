// How greeter ends where its standard output fails: a full device, a closed descriptor, a
// reader that is gone, with SIGPIPE ignored or not, and one line of its error each time.

#include "greeter_process.h"
#include "not_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The reader of this pipe is gone before greeter starts.
int widowed_pipe()
{
    int p[2];
    // The flag keeps p[1] itself from outliving an exec, while the copy that dup2 puts on fd 1
    // does not inherit it and stays open. With no read end left, a write there raises SIGPIPE, or
    // fails with EPIPE if that signal is ignored.
    if (pipe2(p, O_CLOEXEC) != 0)
        return -1;
    close(p[0]);
    return p[1];
}

struct FailingStdout {
    const char* name;
    std::function<void()> arrange;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it, a
// failing case would show the struct's raw bytes.
void PrintTo(const FailingStdout& c, std::ostream* os)
{
    *os << c.name;
}

class GreeterWriteFailure : public testing::TestWithParam<FailingStdout> {};

TEST_P(GreeterWriteFailure, ReportsTheErrorAndExitsOne)
{
    const Outcome o = run_greeter(Launch{.arrange = GetParam().arrange});
    EXPECT_TRUE(o.exited) << "signal " << o.signal;
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, GetParam().message);
}

// A line pieced together from several writes would leave the same text in o.err and pass the test
// above, so the writes to fd 2 are counted here.
TEST_P(GreeterWriteFailure, ErrorLineReachesStandardErrorInOneWrite)
{
    const Outcome o = run_greeter(Launch{.arrange = GetParam().arrange, .trace_writes = true});
    if (!o.traced)
        NOT_RUN_HERE("ptrace is not permitted here: the write calls cannot be counted");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(writes_to(o, 2).size(), 1u) << o.err;
}

INSTANTIATE_TEST_SUITE_P(Stdout, GreeterWriteFailure,
                         testing::Values(FailingStdout{"full_device",
                                                       [] {
                                                           // Opening /dev/full succeeds, but each write to it
                                                           // fails with ENOSPC.
                                                           const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
                                                           dup2(full, 1);
                                                       },
                                                       "greeter: write error: No space left on device\n"},
                                         FailingStdout{"closed",
                                                       [] {
                                                           close(1);
                                                       },
                                                       "greeter: write error: Bad file descriptor\n"},
                                         FailingStdout{"reader_gone_sigpipe_ignored",
                                                       [] {
                                                           // An ignored signal stays ignored across execve, so
                                                           // the write returns EPIPE and greeter lives to
                                                           // report it. IsEndedBySigpipeWhenTheReaderIsGone
                                                           // covers the same pipe without this line.
                                                           signal(SIGPIPE, SIG_IGN);
                                                           dup2(widowed_pipe(), 1);
                                                       },
                                                       "greeter: write error: Broken pipe\n"}),
                         [](const testing::TestParamInfo<FailingStdout>& info) {
                             // The name becomes the test's suffix, as in
                             // ReportsTheErrorAndExitsOne/closed, so it must be unique and hold
                             // only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// What users see of one write per line: many failing copies sharing one stderr pipe, as
// under make -j or xargs -P, still give whole lines.
TEST(GreeterErrorLine, StaysWholeWhenManyCopiesShareOneStderrPipe)
{
    constexpr int copies = 1000;
    int err[2];
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    std::string lines;
    // Draining starts before the first fork, so no copy can stay blocked on a full pipe while the
    // parent sits in waitpid. The thread owns lines until the join.
    std::thread reader([&] {
        lines = read_all(err[0]);
    });
    std::vector<pid_t> children;
    std::string path = greeter_path();
    char* argv[] = {path.data(), nullptr};
    for (int i = 0; i < copies; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(full, 1);
            dup2(err[1], 2);
            execve(greeter_path(), argv, environ);
            // Reached only if execve fails: _exit skips the test process's exit handlers and
            // buffered output, and the copy's missing line then makes the count below fall short.
            _exit(127);
        }
        // A limit on processes is the machine's, not a mixed line: say so, not a count.
        if (pid < 0) {
            // Not an ASSERT, which would return at once, destroying the still joinable reader
            // thread and so terminating the whole test program.
            ADD_FAILURE() << "fork of copy " << i << ": " << std::strerror(errno);
            break;
        }
        children.push_back(pid);
    }
    // The parent's own write end has to go before the join, or the pipe would never reach end of
    // file.
    close(err[1]);
    close(full);
    for (pid_t pid : children)
        waitpid(pid, nullptr, 0);
    reader.join();
    close(err[0]);

    // Whole lines give a single key; two lines spliced together would lower its count by two and
    // add odd keys.
    std::map<std::string, int> seen;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
        ++seen[line];
    // Measured against the copies really started: if fork fails at i = 700, 700 lines are expected
    // here and only the size check below reports the shortfall.
    EXPECT_EQ(seen, (std::map<std::string, int>{
                        {"greeter: write error: No space left on device", static_cast<int>(children.size())}}));
    EXPECT_EQ(children.size(), static_cast<size_t>(copies));
}

TEST(GreeterOutputGone, ExitsOneWithoutASignalWhenStdoutAndStderrAreClosed)
{
    // With nowhere to print the error, the exit status is the only report left.
    const Outcome o = run_greeter(Launch{.arrange = [] {
        close(1);
        close(2);
    }});
    EXPECT_TRUE(o.exited) << "signal " << o.signal;
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
}

TEST(GreeterOutputGone, IsEndedBySigpipeWhenTheReaderIsGone)
{
    const Outcome o = run_greeter(Launch{.arrange = [] {
        dup2(widowed_pipe(), 1);
    }});
    EXPECT_FALSE(o.exited);
    EXPECT_EQ(o.signal, SIGPIPE);
    EXPECT_EQ(o.err, "");
}
} // namespace
