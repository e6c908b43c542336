// What greeter does while it runs, seen from outside: the system calls that carry its
// output and its error line, and the protection of its memory after start-up.

#include "elf_image.h"
#include "greeter_process.h"
#include "not_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gnu/libc-version.h>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

Launch arranged(std::function<void()> arrange, bool trace_writes = false)
{
    Launch launch;
    launch.arrange = std::move(arrange);
    launch.trace_writes = trace_writes;
    return launch;
}

std::vector<WriteCall> writes_to(const Outcome& o, int fd)
{
    std::vector<WriteCall> result;
    std::copy_if(o.writes.begin(), o.writes.end(), std::back_inserter(result),
                 [fd](const WriteCall& w) { return w.fd == fd; });
    return result;
}

TEST(GreeterWrites, TheLineInOneWriteAndNothingElse)
{
    const Outcome o = run_greeter(arranged({}, true));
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

// The calls in `program` that `reference` does not make, in program's order.
std::vector<long> beyond(const std::vector<long>& program, std::vector<long> reference)
{
    std::vector<long> extra;
    for (long n : program) {
        const auto same = std::find(reference.begin(), reference.end(), n);
        if (same != reference.end())
            reference.erase(same);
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
    const Outcome reference = run_greeter(Launch{.program = reference_path(), .trace_writes = true});
    if (!o.traced || !reference.traced)
        NOT_RUN_HERE("ptrace is not permitted here: the system calls cannot be listed");
    ASSERT_EQ(reference.status, 0) << reference_path();
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "hello world\n");

    static const std::set<long> probes = {SYS_read, SYS_readv,  SYS_pread64, SYS_open,  SYS_openat, SYS_ioctl,
                                          SYS_poll, SYS_select, SYS_fcntl,   SYS_lseek, SYS_access, SYS_readlink};
    const std::vector<long> extra = beyond(o.syscalls, reference.syscalls);
    EXPECT_TRUE(std::none_of(extra.begin(), extra.end(), [](long n) { return probes.count(n); }))
        << "beyond the C library's own calls: " << testing::PrintToString(named(extra));
    EXPECT_EQ(o.writes.size(), 1u) << testing::PrintToString(named(o.syscalls));
    ASSERT_EQ(writes_to(o, 1).size(), 1u);
    const auto write = std::find(o.syscalls.begin(), o.syscalls.end(), o.writes[0].number);
    EXPECT_EQ(named({write, o.syscalls.end()}), named({*write, SYS_exit_group})) << "the write, then the exit";

    const std::vector<long> expected = documented_system_calls();
    if (expected.empty())
        std::cout << "The exact list is known for musl and glibc 2.36, not for glibc " << gnu_get_libc_version()
                  << ": checked only what greeter adds to its C library's own calls\n";
    else
        EXPECT_EQ(named(o.syscalls), named(expected));
}

struct FailingStdout {
    const char* name;
    std::function<void()> arrange;
};

void PrintTo(const FailingStdout& c, std::ostream* os)
{
    *os << c.name;
}

class GreeterErrorLine : public testing::TestWithParam<FailingStdout> {};

TEST_P(GreeterErrorLine, ReachesStandardErrorInOneWrite)
{
    const Outcome o = run_greeter(arranged(GetParam().arrange, true));
    if (!o.traced)
        NOT_RUN_HERE("ptrace is not permitted here: the write calls cannot be counted");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.rfind("greeter: write error: ", 0), 0u) << o.err;
    EXPECT_EQ(writes_to(o, 2).size(), 1u) << o.err;
}

INSTANTIATE_TEST_SUITE_P(Stdout, GreeterErrorLine,
                         testing::Values(FailingStdout{"full_device",
                                                       [] {
                                                           const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
                                                           dup2(full, 1);
                                                       }},
                                         FailingStdout{"closed",
                                                       [] {
                                                           close(1);
                                                       }}),
                         [](const testing::TestParamInfo<FailingStdout>& info) {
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
    std::thread reader([&] { lines = read_all(err[0]); });
    std::vector<pid_t> children;
    std::string path = greeter_path();
    char* argv[] = {path.data(), nullptr};
    for (int i = 0; i < copies; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(full, 1);
            dup2(err[1], 2);
            execve(greeter_path(), argv, environ);
            _exit(127);
        }
        if (pid > 0)
            children.push_back(pid);
    }
    close(err[1]);
    close(full);
    for (pid_t pid : children)
        waitpid(pid, nullptr, 0);
    reader.join();
    close(err[0]);

    std::map<std::string, int> seen;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
        ++seen[line];
    EXPECT_EQ(seen, (std::map<std::string, int>{{"greeter: write error: No space left on device", copies}}));
}

