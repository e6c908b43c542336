// numkit's cost per call, and my_pow's cost per multiplication against its floor:
// a dependent chain of as many 32-bit multiplications that the compiler can
// neither fold nor reorder. Repetitions are interleaved at random, so load falls
// on both alike; the ratio is taken between their medians.

#include "numkit.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int64_t exponents[] = {10, 1000, 1000000};

int32_t multiply_chain(int32_t base, int32_t count)
{
    uint32_t result = 1;
    const auto factor = static_cast<uint32_t>(base);
    for (int32_t i = 0; i < count; ++i)
        __asm__ volatile("imull %1, %0" : "+r"(result) : "r"(factor));
    return static_cast<int32_t>(result);
}

// Reports seconds per multiplication, shown with an SI prefix (such as 650ps).
template <int32_t (*power)(int32_t, int32_t)> void BM_power(benchmark::State& state)
{
    int32_t base = 3;
    const auto exponent = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(base);
        benchmark::DoNotOptimize(power(base, exponent));
    }
    state.counters["per_mul"] = benchmark::Counter(
        static_cast<double>(exponent), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_triple(benchmark::State& state)
{
    int32_t value = 1;
    for (auto _ : state) {
        triple(&value);
        benchmark::DoNotOptimize(value);
    }
}

void BM_return_five(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(return_five());
}

void BM_meaning_of_life(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(meaning_of_life());
}

void register_benchmarks()
{
    for (int64_t e : exponents) {
        benchmark::RegisterBenchmark("my_pow", BM_power<my_pow>)->Arg(e);
        benchmark::RegisterBenchmark("multiply_chain", BM_power<multiply_chain>)->Arg(e);
    }
    benchmark::RegisterBenchmark("triple", BM_triple);
    benchmark::RegisterBenchmark("return_five", BM_return_five);
    benchmark::RegisterBenchmark("meaning_of_life", BM_meaning_of_life);
}

std::string run_name(const char* function, int64_t arg)
{
    std::string name = function;
    name += '/';
    name += std::to_string(arg);
    return name;
}

// Prints as usual and keeps, for each benchmark, its median seconds per multiplication
// and its median nanoseconds per call.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    std::map<std::string, double> per_mul;
    std::map<std::string, double> ns_per_call;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto counter = run.counters.find("per_mul");
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!single && !median)
                continue;
            ns_per_call[run.run_name.str()] = run.GetAdjustedRealTime();
            if (counter != run.counters.end())
                per_mul[run.run_name.str()] = counter->second.value;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Defaults that come first, so any given on the command line win.
    char repetitions[] = "--benchmark_repetitions=9";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    std::vector<char*> args = {argv[0], repetitions, interleave, aggregates};
    // One at a time: GCC 11 takes a range insert here for an overflow (-Wstringop-overflow).
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;

    register_benchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nmy_pow per multiplication, as a ratio to the multiply chain (median ns each):\n");
    for (int64_t e : exponents) {
        const auto pow = reporter.per_mul.find(run_name("my_pow", e));
        const auto chain = reporter.per_mul.find(run_name("multiply_chain", e));
        if (pow == reporter.per_mul.end() || chain == reporter.per_mul.end())
            continue;
        std::printf("  exponent %8lld: %.3fx  (%.3f ns against %.3f ns)\n", static_cast<long long>(e),
                    pow->second / chain->second, pow->second * 1e9, chain->second * 1e9);
    }
    const auto empty = reporter.ns_per_call.find("return_five");
    if (empty != reporter.ns_per_call.end()) {
        std::printf("\nper call, as a ratio to return_five, the cheapest call there is (median ns each):\n");
        for (const char* name : {"return_five", "meaning_of_life", "triple"}) {
            const auto it = reporter.ns_per_call.find(name);
            if (it != reporter.ns_per_call.end())
                std::printf("  %-16s %.3fx  (%.3f ns)\n", name, it->second / empty->second, it->second);
        }
    }
    return 0;
}
