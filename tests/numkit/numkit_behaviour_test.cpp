// What a linking program sees of numkit's functions and data items.

#include "numkit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int32_t int_min = std::numeric_limits<int32_t>::min();
constexpr int32_t int_max = std::numeric_limits<int32_t>::max();

// An independent reference: exponentiation by squaring, modulo 2^32.
int32_t pow_by_squaring(int32_t base, int32_t exponent)
{
    // Unsigned arithmetic wraps modulo 2^32 by definition, where overflow in int32_t would be
    // undefined behaviour.
    uint32_t result = 1;
    uint32_t factor = static_cast<uint32_t>(base);
    // An exponent of zero or below starts e at 0, so the loop is skipped and the result is 1. For
    // 3^5, e is 5, 2, 1: result becomes 3, factor goes 9 then 81, and the last step gives 3 * 81 =
    // 243.
    for (uint32_t e = exponent > 0 ? static_cast<uint32_t>(exponent) : 0; e != 0; e >>= 1) {
        if (e & 1)
            result *= factor;
        factor *= factor;
    }
    return static_cast<int32_t>(result);
}

TEST(Numkit, ConstantFunctionsReturnTheirValueEveryTime)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(return_five(), 5);
        EXPECT_EQ(meaning_of_life(), 42);
    }
}

struct PowCase {
    int32_t base;
    int32_t exponent;
    int32_t expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of PowCase;
// a failing case then prints as 2^10 rather than as raw bytes.
void PrintTo(const PowCase& c, std::ostream* os)
{
    *os << c.base << "^" << c.exponent;
}

class MyPow : public testing::TestWithParam<PowCase> {};

TEST_P(MyPow, MatchesTheDocumentedValue)
{
    EXPECT_EQ(my_pow(GetParam().base, GetParam().exponent), GetParam().expected);
}

// The large expectations are the true powers reduced modulo 2^32 and read as signed: 10^10 less 2
// * 4294967296 is 1410065408, int_max squared is 2^62 - 2^32 + 1 and leaves 1, and 2^31 lands on
// int_min.
INSTANTIATE_TEST_SUITE_P(EdgeCases, MyPow,
                         testing::Values(PowCase{2, 10, 1024}, PowCase{-2, 3, -8}, PowCase{7, 1, 7}, PowCase{-1, 7, -1},
                                         PowCase{-1, 8, 1}, PowCase{0, 5, 0}, PowCase{0, 0, 1}, PowCase{5, 0, 1},
                                         PowCase{int_min, 0, 1}, PowCase{3, -1, 1}, PowCase{0, -1, 1},
                                         PowCase{2, int_min, 1}, PowCase{2, 31, int_min}, PowCase{2, 32, 0},
                                         PowCase{10, 10, 1410065408}, PowCase{int_min, 2, 0}, PowCase{int_max, 2, 1},
                                         PowCase{1, 1000000, 1}));

TEST(MyPowAgainstReference, SmallGrid)
{
    // Exponents run past 32 because an even base raised that far has 2^32 as a factor and must
    // give 0, while odd bases keep wrapping to non-zero values.
    for (int32_t base = -20; base <= 20; ++base)
        for (int32_t exponent = -3; exponent <= 70; ++exponent)
            ASSERT_EQ(my_pow(base, exponent), pow_by_squaring(base, exponent))
                << "base " << base << " exponent " << exponent;
}

TEST(MyPowAgainstReference, RandomCasesFromAFixedSeed)
{
    // The standard fixes the generator's sequence but not how the distributions map it, so the
    // cases repeat with one standard library and may differ with another.
    std::mt19937 rng(20261224);
    std::uniform_int_distribution<int32_t> any_base(int_min, int_max);
    std::uniform_int_distribution<int32_t> exponent_of(-100, 5000);
    for (int i = 0; i < 4000; ++i) {
        const int32_t base = any_base(rng);
        const int32_t exponent = exponent_of(rng);
        ASSERT_EQ(my_pow(base, exponent), pow_by_squaring(base, exponent))
            << "base " << base << " exponent " << exponent;
    }
}

TEST(Triple, WrapsToThirtyTwoBits)
{
    const struct {
        int32_t before;
        // 715827883 is the smallest positive value whose triple overflows: 2147483649 less 2^32 is
        // -2147483647.
        int32_t after;
    } cases[] = {{5, 15}, {-4, -12}, {0, 0}, {int_max, int_max - 2}, {int_min, int_min}, {715827883, -2147483647}};
    for (const auto& c : cases) {
        int32_t value = c.before;
        triple(&value);
        EXPECT_EQ(value, c.after) << "from " << c.before;
    }
}

TEST(Triple, TouchesOnlyTheIntegerItIsGiven)
{
    // The neighbours on both sides would show a write wider than four bytes or at the wrong
    // offset.
    int32_t values[3] = {1, 2, 3};
    triple(&values[1]);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 6);
    EXPECT_EQ(values[2], 3);
}

// One test, in this order, because the first check needs the values as loaded.
TEST(DataItems, StartAsDefinedKeepWritesAndAreLeftAloneByTheFunctions)
{
    EXPECT_EQ(global_int, 2);
    // A fatal check, because the copies below write six bytes into the array.
    ASSERT_EQ(sizeof an_array, 6u);
    EXPECT_EQ(std::memcmp(an_array, "abcde\0", 6), 0);
    EXPECT_STREQ(an_array, "abcde");

    const int32_t saved_int = global_int;
    char saved_array[sizeof an_array];
    std::memcpy(saved_array, an_array, sizeof an_array);

    // Both values differ from the initial ones, so a function that reset or changed either item
    // would show.
    global_int = -77;
    std::memcpy(an_array, "vwxyz", 6);
    int32_t scratch = 9;
    (void)return_five();
    (void)my_pow(3, 5);
    triple(&scratch);
    (void)meaning_of_life();
    EXPECT_EQ(global_int, -77);
    EXPECT_STREQ(an_array, "vwxyz");

    // The items are shared by the whole process, so they are put back for whatever test runs next.
    global_int = saved_int;
    std::memcpy(an_array, saved_array, sizeof an_array);
}

TEST(Concurrency, FunctionsGiveTheSameResultsFromManyThreads)
{
    constexpr int thread_count = 16;
    // Sized before the threads start and never resized; each thread writes only its own element,
    // so no lock is needed.
    std::vector<int> failures(thread_count, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([t, &failures] {
            int32_t own = t;
            for (int i = 0; i < 20000; ++i) {
                // Bases cover -6 to 6 and exponents 0 to 39; as 13 and 40 share no factor, every
                // 520 steps visit each pair once.
                const int32_t base = (t + i) % 13 - 6;
                const int32_t exponent = i % 40;
                failures[t] += my_pow(base, exponent) != pow_by_squaring(base, exponent);
                failures[t] += return_five() != 5;
                failures[t] += meaning_of_life() != 42;
                if (i % 1000 == 0) {
                    const int32_t before = own;
                    triple(&own);
                    failures[t] += own != static_cast<int32_t>(3u * static_cast<uint32_t>(before));
                }
            }
        });
    }
    // Joining comes before the counts are read; without it the reads would race with the threads'
    // writes.
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < thread_count; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
}
} // namespace
