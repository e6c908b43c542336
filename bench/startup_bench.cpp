// Start-to-exit time of greeter against a program that makes only the write and
// exit_group system calls, and against what a user would otherwise run. Rounds
// interleave the commands, so machine load falls on all of them alike; figures
// are medians over rounds, and each ratio is taken within a round.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A fixed environment, so that figures do not depend on the caller's shell.
char env_path[] = "PATH=/usr/bin:/bin";
char* bench_env[] = {env_path, nullptr};

struct Command {
    std::string label;
    std::string file;              // what is executed, and whose size is reported
    std::vector<std::string> argv; // argv[0] is the bare name, as a shell passes it
};

std::vector<char*> c_argv(std::vector<std::string>& argv)
{
    std::vector<char*> result;
    for (std::string& a : argv)
        result.push_back(a.data());
    result.push_back(nullptr);
    return result;
}

// Runs file with argv and env, stdin on /dev/null and stdout on `out` (a path); returns the
// wait status.
int run(const std::string& file, std::vector<std::string> argv, char* const* env = bench_env,
        const char* out = "/dev/null")
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args = c_argv(argv);
    pid_t pid;
    int status = -1;
    if (posix_spawn(&pid, file.c_str(), &actions, nullptr, args.data(), env) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string temp_path(const char* stem)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/" + stem + "." + std::to_string(getpid());
}

// The stripped size and callgrind's instruction count of one run, as tools/measure.sh takes
// them for every figure of ours: two words, "-" for a count it could not take.
std::string measure(const Command& c)
{
    std::vector<std::string> argv = {"bash", MEASURE_SCRIPT, c.file};
    argv.insert(argv.end(), c.argv.begin() + 1, c.argv.end());
    const std::string out = temp_path("measure");
    run("/bin/bash", argv, bench_env, out.c_str());
    std::ifstream in(out);
    std::string size = "-", instructions = "-";
    in >> size >> instructions;
    unlink(out.c_str());
    return size + " " + instructions;
}

[[noreturn]] void usage()
{
    std::fprintf(
        stderr,
        "usage: greeter_startup_bench [--quick] [--rounds N] [--runs N] [--other-greeter PATH [--other-label TEXT]]\n"
        "  --quick: 2 rounds of 5 runs, to see that it runs; times are then left out\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 15;
    int runs = 300;
    std::string other_greeter;
    std::string other_label = OTHER_GREETER_LABEL;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick") {
            quick = true;
            rounds = 2;
            runs = 5;
            continue;
        }
        if (i + 1 >= argc)
            usage();
        if (arg == "--rounds")
            rounds = std::atoi(argv[++i]);
        else if (arg == "--runs")
            runs = std::atoi(argv[++i]);
        else if (arg == "--other-greeter")
            other_greeter = argv[++i];
        else if (arg == "--other-label")
            other_label = argv[++i];
        else
            usage();
    }
    if (rounds < 1 || runs < 1)
        usage();

    std::vector<Command> commands = {
        {"floor: write + exit_group", SYSCALL_FLOOR_PATH, {"syscall_floor"}},
        {GREETER_LABEL, GREETER_PATH, {"greeter"}},
    };
    if (!other_greeter.empty())
        commands.push_back({other_label, other_greeter, {"greeter"}});
    commands.push_back({"/bin/echo hello world", "/bin/echo", {"echo", "hello", "world"}});
    commands.push_back({"/bin/sh -c 'printf ...'", "/bin/sh", {"sh", "-c", "printf 'hello world\\n'"}});
    commands.push_back({"/bin/true (dynamic, no output)", "/bin/true", {"true"}});

    for (const Command& c : commands) {
        const int status = run(c.file, c.argv);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s does not run cleanly (wait status %d)\n", c.label.c_str(), status);
            return 1;
        }
    }

    // micros[c][r]: mean microseconds per run of command c in round r.
    std::vector<std::vector<double>> micros(commands.size());
    for (int r = 0; r < rounds; ++r) {
        for (size_t k = 0; k < commands.size(); ++k) {
            const size_t c = (k + static_cast<size_t>(r)) % commands.size(); // rotate who goes first
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < runs; ++i)
                run(commands[c].file, commands[c].argv);
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            micros[c].push_back(took.count() / runs);
        }
    }

    std::printf("%d interleaved rounds x %d runs of each command; stdout to /dev/null; environment %s\n\n", rounds,
                runs, env_path);
    if (quick)
        std::printf("--quick: too few runs for times to mean anything, so they are left out; sizes and\n"
                    "instruction counts are exact.\n\n");
    // The columns HACKING.md describes; µ and × take two bytes for one column.
    std::printf("%-34s %13s %13s %14s %14s\n", "command", "median µs", "× floor", "stripped bytes", "instructions");
    for (size_t c = 0; c < commands.size(); ++c) {
        std::vector<double> ratios;
        for (int r = 0; r < rounds; ++r)
            ratios.push_back(micros[c][static_cast<size_t>(r)] / micros[0][static_cast<size_t>(r)]);
        if (quick)
            std::printf("%-34s %12s %12s", commands[c].label.c_str(), "-", "-");
        else
            std::printf("%-34s %12.1f %12.3f", commands[c].label.c_str(), median(micros[c]), median(ratios));
        std::istringstream figures(measure(commands[c]));
        std::string size, instructions;
        figures >> size >> instructions;
        std::printf(" %14s %14s\n", size.c_str(), instructions.c_str());
    }
    return 0;
}
