// The pause-movie log's snapshots: while paused, the movie record and the
// objects reachable from it through up to three pointers are compared
// before and after each update ("in update") and from one update's end to
// the next one's start ("between"); a word that changes all the time is
// listed as busy once a second and kept quiet; nothing outside the readable
// guest ranges is ever read.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "debug/flags.h"
#include "debug/pause_movie_log.h"
#include "pacing_world.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "support/unreadable_page.h"

namespace frame_pacing_test {

using test_support::UnreadablePage;
namespace {
namespace QEL_TEST_UNIT {

using namespace frame_pacing;

constexpr uint32_t kMovie = test_support::kScratch + 0x10000;
constexpr uint32_t kMovieBytes = 0xA000, kObjectBytes = 0x200;
// Objects the movie points to, each on a page of its own.
constexpr uint32_t kA = test_support::kScratch + 0x100000, kB = kA + 0x1000, kC = kA + 0x2000, kD = kA + 0x3000;
constexpr uint32_t kCaller = 0x82123456;
constexpr int64_t kSecond = 1'000'000'000;

class PauseMovieSnapshotsTest : public PacingWorld {
protected:
    PauseMovieSnapshotsTest() { debug::PauseMovieLog_Reset(); }
    ~PauseMovieSnapshotsTest() override { debug::PauseMovieLog_Reset(); }

    // A pass of the kind; paused while paused_ is set.
    void Pass(bool render_only) {
        if (paused_) GameMessages_LatchPause();
        GameMessages_SetRenderOnlyPass(render_only);
    }
    // One update of the movie: `during` stands in for what the title's update
    // writes.
    void Update(const std::function<void()>& during = {}, uint32_t movie = kMovie, uint32_t hold = 0) {
        debug::PauseMovieLog_Before(image_.base(), movie, hold, kCaller);
        if (during) during();
        debug::PauseMovieLog_After(image_.base(), movie, kCaller, "not replayed", -1);
    }
    void Add(uint32_t address, uint32_t by) { image_.Write<uint32_t>(address, image_.Read<uint32_t>(address) + by); }
    bool Logged(const std::string& line) const { return log_.Text().find(line) != std::string::npos; }
    size_t Count(const std::string& part) const { return test_support::Occurrences(log_.Text(), part); }

