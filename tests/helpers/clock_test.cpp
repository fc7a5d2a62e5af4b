/*
 * Checks the tick count, the system time and the program's folder against the platform's own
 * clocks and the running process. Fixed durations test the 32-bit count exactly, while live clock
 * readings are compared within a tolerance.
 */
#include "helpers/clock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "helpers/executable_folder.h"
#include "helpers/system_time.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

using std::chrono::milliseconds;

TEST(TickCount, CountsMillisecondsAndWrapsAfter32Bits) {
    EXPECT_EQ(helpers::TickCountAfter(milliseconds(1500)), 1500u);
    // 2^32 milliseconds, about 49.7 days, wrap to 0, and five more give 5.
    EXPECT_EQ(helpers::TickCountAfter(milliseconds(1ll << 32)), 0u);
    EXPECT_EQ(helpers::TickCountAfter(milliseconds((1ll << 32) + 5)), 5u);
    EXPECT_EQ(helpers::TickCountAfter(std::chrono::microseconds(1999)), 1u) << "whole milliseconds";
}

TEST(TickCount, TheOverrideFollowsTheSteadyClock) {
    PPCContext ctx{};
    sub_822956F0(ctx, nullptr);
    const auto first = static_cast<uint32_t>(ctx.r3);
    std::this_thread::sleep_for(milliseconds(30));
    sub_822956F0(ctx, nullptr);
    // Unsigned subtraction gives the right span even if the count wraps between the two readings.
    const uint32_t elapsed = static_cast<uint32_t>(ctx.r3) - first;
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 2000u);
}

TEST(SystemTimeNow, IsTheSystemClockSince1601) {
    const uint64_t now = helpers::SystemTimeNow();
    const uint64_t expected = static_cast<uint64_t>(std::time(nullptr)) * 10'000'000ull + helpers::kUnixEpochFileTime;
    // std::time drops the fraction of a second, so the readings differ by up to a second; the
    // limit is 2 s in 100 ns units.
    EXPECT_LT(now > expected ? now - expected : expected - now, 20'000'000ull);
}

TEST(ExecutableFolder, HoldsTheRunningProgram) {
    std::error_code ec;
    const auto folder = helpers::ExecutableFolder(ec);
    EXPECT_FALSE(ec);
    EXPECT_TRUE(std::filesystem::exists(folder / program_invocation_short_name)) << folder;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