struct Mapping {
    uintptr_t start;
    uintptr_t end;
    std::string permissions;
    uintptr_t offset;
    std::string path;
};

std::vector<Mapping> mappings_of(pid_t pid)
{
    std::vector<Mapping> result;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        Mapping m{};
        char dash;
        std::string device, inode;
        fields >> std::hex >> m.start >> dash >> m.end >> m.permissions >> m.offset >> device >> inode;
        std::getline(fields >> std::ws, m.path);
        result.push_back(m);
    }
    return result;
}

char process_state(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t after_name = text.rfind(')');
    return after_name == std::string::npos || after_name + 2 >= text.size() ? '?' : text[after_name + 2];
}

std::string real_path(const std::string& path)
{
    char buf[PATH_MAX];
    const char* resolved = realpath(path.c_str(), buf);
    return resolved ? resolved : path;
}

std::string exe_of(pid_t pid)
{
    char buf[PATH_MAX];
    const ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// A pipe whose buffer is already full, so that a write to it blocks.
bool fill(int write_end)
{
    const int flags = fcntl(write_end, F_GETFL);
    fcntl(write_end, F_SETFL, flags | O_NONBLOCK);
    char block[4096] = {};
    while (write(write_end, block, sizeof block) > 0) {
    }
    const bool full = errno == EAGAIN;
    fcntl(write_end, F_SETFL, flags);
    return full;
}

// What one run shows while main writes: where greeter was loaded, and which pages of its
// RELRO range are not read-only.
struct RelroView {
    bool reached = false; // the run got as far as its write
    uintptr_t load = 0;
    uintptr_t pages = 0; // whole pages in the range
    std::vector<uintptr_t> not_read_only;
};

RelroView observe_relro(const Elf64_Phdr& relro)
{
    RelroView view;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0 || !fill(out[1]))
        return view;
    const Child child = start_greeter(arranged([&] { dup2(out[1], 1); }));
    close(out[1]);

    // Blocked in its write: start-up is over and main has begun its output.
    const std::string program = real_path(greeter_path());
    const auto deadline = std::chrono::steady_clock::now() + greeter_time_limit;
    while (!(exe_of(child.pid) == program && process_state(child.pid) == 'S') &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::vector<Mapping> maps = mappings_of(child.pid);
    kill(child.pid, SIGKILL);
    finish_greeter(child);
    close(out[0]);

    const auto image =
        std::find_if(maps.begin(), maps.end(), [&](const Mapping& m) { return m.path == program && m.offset == 0; });
    if (image == maps.end())
        return view;
    view.reached = true;
    view.load = image->start;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (image->start + relro.p_vaddr) / page * page;
    const uintptr_t last = (image->start + relro.p_vaddr + relro.p_memsz) / page * page;
    for (uintptr_t at = first; at < last; at += page) {
        ++view.pages;
        const auto m =
            std::find_if(maps.begin(), maps.end(), [at](const Mapping& m) { return m.start <= at && at < m.end; });
        if (m == maps.end() || m->permissions.substr(0, 3) != "r--")
            view.not_read_only.push_back(at - image->start);
    }
    return view;
}

// The linker marks the relocated constants, .dynamic and the GOT as RELRO; once start-up
// has relocated them they must be read-only, not merely labelled so in the header.
// A range rounded to 8 or 16 KiB instead of the 4 KiB page goes wrong only at some load
// addresses, so greeter runs until it has been loaded at each of the four 4 KiB steps within
// 16 KiB. Placed at random, it misses one in 64 runs with a chance below 1 in 10 million.
TEST(GreeterMemory, RelroPagesAreReadOnlyWhileMainRuns)
{
    const ElfImage elf{greeter_path()};
    const auto segments = elf.segments();
    const auto relro =
        std::find_if(segments.begin(), segments.end(), [](const Elf64_Phdr& p) { return p.p_type == PT_GNU_RELRO; });
    ASSERT_NE(relro, segments.end());

    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    std::set<uintptr_t> steps_seen;
    for (int run = 0; run < 64 && steps_seen.size() < 4; ++run) {
        const RelroView view = observe_relro(*relro);
        ASSERT_TRUE(view.reached) << "greeter never reached its write";
        ASSERT_GT(view.pages, 0u) << "RELRO covers no whole page";
        EXPECT_EQ(view.not_read_only, std::vector<uintptr_t>{})
            << "pages (offsets from the load address) left writable when loaded at " << std::hex << view.load;
        steps_seen.insert(view.load / page % 4);
    }
    if (steps_seen.size() < 4)
        NOT_RUN_HERE("greeter was always loaded at the same place: is address randomisation off?");
}
} // namespace
