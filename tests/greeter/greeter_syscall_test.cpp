// The system calls greeter makes from start to exit, seen by tracing it: one write of its
// line, then the exit, beyond what its C library's start-up does.

#include "greeter_process.h"
#include "not_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <gnu/libc-version.h>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <sys/syscall.h>
#include <vector>

namespace {

TEST(GreeterWrites, TheLineInOneWriteAndNothingElse)
{
    const Outcome o = run_greeter(Launch{.trace_writes = true});
    if (!o.traced)
        NOT_RUN_HERE("ptrace is not permitted here: the write calls cannot be counted");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "hello world\n");
    EXPECT_EQ(writes_to(o, 1).size(), 1u);
    EXPECT_EQ(o.writes.size(), 1u) << "writes to other descriptors";
}

// System calls by name, for readable failures.
std::vector<std::string> named(const std::vector<long>& numbers)
{
    static const std::map<long, std::string> names = {{SYS_access, "access"},
                                                      {SYS_arch_prctl, "arch_prctl"},
                                                      {SYS_brk, "brk"},
                                                      {SYS_exit_group, "exit_group"},
                                                      {SYS_fcntl, "fcntl"},
                                                      {SYS_getrandom, "getrandom"},
                                                      {SYS_ioctl, "ioctl"},
                                                      {SYS_lseek, "lseek"},
                                                      {SYS_mprotect, "mprotect"},
                                                      {SYS_newfstatat, "newfstatat"},
                                                      {SYS_open, "open"},
                                                      {SYS_openat, "openat"},
                                                      {SYS_poll, "poll"},
                                                      {SYS_pread64, "pread64"},
                                                      {SYS_prlimit64, "prlimit64"},
                                                      {SYS_read, "read"},
                                                      {SYS_readlink, "readlink"},
                                                      {SYS_readv, "readv"},
                                                      {SYS_rseq, "rseq"},
                                                      {SYS_select, "select"},
                                                      {SYS_set_robust_list, "set_robust_list"},
                                                      {SYS_set_tid_address, "set_tid_address"},
                                                      {SYS_write, "write"},
                                                      {SYS_writev, "writev"}};
    std::vector<std::string> result;
    for (long n : numbers) {
        const auto name = names.find(n);
        result.push_back(name != names.end() ? name->second : "syscall " + std::to_string(n));
    }
    return result;
}

// The calls in `program` that `baseline` does not make, in program's order.
std::vector<long> beyond(const std::vector<long>& program, std::vector<long> baseline)
{
    std::vector<long> extra;
    for (long n : program) {
        const auto same = std::find(baseline.begin(), baseline.end(), n);
        if (same != baseline.end())
            baseline.erase(same);
        else
            extra.push_back(n);
    }
    return extra;
}

// The exact list from start to exit where the C library's share is known, or an empty list.
std::vector<long> documented_system_calls()
{
    if (greeter_libc() == "musl")
        return {SYS_arch_prctl, SYS_set_tid_address, SYS_mprotect, SYS_writev, SYS_exit_group};
    if (std::string(gnu_get_libc_version()) == "2.36")
        return {SYS_brk,       SYS_brk,       SYS_arch_prctl, SYS_set_tid_address, SYS_set_robust_list,
                SYS_rseq,      SYS_prlimit64, SYS_readlink,   SYS_getrandom,       SYS_brk,
                SYS_brk,       SYS_brk,       SYS_mprotect,   SYS_newfstatat,      SYS_write,
                SYS_exit_group};
    return {};
}

// From start to exit, with stdout on a file: beyond the calls of a do-nothing program linked
// the same way, which belong to the C library, greeter makes one write of its line and then
// exits, with no terminal probe and no file read; where the C library's own calls are known,
// greeter's are exactly the ones the developers' notes list.
TEST(GreeterSystemCalls, FromStartToExit)
{
    const Outcome o = run_greeter(Launch{.trace_writes = true});
    const Outcome baseline = run_greeter(Launch{.program = baseline_path(), .trace_writes = true});
    if (!o.traced || !baseline.traced)
        NOT_RUN_HERE("ptrace is not permitted here: the system calls cannot be listed");
    ASSERT_EQ(baseline.status, 0) << baseline_path();
    EXPECT_EQ(o.status, 0);

    static const std::set<long> probes = {SYS_read, SYS_readv,  SYS_pread64, SYS_open,  SYS_openat, SYS_ioctl,
                                          SYS_poll, SYS_select, SYS_fcntl,   SYS_lseek, SYS_access, SYS_readlink};
    const std::vector<long> extra = beyond(o.syscalls, baseline.syscalls);
    EXPECT_TRUE(std::none_of(extra.begin(), extra.end(),
                             [](long n) {
                                 return probes.count(n);
                             }))
        << "beyond the C library's own calls: " << testing::PrintToString(named(extra));
    // The line's one write to fd 1 is GreeterWrites' to check; here, what follows it.
    ASSERT_FALSE(o.writes.empty()) << testing::PrintToString(named(o.syscalls));
    const auto write = std::find(o.syscalls.begin(), o.syscalls.end(), o.writes[0].number);
    EXPECT_EQ(named({write, o.syscalls.end()}), named({*write, SYS_exit_group})) << "the write, then the exit";

    const std::vector<long> expected = documented_system_calls();
    if (expected.empty())
        std::cout << "The exact list is known for musl and glibc 2.36, not for glibc " << gnu_get_libc_version()
                  << ": checked only what greeter adds to its C library's own calls\n";
    else
        EXPECT_EQ(named(o.syscalls), named(expected));
}
} // namespace
