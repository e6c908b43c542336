// The protection of greeter's memory after start-up, seen from outside while main runs.

#include "elf_image.h"
#include "greeter_process.h"
#include "not_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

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

// RELRO's pages, read from where greeter's first segment, which holds its ELF header, was
// mapped: the image was linked at FIRST_LOAD's address, which need not be 0.
RelroView observe_relro(const Elf64_Phdr& relro, const Elf64_Phdr& first_load)
{
    RelroView view;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0 || !fill(out[1]))
        return view;
    const Child child = start_greeter(Launch{.arrange = [&] {
        dup2(out[1], 1);
    }});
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

    const auto image = std::find_if(maps.begin(), maps.end(), [&](const Mapping& m) {
        return m.path == program && m.offset == 0;
    });
    if (image == maps.end())
        return view;
    view.reached = true;
    view.load = image->start;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t bias = image->start - (first_load.p_vaddr - first_load.p_offset) / page * page;
    const uintptr_t first = (bias + relro.p_vaddr) / page * page;
    const uintptr_t last = (bias + relro.p_vaddr + relro.p_memsz) / page * page;
    for (uintptr_t at = first; at < last; at += page) {
        ++view.pages;
        const auto m = std::find_if(maps.begin(), maps.end(), [at](const Mapping& m) {
            return m.start <= at && at < m.end;
        });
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
    const auto relro = std::find_if(segments.begin(), segments.end(), [](const Elf64_Phdr& p) {
        return p.p_type == PT_GNU_RELRO;
    });
    ASSERT_NE(relro, segments.end());
    const auto first_load = std::find_if(segments.begin(), segments.end(), [](const Elf64_Phdr& p) {
        return p.p_type == PT_LOAD;
    });
    ASSERT_NE(first_load, segments.end());

    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    std::set<uintptr_t> steps_seen;
    for (int run = 0; run < 64 && steps_seen.size() < 4; ++run) {
        const RelroView view = observe_relro(*relro, *first_load);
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

namespace {

// In the child before exec: every mprotect fails with ENOMEM from then on, as where the kernel
// has no memory left for the split mapping. Async-signal-safe: two prctl calls.
void fail_every_mprotect()
{
    static sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_mprotect, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOMEM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    static sock_fprog program = {sizeof filter / sizeof filter[0], filter};
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
}

} // namespace

// Where RELRO cannot be made read-only, greeter does not run without it: one line on standard
// error, nothing on standard output, and status 127, as the C library's start-up ends,
// whichever C library applies it.
TEST(GreeterRelro, StopsWhereRelroCannotBeMadeReadOnly)
{
    const Outcome o = run_greeter(Launch{.arrange = fail_every_mprotect});
    ASSERT_TRUE(o.exited) << "ended by signal " << o.signal;
    EXPECT_EQ(o.status, 127);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_TRUE(!o.err.empty() && o.err.back() == '\n') << o.err;
}
