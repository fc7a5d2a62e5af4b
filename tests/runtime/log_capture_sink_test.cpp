// The capture sink's ring of the last 2048 runtime messages.
#include "kivo/log_capture_sink.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <spdlog/logger.h>

namespace {
namespace QEL_TEST_UNIT {

using kivo::LogCaptureSink;

// A logger of its own that writes only to a fresh sink, which keeps the bare
// message text.
class CaptureSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests compare stored texts exactly, so the pattern must add no time, level or name
        // of its own around the message.
        sink_->set_pattern("%v");
        // A spdlog logger starts at info and drops what lies below before a sink sees it; without
        // this line the trace message of a later test would never arrive.
        logger_.set_level(spdlog::level::trace);
    }

    std::shared_ptr<LogCaptureSink> sink_ = std::make_shared<LogCaptureSink>();
    // Declared after sink_ because members are initialised in declaration order and this
    // initialiser uses sink_.
    spdlog::logger logger_{"audio", sink_};
};

TEST_F(CaptureSinkTest, ANewSinkHoldsNothing) {
    const auto snapshot = sink_->Copy();
    EXPECT_TRUE(snapshot.entries.empty());
    EXPECT_EQ(snapshot.head, 0u);
    EXPECT_EQ(snapshot.count, 0u);
    EXPECT_EQ(snapshot.total, 0u);
}

TEST_F(CaptureSinkTest, AnEntryHoldsLevelLoggerNameAndText) {
    logger_.warn("buffer {} underrun", 3);
    logger_.trace("quiet");

    const auto snapshot = sink_->Copy();
    ASSERT_EQ(snapshot.entries.size(), 2u);
    EXPECT_EQ(snapshot.entries[0].level, spdlog::level::warn);
    EXPECT_EQ(snapshot.entries[0].logger, "audio");
    EXPECT_EQ(snapshot.entries[0].text, "buffer 3 underrun");
    EXPECT_EQ(snapshot.entries[1].level, spdlog::level::trace);
    // head is the slot the next message goes to: after two messages slots 0 and 1 are taken, so it
    // stands at 2. Until the ring is full, head, count and total agree.
    EXPECT_EQ(snapshot.head, 2u);
    EXPECT_EQ(snapshot.count, 2u);
    EXPECT_EQ(snapshot.total, 2u);
}

TEST_F(CaptureSinkTest, TheTextIsFormattedByTheSinksPattern) {
    // Replaces the bare pattern from SetUp; %n is the logger's name and %l its level.
    sink_->set_pattern("<%n|%l> %v");
    logger_.error("lost");
    EXPECT_EQ(sink_->Copy().entries.at(0).text, "<audio|error> lost");
}

TEST_F(CaptureSinkTest, TheRingKeepsTheLast2048AndCountsEveryMessage) {
    // One message more than the ring holds: the 2049th overwrites slot 0, which leaves head at 1
    // while count stays at 2048.
    for (int i = 1; i <= 2049; ++i) logger_.info("message {}", i);

    const auto snapshot = sink_->Copy();
    EXPECT_EQ(snapshot.count, 2048u);
    EXPECT_EQ(snapshot.head, 1u);
    EXPECT_EQ(snapshot.total, 2049u);
    // The entries come oldest first, not in slot order: the newest sits in slot 0 yet is back().
    ASSERT_EQ(snapshot.entries.size(), 2048u);
    EXPECT_EQ(snapshot.entries.front().text, "message 2");  // the first was replaced by the 2049th
    EXPECT_EQ(snapshot.entries.back().text, "message 2049");
}

TEST_F(CaptureSinkTest, TotalKeepsCountingPastManyWraps) {
    // 2048 * 3 + 5 is 6149 messages: three full rounds and five more, so head ends at 5.
    for (int i = 1; i <= 2048 * 3 + 5; ++i) logger_.info("message {}", i);

    const auto snapshot = sink_->Copy();
    EXPECT_EQ(snapshot.count, 2048u);
    EXPECT_EQ(snapshot.head, 5u);
    EXPECT_EQ(snapshot.total, 2048u * 3 + 5);
    EXPECT_EQ(snapshot.entries.back().text, "message 6149");
}

struct TrailingCase {
    const char* name;
    const char* message;
    const char* stored;
};

class TrailingLineEndTest : public CaptureSinkTest, public ::testing::WithParamInterface<TrailingCase> {};

TEST_P(TrailingLineEndTest, StripsOnlyTheTrailingCarriageReturnsAndLineFeeds) {
    // The string view overload logs the text as it stands, without reading it as a format string.
    logger_.log(spdlog::level::info, spdlog::string_view_t(GetParam().message));
    EXPECT_EQ(sink_->Copy().entries.at(0).text, GetParam().stored);
}

// In the last case nothing is left after stripping, yet the message still takes an entry: at(0)
// would throw if it had been dropped.
INSTANTIATE_TEST_SUITE_P(
    Texts, TrailingLineEndTest,
    ::testing::Values(TrailingCase{"PlainText", "ready", "ready"},
                      TrailingCase{"CarriageReturnAndLineFeed", "ready\r\n", "ready"},
                      TrailingCase{"SeveralMixedAtTheEnd", "ready\n\r\n\r", "ready"},
                      TrailingCase{"InnerLineFeedStays", "line one\nline two\r\n", "line one\nline two"},
                      TrailingCase{"InnerCarriageReturnStays", "a\rb", "a\rb"},
                      TrailingCase{"OnlyLineEnds", "\r\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
