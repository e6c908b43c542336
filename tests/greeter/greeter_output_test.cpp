// What greeter prints and how it exits, run as a user would under the conditions its callers
// create: odd argument vectors, environments and standard input, standard output of each kind.
// Standard output that fails is greeter_write_failure_test.cpp's.

#include "greeter_process.h"
#include "not_run.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string hello = "hello world\n";

// Ended by itself with status 0, having written nothing to standard error.
void expect_clean_exit(const Outcome& o)
{
    EXPECT_FALSE(o.hung);
    EXPECT_TRUE(o.exited) << "signal " << o.signal;
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
}

// And the 12 bytes of its line in the standard output file.
void expect_greeting(const Outcome& o)
{
    expect_clean_exit(o);
    EXPECT_EQ(o.out, hello);
}

struct ArgvCase {
    const char* name;
    std::vector<std::string> args;
};

// What execve has room for beyond the environment: ARG_MAX follows the stack limit.
size_t argument_room()
{
    size_t used = 4096; // argv[0], the auxiliary vector's strings, and slack
    for (char** e = environ; *e; ++e)
        used += std::strlen(*e) + 1 + sizeof(char*);
    const long arg_max = sysconf(_SC_ARG_MAX);
    return arg_max > static_cast<long>(used) ? static_cast<size_t>(arg_max) - used : 0;
}

// As many copies as asked for, or as fit in the room this machine's limits leave.
std::vector<std::string> many(size_t count, const std::string& each)
{
    return std::vector<std::string>(std::min(count, argument_room() / (each.size() + 1 + sizeof(char*))), each);
}

// One argument as long as Linux takes (MAX_ARG_STRLEN, 32 pages), or as fits.
std::string longest_argument()
{
    return std::string(std::min<size_t>(32 * 4096, argument_room() - sizeof(char*)) - 1, 'x');
}

std::string every_byte()
{
    std::string s;
    for (int c = 1; c < 256; ++c)
        s.push_back(static_cast<char>(c));
    return s;
}

void PrintTo(const ArgvCase& c, std::ostream* os)
{
    *os << c.name;
}

// Standard output is a regular file here, as for every case that expects the greeting.
class GreeterArgv : public testing::TestWithParam<ArgvCase> {};

TEST_P(GreeterArgv, PrintsTheLineWhateverTheArguments)
{
    expect_greeting(run_greeter(Launch{.args = GetParam().args}));
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, GreeterArgv,
    testing::Values(ArgvCase{"none", {}}, ArgvCase{"several", {"a", "--help", "-v", "--version", "x y"}},
                    ArgvCase{"empty_strings", {"", "", ""}},
                    ArgvCase{"odd_bytes", {"%s%n%x", "\n\r\t\x1b[2J", "\xff\xfe\x80", every_byte()}},
                    ArgvCase{"many_short", many(50000, "arg")},
                    ArgvCase{"one_near_the_length_limit", {longest_argument()}}),
    [](const testing::TestParamInfo<ArgvCase>& info) {
        return std::string(info.param.name);
    });

struct LaunchCase {
    const char* name;
    Launch launch;
};

void PrintTo(const LaunchCase& c, std::ostream* os)
{
    *os << c.name;
}

char* no_variables[] = {nullptr};

class GreeterLaunch : public testing::TestWithParam<LaunchCase> {};

TEST_P(GreeterLaunch, PrintsTheLineHoweverItIsStarted)
{
    expect_greeting(run_greeter(GetParam().launch));
}

INSTANTIATE_TEST_SUITE_P(Settings, GreeterLaunch,
                         testing::Values(LaunchCase{"no_argv0_at_all", Launch{.with_argv0 = false}},
                                         LaunchCase{"an_empty_environment", Launch{.env = no_variables}},
                                         LaunchCase{"standard_input_closed", Launch{.arrange =
                                                                                        [] {
                                                                                            close(0);
                                                                                        }}}),
                         [](const testing::TestParamInfo<LaunchCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(GreeterInput, LeavesPendingStandardInputUnread)
{
    int in[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    const std::string data = "data greeter must not read\n";
    ASSERT_EQ(write(in[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
    close(in[1]); // so that a greeter reading to the end gets there instead of hanging
    expect_greeting(run_greeter(Launch{.arrange = [&] {
        dup2(in[0], 0);
    }}));
    EXPECT_EQ(read_all(in[0]), data);
    close(in[0]);
}

TEST(GreeterOutput, WritesTheLineIntoAPipe)
{
    int p[2];
    ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
    const Outcome o = run_greeter(Launch{.arrange = [&] {
        dup2(p[1], 1);
    }});
    close(p[1]);
    expect_clean_exit(o);
    EXPECT_EQ(read_all(p[0]), hello);
    close(p[0]);
}

TEST(GreeterOutput, WritesTheLineToATerminal)
{
    // /dev/ptmx can be there with no devpts behind it, as in a build chroot.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        NOT_RUN_HERE("no terminal to write to: posix_openpt: " << std::strerror(errno));
    const char* name = grantpt(terminal) == 0 && unlockpt(terminal) == 0 ? ptsname(terminal) : nullptr;
    const int line = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (line < 0) {
        const int error = errno;
        close(terminal);
        NOT_RUN_HERE("no terminal to write to: its other side does not open: " << std::strerror(error));
    }
    termios raw{};
    ASSERT_EQ(tcgetattr(line, &raw), 0);
    cfmakeraw(&raw); // no \n to \r\n translation
    ASSERT_EQ(tcsetattr(line, TCSANOW, &raw), 0);

    const Outcome o = run_greeter(Launch{.arrange = [&] {
        dup2(line, 1);
    }});
    expect_clean_exit(o);
    fcntl(terminal, F_SETFL, O_NONBLOCK);
    char buf[64];
    const ssize_t n = read(terminal, buf, sizeof buf);
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), hello);
    close(line); // the terminal side stays open until here, so its output is still there to read
    close(terminal);
}

// The judgement of a run says no to what greeter must not do: a program that prints the line
// and exits 0 but writes to standard error, or exits 1, or prints another line.
Outcome judged;
TEST(GreeterJudgement, RefusesWhatIsNotTheGreeting)
{
    judged = run_greeter(Launch{.program = "/bin/sh", .args = {"-c", "echo hello world; echo oops >&2"}});
    EXPECT_NONFATAL_FAILURE(expect_greeting(judged), "oops");
    judged = run_greeter(Launch{.program = "/bin/sh", .args = {"-c", "echo hello world; exit 1"}});
    EXPECT_NONFATAL_FAILURE(expect_greeting(judged), "o.status");
    judged = run_greeter(Launch{.program = "/bin/sh", .args = {"-c", "echo hello, world"}});
    EXPECT_NONFATAL_FAILURE(expect_greeting(judged), "hello, world");
}

} // namespace
