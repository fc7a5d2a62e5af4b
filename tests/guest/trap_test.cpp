/*
 * Checks what guest trap instructions write to the "cpu" logger. The fixture adds a collecting
 * sink to that shared logger and lowers its level, and each test then calls ppc_trap and inspects
 * the collected lines. For service traps, r3 holds the address of the text and the low 16 bits of
 * r4 its length. The logger outlives a test, so the fixture must take its sink out and restore the
 * level.
 */
#include "guest/trap.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>

#include "kivo/logging.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::MakeContext;

// Collects what reaches the "cpu" logger.
class Lines : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::pair<spdlog::level::level_enum, std::string>> lines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // Copies the text because the payload is only a view that ends with the log call. It is
        // the bare message without the logger's pattern, so tests can compare it exactly.
        lines.emplace_back(msg.level, std::string(msg.payload.data(), msg.payload.size()));
    }
    void flush_() override {}
};

class TrapTest : public testing::Test {
protected:
    void SetUp() override {
        logger_ = kivo::GetLogger(kivo::RegisterLogCategory("cpu"));
        ASSERT_TRUE(logger_);
        saved_level_ = logger_->level();
        // Service texts are logged at debug, so a higher level would drop them before they reach
        // the sink.
        logger_->set_level(spdlog::level::trace);
        logger_->sinks().push_back(sink_);
    }
    void TearDown() override {
        auto& sinks = logger_->sinks();
        // Removes only this test's sink, by pointer, and keeps whatever sinks the logger had
        // before.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        logger_->set_level(saved_level_);
    }

    GuestImage image_;
    std::shared_ptr<spdlog::logger> logger_;
    spdlog::level::level_enum saved_level_{};
    std::shared_ptr<Lines> sink_ = std::make_shared<Lines>();
};

struct TrapCase {
    const char* name;
    uint16_t type;
    // Not compared when text is null, since there is then no line to hold a level.
    spdlog::level::level_enum level;
    const char* text;  // null: nothing logged
};

class TrapTypes : public TrapTest, public testing::WithParamInterface<TrapCase> {};

TEST_P(TrapTypes, LogsAsTheTableSaysAndContinues) {
    const TrapCase& c = GetParam();
    image_.WriteText(0x40000000, "hello world");
    PPCContext ctx = MakeContext();
    ctx.r3 = 0x40000000;
    ctx.r4 = 0x10005;  // the length is the low 16 bits: 5
    // A copy taken after the arguments are set, so the comparison at the end covers r3 and r4 as
    // well.
    PPCContext before = ctx;
    ppc_trap(ctx, image_.base(), c.type);

    if (!c.text) {
        EXPECT_TRUE(sink_->lines.empty());
    } else {
        ASSERT_EQ(sink_->lines.size(), 1u);
        EXPECT_EQ(sink_->lines[0].first, c.level);
        EXPECT_EQ(sink_->lines[0].second, c.text);
    }
    EXPECT_EQ(std::memcmp(&before, &ctx, sizeof(ctx)), 0) << "a trap changes no register";
}

INSTANTIATE_TEST_SUITE_P(
    Types, TrapTypes,
    testing::Values(TrapCase{"Type0IsATrapHit", 0, spdlog::level::warn, "tw/td trap hit (type 0)"},
                    TrapCase{"Type22IsATrapHit", 22, spdlog::level::warn, "tw/td trap hit (type 22)"},
                    TrapCase{"Type20LogsTheGuestText", 20, spdlog::level::debug, "(service trap) hello"},
                    TrapCase{"Type26LogsTheGuestText", 26, spdlog::level::debug, "(service trap) hello"},
                    TrapCase{"Type25LogsNothing", 25, spdlog::level::off, nullptr},
                    TrapCase{"Type7IsUnknown", 7, spdlog::level::warn, "Unknown trap type 7"}),
    [](const auto& info) { return std::string(info.param.name); });

// The text runs 0xFFEF bytes past the top of guest memory, far beyond the
// one page that the host mapping repeats there, so every byte of it is
// compared: a read that did not wrap at 2^32 differs after that page.
TEST_F(TrapTest, AServiceTextRunningPastTheTopOfGuestMemoryContinuesAtGuestZero) {
    const std::string_view top = "top of the text.";  // the last 16 bytes of guest memory
    image_.WriteBytes(0xFFFFFFF0, {reinterpret_cast<const uint8_t*>(top.data()), top.size()});
    // The length 0xFFFF less the 16 bytes at the top leaves 0xFFEF bytes to be read from guest
    // address 0 on.
    std::vector<uint8_t> low(0xFFFF - top.size());
    // i * 13 alone repeats every 256 bytes and would make all pages alike. Adding i / 4096 shifts
    // each page by one: byte 0 is 5 and byte 4096 is 6, so reading the wrong page shows up.
    for (size_t i = 0; i < low.size(); ++i) low[i] = static_cast<uint8_t>(i * 13 + i / 4096 + 5);
    image_.WriteBytes(0, low);
    PPCContext ctx = MakeContext();
    ctx.r3 = 0xFFFFFFF0;
    ctx.r4 = 0xFFFF;
    ppc_trap(ctx, image_.base(), 20);

    ASSERT_EQ(sink_->lines.size(), 1u);
    const std::string& line = sink_->lines[0].second;
    // The pattern contains zero bytes, so the string is built with an explicit length; the trap
    // must not stop at them either.
    const std::string expected =
        "(service trap) " + std::string(top) + std::string(reinterpret_cast<const char*>(low.data()), low.size());
    // The sizes must match first, because std::mismatch below goes through expected for as many
    // characters as line has.
    ASSERT_EQ(line.size(), expected.size());
    // Compared as a bool so that a failure prints one offset and not two texts of 64 KB.
    EXPECT_TRUE(line == expected) << "first differing byte at "
                                  << std::mismatch(line.begin(), line.end(), expected.begin()).first - line.begin();
}

TEST_F(TrapTest, ALoggerAboveTheLevelGetsNothing) {
    // Type 20 logs at debug, which is below info, so nothing may reach the sink.
    logger_->set_level(spdlog::level::info);
    PPCContext ctx = MakeContext();
    ctx.r3 = 0x40000000;
    ctx.r4 = 3;
    ppc_trap(ctx, image_.base(), 20);
    EXPECT_TRUE(sink_->lines.empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