    bool paused_ = true;
    test_support::LogFileCapture log_;
    test_support::ScopedSwitch logging_{FLAGS_log_pause_movie_storage_(), true};
};

TEST_F(PauseMovieSnapshotsTest, AnUpdateWritesTheWordsItChangesInTheMovieAndThreePointerStepsFromIt) {
    image_.Write<uint32_t>(kMovie + 0x40, kA);
    image_.Write<uint32_t>(kA + 0x10, kB);
    image_.Write<uint32_t>(kB + 0x20, kC);
    image_.Write<uint32_t>(kC + 0x00, kD);  // a fourth step: not followed
    image_.Write<float>(kC + 0x8, 1.0f);
    Pass(false);
    Update([&] {
        image_.Write<float>(kMovie + 0x44, 1.5f);
        image_.Write<float>(kC + 0x8, 2.0f);
        image_.Write<uint32_t>(kD + 0x4, 9);
    });
    EXPECT_TRUE(Logged(fmt::format("pause movie: tick 1 movie {:08X}: watching 4 objects, {} bytes\n", kMovie,
                                   kMovieBytes + 3 * kObjectBytes)))
        << log_.Text();
    EXPECT_TRUE(
        Logged(fmt::format("pause movie change: movie {0:08X} tick 1 pass 1 logic r4 0 in update {1:08X} "
                           "(object {0:08X} +44, parent 00000000): 00000000 -> 3FC00000 (0 -> 1.5)\n",
                           kMovie, kMovie + 0x44)))
        << log_.Text();
    EXPECT_TRUE(
        Logged(fmt::format("pause movie change: movie {:08X} tick 1 pass 1 logic r4 0 in update {:08X} "
                           "(object {:08X} +8, parent {:08X}): 3F800000 -> 40000000 (1 -> 2)\n",
                           kMovie, kC + 0x8, kC, kB)))
        << log_.Text();
    EXPECT_FALSE(Logged(fmt::format("{:08X}", kD + 0x4))) << log_.Text();
    EXPECT_EQ(Count("pause movie change:"), 2u) << log_.Text();
}

TEST_F(PauseMovieSnapshotsTest, WhatChangesBetweenUpdatesIsWrittenFromTheSecondUpdateOn) {
    Pass(false);
    image_.Write<uint32_t>(kMovie + 0x80, 1);
    Update();
    image_.Write<uint32_t>(kMovie + 0x80, 2);
    Pass(true);
    Update({}, kMovie, /*hold=*/1);
    EXPECT_TRUE(
        Logged(fmt::format("pause movie change: movie {0:08X} tick 1 pass 2 render-only r4 1 between "
                           "{1:08X} (object {0:08X} +80, parent 00000000): 00000001 -> 00000002 ",
                           kMovie, kMovie + 0x80)))
        << log_.Text();
    EXPECT_EQ(Count("pause movie change:"), 1u) << "the first update has nothing to compare\n" << log_.Text();
}

TEST_F(PauseMovieSnapshotsTest, AnUpdateWhileRunningTakesNoSnapshotAndTheNextComparesNothingBetween) {
    Pass(false);
    Update();
    paused_ = false;
    Pass(false);
    Update([&] { Add(kMovie + 0x80, 1); });
    Add(kMovie + 0x84, 1);
    paused_ = true;
    Pass(false);
    Update();
    EXPECT_EQ(Count("pause movie change:"), 0u) << log_.Text();
    EXPECT_TRUE(Logged(
        fmt::format("pause movie updates: tick 1 movie {:08X} r4 0 from {:08X} paused logic: 1", kMovie, kCaller)))
        << log_.Text();
}

// The movie holds words that look like pointers but aren't to be followed;
// one of them points into a page that can't be read, which a read would
// fault on.
TEST_F(PauseMovieSnapshotsTest, WordsThatArentPointersToReadableObjectsAreNotFollowed) {
    constexpr uint32_t kUnreadable = kA + 0x10000;
    const uint32_t words[] = {
        0x82001000,           // at or above 0x80000000
        0xA0001000,           // the physical views
        kMovie + 0x100,       // inside the movie itself
        kB + 2,               // not a multiple of 4
        0x00FFF000,           // below 0x01000000
        kUnreadable,          // on the unreadable page
        kUnreadable - 0x100,  // its 512 bytes run into that page
        kA,                   // the one object
        kA,                   // met again: watched once
    };
    for (uint32_t i = 0; i < std::size(words); ++i) image_.Write<uint32_t>(kMovie + 0x40 + 4 * i, words[i]);
    UnreadablePage unreadable(image_.base(), kUnreadable);
    Pass(false);
    Update([&] { Add(kA + 0x20, 1); });
    Update([&] { Add(kA + 0x20, 1); });
    EXPECT_TRUE(Logged(fmt::format("pause movie: tick 1 movie {:08X}: watching 2 objects, {} bytes\n", kMovie,
                                   kMovieBytes + kObjectBytes)))
        << log_.Text();
    EXPECT_EQ(Count(fmt::format("in update {:08X} (object {:08X} +20", kA + 0x20, kA)), 2u) << log_.Text();
}

struct MovieCase {
    const char* name;
    uint32_t movie;
    bool readable;
};

class PauseMovieWhereTheMovieLies : public PauseMovieSnapshotsTest, public testing::WithParamInterface<MovieCase> {};

// A movie not readable over its first 40,960 bytes is named and only counted:
// nothing of it is read for a snapshot.
TEST_P(PauseMovieWhereTheMovieLies, IsWatchedOnlyWhenReadableOverItsRecord) {
    const MovieCase& c = GetParam();
    UnreadablePage unreadable(image_.base(), kMovie + 0x5000);
    Pass(false);
    Update({}, c.movie);
    Update({}, c.movie);
    const std::string watching = fmt::format("pause movie: tick 1 movie {:08X}: watching 1 objects", c.movie);
    const std::string not_readable = fmt::format("pause movie: tick 1 movie {:08X} isn't readable (", c.movie);
    EXPECT_EQ(Logged(watching), c.readable) << log_.Text();
    EXPECT_EQ(Logged(not_readable), !c.readable) << log_.Text();
    EXPECT_EQ(Count("pause movie updates:"), 1u) << "counted all the same\n" << log_.Text();
}

INSTANTIATE_TEST_SUITE_P(Places, PauseMovieWhereTheMovieLies,
                         testing::Values(MovieCase{"OverAnUnreadablePage", kMovie, false},
                                         MovieCase{"EndingJustBeforeTheUnreadablePage", kMovie + 0x5000 - kMovieBytes,
                                                   true},
                                         MovieCase{"EndingAtTheWindowsLimit", 0xA0000000u - kMovieBytes, true},
                                         MovieCase{"RunningPastTheWindowsLimit", 0xA0000000u - kMovieBytes + 4, false},
                                         MovieCase{"InThePhysicalViews", 0xC0001000u, false},
                                         MovieCase{"WrappingAtTheTopOfGuestMemory", 0xFFFFF000u, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The watched objects were readable when they were found; one made
// unreadable since is not read, and the objects are found afresh at the
// next update.
TEST_F(PauseMovieSnapshotsTest, AnObjectMadeUnreadableAfterItWasFoundIsNotRead) {
    image_.Write<uint32_t>(kMovie + 0x40, kA);
    Pass(false);
    Update();
    {
        UnreadablePage unreadable(image_.base(), kA);
        Update([&] { Add(kMovie + 0x80, 1); });
        Update([&] { Add(kMovie + 0x80, 1); });
    }
    EXPECT_EQ(Count(fmt::format("pause movie: tick 1 movie {:08X}: watching 2 objects", kMovie)), 1u) << log_.Text();
    EXPECT_EQ(Count(fmt::format("pause movie: tick 1 movie {:08X}: watching 1 objects", kMovie)), 1u) << log_.Text();
    EXPECT_EQ(Count(fmt::format("in update {:08X}", kMovie + 0x80)), 1u)
        << "written once the objects are found afresh\n"
        << log_.Text();
}

// A word changed in updates on both kinds of pass and between them: 60
// change lines, then at the next report a busy line with its counts and
// silence until the report after that.
TEST_F(PauseMovieSnapshotsTest, AWordThatChangesAllTheTimeIsReportedBusyAndKeptQuiet) {
    constexpr uint32_t kWord = kMovie + 0x100;
    const std::string changes = fmt::format(" {:08X} (object", kWord);
    for (int i = 0; i < 31; ++i) {
        Pass(i % 2 == 1);
        Update([&] { Add(kWord, 1); });
        if (i < 30) Add(kWord, 1);
    }
    EXPECT_EQ(Count(changes), 60u) << log_.Text();
    FakeClock::Advance(kSecond);
    Update([&] { Add(kWord, 1); });
    EXPECT_TRUE(
        Logged(fmt::format("pause movie busy: movie {:08X} {:08X}: 61 changes (in update 16 logic, 15 "
                           "render-only; between 30), 00000000 -> 0000003D\n",
                           kMovie, kWord)))
        << log_.Text();
    EXPECT_EQ(Count(changes), 60u) << "quiet once reported\n" << log_.Text();
    FakeClock::Advance(kSecond);
    Update([&] { Add(kWord, 1); });
    EXPECT_EQ(Count(changes), 61u) << "no longer busy at the report after\n" << log_.Text();
    EXPECT_EQ(Count("pause movie busy:"), 1u) << log_.Text();
}

// 45 words changed in each of 60 updates: 800 change lines, then 40 busy
// lines and the count of the rest.
TEST_F(PauseMovieSnapshotsTest, BeyondFortyBusyWordsTheRestAreCounted) {
    Pass(false);
    for (int i = 0; i < 60; ++i) {
        Update([&] {
            for (uint32_t w = 0; w < 45; ++w) Add(kMovie + 0x200 + 4 * w, 1);
        });
    }
    EXPECT_EQ(Count("pause movie change:"), 800u) << "the movie's budget for 2 s";
    FakeClock::Advance(kSecond);
    Update();
    EXPECT_EQ(Count("pause movie busy: movie"), 40u) << log_.Text();
    EXPECT_TRUE(Logged("pause movie busy: 5 more\n")) << log_.Text();
    EXPECT_TRUE(
        Logged(fmt::format("pause movie busy: movie {:08X} {:08X}: 60 changes", kMovie, kMovie + 0x200 + 4 * 39)))
        << "the first 40 by address\n"
        << log_.Text();
    EXPECT_FALSE(Logged(fmt::format("pause movie busy: movie {:08X} {:08X}:", kMovie, kMovie + 0x200 + 4 * 40)))
        << log_.Text();
}

// Every word of the movie points to an object, and the first objects'
// words to more: discovery stops at 16,384 objects, and the last one found
// is compared like the first.
TEST_F(PauseMovieSnapshotsTest, DiscoveryStopsAtSixteenThousandObjects) {
    constexpr uint32_t kFirst = test_support::kScratch + 0x01000000, kMore = kFirst + 0x01000000;
    constexpr uint32_t kMovieWords = kMovieBytes / 4, kObjectWords = kObjectBytes / 4;
    for (uint32_t i = 0; i < kMovieWords; ++i) image_.Write<uint32_t>(kMovie + 4 * i, kFirst + i * kObjectBytes);
    for (uint32_t i = 0; i < 6144; ++i) {
        image_.Write<uint32_t>(kFirst + (i / kObjectWords) * kObjectBytes + 4 * (i % kObjectWords),
                               kMore + i * kObjectBytes);
    }
    // The 16,384th object: the movie, 10,240 objects it points to, and 6,143 more.
    const uint32_t last = kMore + 6142 * kObjectBytes, last_parent = kFirst + (6142 / kObjectWords) * kObjectBytes;
    Pass(false);
    Update([&] { Add(last + 0x10, 1); });
    EXPECT_TRUE(Logged(fmt::format("pause movie: tick 1 movie {:08X}: watching 16384 objects, {} bytes\n", kMovie,
                                   kMovieBytes + 16383 * kObjectBytes)))
        << log_.Text().substr(0, 2000);
    EXPECT_TRUE(Logged(fmt::format("in update {:08X} (object {:08X} +10, parent {:08X}): 00000000 -> 00000001 ",
                                   last + 0x10, last, last_parent)))
        << log_.Text().substr(0, 2000);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
