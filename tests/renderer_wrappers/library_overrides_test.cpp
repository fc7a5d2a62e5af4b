// The library overrides: inline vertex draws drawn in commands 19 and 15 and
// logged elsewhere, the tiles resolved during command 33 numbered from 0 in
// each command, and calls outside their command logged once per call site,
// also when several guest threads make them at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "graphics/device_state/register_shadow.h"
#include "graphics/flags.h"
#include "graphics/wrappers/library_overrides.h"
#include "graphics/wrappers/outside_calls.h"
#include "graphics/wrappers/renderer_entry.h"
#include "graphics/wrappers/replay_position.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

// Calls the overridden library routines directly and checks what reaches the renderer, the log and
// the library's own routines, which fakes replace. The link register gives the call site and a
// ScopedCommand the current command; together they decide between drawing, staying silent and
// logging. What BeginVertices was given is held until EndVertices, and tile numbers count up
// within one command 33. That state, the set of logged calls and the renderer callbacks outlive a
// test, so the fixture resets them at both ends.
constexpr uint32_t kBeginVertices = 0x825BD8F0u;
constexpr uint32_t kEndVertices = 0x825BDDA0u;
constexpr uint32_t kBeginIndexedVertices = 0x825BDDC0u;
constexpr uint32_t kDrawVertices = 0x825BE300u;
constexpr uint32_t kDrawIndexedVertices = 0x825BE708u;
constexpr uint32_t kSlotFormDraw = 0x8258F5C0u;
constexpr uint32_t kDevice = test_support::kScratch + 0x10000u;
constexpr uint32_t kArea = 0x4ABC0000u;

// The first three are r4, r5 and r6 of BeginVertices; vertices is the address that routine
// returned in r3.
struct InlineDraw {
    uint32_t primitive, count, stride, vertices;
    bool operator==(const InlineDraw&) const = default;
};
// index is the tile's number within its command, tiles the device's tile count. The depth compares
// exactly, so an expected value has to be rounded to float first.
struct TiledResolve {
    uint32_t device, flags, source, texture, point, colour;
    float depth;
    uint32_t index, tiles;
    bool operator==(const TiledResolve&) const = default;
};

std::vector<InlineDraw>* g_draws = nullptr;
std::vector<TiledResolve>* g_resolves = nullptr;

size_t Count(const std::string& text, const std::string& part) { return test_support::Occurrences(text, part); }

class LibraryOverridesTest : public testing::Test {
protected:
    LibraryOverridesTest() {
        native::ResetReplayPosition();
        native::ResetLibraryOverrides();
        native::ResetOutsideCalls();
        g_draws = &draws_;
        g_resolves = &resolves_;
        native::RendererEntry().inline_draw = [](uint8_t*, uint32_t p, uint32_t n, uint32_t s, uint32_t v) {
            g_draws->push_back({p, n, s, v});
        };
        native::RendererEntry().tiled_resolve = [](uint8_t*, uint32_t device, uint32_t flags, uint32_t source,
                                                   uint32_t texture, uint32_t point, uint32_t colour, float depth,
                                                   uint32_t index, uint32_t tiles) {
            g_resolves->push_back({device, flags, source, texture, point, colour, depth, index, tiles});
        };
        // Reads area_ at each call rather than at binding, so a test can still change what
        // BeginVertices returns.
        fakes_.BindBody(kBeginVertices, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = area_; });
        fakes_.BindBody(kEndVertices);
        fakes_.BindBody(kBeginIndexedVertices, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        fakes_.BindBody(kDrawVertices);
        image_.Write<uint32_t>(kDevice + graphics::device_state::kTileCount, 3);
    }
    ~LibraryOverridesTest() override {
        native::ResetRendererEntry();
        native::ResetReplayPosition();
        native::ResetLibraryOverrides();
        native::ResetOutsideCalls();
        g_draws = nullptr;
        g_resolves = nullptr;
    }

    // One inline draw as the drawer makes it: BeginVertices, then EndVertices.
    void InlineDrawFrom(uint32_t caller) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kDevice;
        ctx.r4 = 4;
        ctx.r5 = 6;
        ctx.r6 = 24;
        ctx.lr = caller;
        sub_825BD8F0(ctx, image_.base());
        // A different return address from the first call: the log is expected to name the caller
        // of BeginVertices, so an override that took it from EndVertices would fail.
        ctx.lr = caller + 0x18;
        sub_825BDDA0(ctx, image_.base());
    }
    // Each argument register gets its own value, so two arguments swapped on the way to the
    // renderer show up.
    void Resolve(uint32_t caller, uint32_t flags = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kDevice;
        ctx.r4 = flags;
        ctx.r5 = 0x40001000u;
        ctx.r6 = 0x40002000u;
        ctx.r7 = 0x40003000u;
        ctx.r10 = 0x40004000u;
        ctx.f1 = 0.1;  // rounded to float on the way
        ctx.lr = caller;
        sub_822AFA58(ctx, image_.base());
    }

    // Declared first, so the capture is in place before the other members are built and lasts
    // until they are gone.
    test_support::LogFileCapture log_;
    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    uint32_t area_ = kArea;
    std::vector<InlineDraw> draws_;
    std::vector<TiledResolve> resolves_;
};

TEST_F(LibraryOverridesTest, AnInlineDrawInCommand19IsDrawnWithWhatBeginVerticesWasGiven) {
    {
        native::ScopedCommand command(19);
        InlineDrawFrom(0x82001000u);
    }
    EXPECT_EQ(draws_, (std::vector<InlineDraw>{{4, 6, 24, kArea}}));
    // Drawing through the renderer does not replace the library's EndVertices, which still runs.
    EXPECT_EQ(fakes_.CallCount(kEndVertices), 1u);
    EXPECT_EQ(Count(log_.Text(), "native renderer:"), 0u);
}

TEST_F(LibraryOverridesTest, AnInlineDrawWithoutAVertexAreaIsNeitherDrawnNorLogged) {
    // With a vertex area, a draw outside its command would be logged. The silence here therefore
    // comes from the zero address, not from the command.
    area_ = 0;
    InlineDrawFrom(0x82001000u);  // outside every command
    EXPECT_TRUE(draws_.empty());
    EXPECT_EQ(Count(log_.Text(), "native renderer:"), 0u);
    EXPECT_EQ(fakes_.CallCount(kEndVertices), 1u);
}

TEST_F(LibraryOverridesTest, AnEndVerticesAfterBeginIndexedVerticesInCommand27DrawsAndLogsNothing) {
    native::ScopedCommand command(27);
    PPCContext ctx = test_support::MakeContext();
    ctx.lr = 0x82002000u;
    // This begin must leave no pending inline draw, so the end that follows has nothing to draw or
    // report.
    sub_825BDDC0(ctx, image_.base());
    sub_825BDDA0(ctx, image_.base());
    EXPECT_TRUE(draws_.empty());
    EXPECT_EQ(Count(log_.Text(), "native renderer:"), 0u);
}

TEST_F(LibraryOverridesTest, AnInlineDrawOutsideItsCommandIsLoggedOncePerCallerAndNotDrawn) {
    {
        // Command 17 does not draw inline vertices. Three draws from two call sites give two
        // lines: the repeat from 82001000 is dropped.
        native::ScopedCommand command(17);
        InlineDrawFrom(0x82001000u);
        InlineDrawFrom(0x82001000u);
        InlineDrawFrom(0x82001100u);
    }
    EXPECT_TRUE(draws_.empty());
    const std::string text = log_.Text();
    EXPECT_EQ(Count(text, "native renderer: an inline vertex draw, not drawn, BeginVertices (825BD8F0) called from "
                          "82001000 in command 17\n"),
              1u)
        << text;
    EXPECT_EQ(Count(text, "called from 82001100 in command 17\n"), 1u) << text;
}

TEST_F(LibraryOverridesTest, TheSlotFormDrawRunsAsCommand15SoItsInlineDrawsAreDrawn) {
    // The test sets no command itself, so the inline draw gets through only because the override
    // makes 15 current around this body. Afterwards 0 must be back.
    fakes_.BindBody(kSlotFormDraw, [this](PPCContext&, uint8_t*) { InlineDrawFrom(0x82003000u); });
    PPCContext ctx = test_support::MakeContext();
    sub_8258F5C0(ctx, image_.base());
    EXPECT_EQ(draws_, (std::vector<InlineDraw>{{4, 6, 24, kArea}}));
    EXPECT_EQ(native::CurrentCommand(), 0u);
}

struct OutsideCase {
    std::string name;
    uint32_t command;
    bool logged;
    std::string line;  // the text after "called from 82004000"
};

void PrintTo(const OutsideCase& c, std::ostream* out) { *out << c.name; }

class OutsideCalls : public LibraryOverridesTest, public testing::WithParamInterface<OutsideCase> {};

// The command's scope ends with each pass, so the memory of what was logged has to outlast it. The
// second count rejects lines with any other wording too, and the library's draw runs three times
// whether or not a line is logged.
TEST_P(OutsideCalls, AreLoggedOnceWhereTheCommandIsNotTheirOwn) {
    const OutsideCase& c = GetParam();
    for (int frame = 0; frame < 3; ++frame) {
        native::ScopedCommand command(c.command);
        PPCContext ctx = test_support::MakeContext();
        ctx.lr = 0x82004000u;
        sub_825BE300(ctx, image_.base());
    }
    const std::string text = log_.Text();
    const std::string line = "native renderer: DrawVertices (825BE300) called from 82004000" + c.line + "\n";
    EXPECT_EQ(Count(text, line), c.logged ? 1u : 0u) << text;
    EXPECT_EQ(Count(text, "native renderer:"), c.logged ? 1u : 0u) << text;
    EXPECT_EQ(fakes_.CallCount(kDrawVertices), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutsideCalls,
    testing::Values(OutsideCase{"InItsOwnCommand17", 17, false, ""},
                    OutsideCase{"InCommand15", 15, true, " in command 15"},
                    OutsideCase{"OutsideTheCommandList", 0, true, " in command 0 (outside the command list)"}),
    [](const testing::TestParamInfo<OutsideCase>& info) { return info.param.name; });

// The executors' indexed draw is the renderer's: outside command 18 it is
// logged once per call site; with the library's packets asked for, the
// library routine draws.
TEST_F(LibraryOverridesTest, AnIndexedDrawIsLoggedOnceOutsideCommand18AndReachesTheLibrarysDraw) {
    test_support::ScopedSwitch packets(FLAGS_native_renderer_library_packets_storage_(), true);
    fakes_.BindBody(kDrawIndexedVertices);
    // Two calls in command 18, then two in 15 from the same site: one line, four library draws.
    for (const uint32_t command : {18u, 18u, 15u, 15u}) {
        native::ScopedCommand current(command);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kDevice;
        ctx.lr = 0x82004100u;
        sub_825BE708(ctx, image_.base());
    }
    const std::string text = log_.Text();
    EXPECT_EQ(Count(text, "native renderer: DrawIndexedVertices (825BE708) called from 82004100 in command 15\n"), 1u)
        << text;
    EXPECT_EQ(Count(text, "native renderer:"), 1u) << text;
    EXPECT_EQ(fakes_.CallCount(kDrawIndexedVertices), 4u);
}

TEST_F(LibraryOverridesTest, AResolveOutsideEveryCommandIsLoggedWithTheOutsideSuffix) {
    Resolve(0x82005000u);
    Resolve(0x82005000u);
    EXPECT_EQ(Count(log_.Text(), "native renderer: Resolve (822AFA58) called from 82005000 in command 0 (outside "
                                 "the command list)\n"),
              1u);
    // Command 0 stands for no command at all, so the call gets a log line but no tile number.
    EXPECT_TRUE(resolves_.empty());
}

TEST_F(LibraryOverridesTest, AResolveInCommand25IsNeitherLoggedNorTiled) {
    // Command 25 may resolve, so nothing is logged, but its resolve is not a tile.
    native::ScopedCommand command(25);
    Resolve(0x82005000u);
    EXPECT_TRUE(resolves_.empty());
    EXPECT_EQ(Count(log_.Text(), "native renderer:"), 0u);
}

TEST_F(LibraryOverridesTest, TiledResolvesAreNumberedFromZeroInEachCommand33) {
    for (int command = 0; command < 2; ++command) {  // two consecutive commands 33
        native::ScopedCommand current(33);
        // Both rounds have the same id; moving the sequence on, as a wrapper does for each command
        // it runs, marks the second as a new command.
        native::AdvanceReplaySequence();
        for (uint32_t tile = 0; tile < 3; ++tile) Resolve(0x82006000u, 0x10 + tile);
    }
    ASSERT_EQ(resolves_.size(), 6u);
    const float depth = static_cast<float>(0.1);
    // i % 3 is the tile within its command: resolve 4 is tile 1 of the second command, with flags
    // 0x11 and index 1.
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(resolves_[i], (TiledResolve{kDevice, 0x10 + i % 3, 0x40001000u, 0x40002000u, 0x40003000u,
                                              0x40004000u, depth, i % 3, 3}))
            << "resolve " << i;
    }
    EXPECT_EQ(Count(log_.Text(), "native renderer:"), 0u);
}

// qel-fix: the set of logged calls is shared by every guest thread.
TEST_F(LibraryOverridesTest, OutsideCallsFromManyThreadsAreEachLoggedExactlyOnce) {
    // 8 threads, 3 rounds and 200 sites make 4800 calls but only 200 distinct ones. Each site must
    // be reported once, whichever thread gets there first.
    constexpr uint32_t kThreads = 8, kCallers = 200;
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int round = 0; round < 3; ++round) {
                for (uint32_t caller = 0; caller < kCallers; ++caller) {
                    native::LogOutside("DrawVertices", 0x825BE300u, 0x82100000u + 4 * caller, 0);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(native::OutsideCallsSeen(), kCallers);
    const std::string text = log_.Text();
    EXPECT_EQ(Count(text, "native renderer: DrawVertices"), kCallers);
    // Spot checks sites 0, 37 and so on up to 185, since the total alone could hide one site
    // missing and another doubled.
    for (uint32_t caller = 0; caller < kCallers; caller += 37) {
        EXPECT_EQ(Count(text, fmt::format("called from {:08X} in", 0x82100000u + 4 * caller)), 1u);
    }
}

// qel-fix: BeginVertices and EndVertices pairs on several threads never see a
// torn pending draw.
TEST_F(LibraryOverridesTest, InlineDrawsFromManyThreadsAreDrawnWhole) {
    // Static so that the callback can use it without capturing. The fixture's own callback appends
    // without a lock, so it is replaced before any thread starts.
    static std::mutex draws_mutex;
    native::RendererEntry().inline_draw = [](uint8_t*, uint32_t p, uint32_t n, uint32_t s, uint32_t v) {
        std::lock_guard lock(draws_mutex);
        g_draws->push_back({p, n, s, v});
    };
    // The returned address carries the primitive, so all four values of a draw point to one
    // thread: thread 3 gives 3, 30, 300 and 0x4A000300.
    fakes_.BindBody(kBeginVertices, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x4A000000u + 0x100 * ctx.r4; });
    // Set on the test's thread and seen by the workers: the current command is not kept per
    // thread.
    native::ScopedCommand command(19);
    std::vector<std::thread> threads;
    for (uint32_t t = 1; t <= 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 500; ++i) {
                PPCContext ctx = test_support::MakeContext();
                ctx.r4 = t;
                ctx.r5 = t * 10;
                ctx.r6 = t * 100;
                sub_825BD8F0(ctx, image_.base());
                sub_825BDDA0(ctx, image_.base());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Of the 2000 pairs only some draw is required, not a fixed number. What counts is that no
    // draw mixes the values of two threads: primitive 2 with count 30 would fail.
    ASSERT_FALSE(draws_.empty());
    for (const InlineDraw& draw : draws_) {
        const uint32_t t = draw.primitive;
        ASSERT_EQ(draw, (InlineDraw{t, t * 10, t * 100, 0x4A000000u + 0x100 * t}));
    }
}

// qel-fix: tiles resolved from several threads within one command 33 still
// get each index once.
TEST_F(LibraryOverridesTest, TiledResolvesFromManyThreadsTakeEachIndexOnce) {
    static std::mutex resolves_mutex;
    native::RendererEntry().tiled_resolve = [](uint8_t*, uint32_t device, uint32_t flags, uint32_t source,
                                               uint32_t texture, uint32_t point, uint32_t colour, float depth,
                                               uint32_t index, uint32_t tiles) {
        // Taken when the index is already chosen, so the lock protects the list but does not help
        // the numbering.
        std::lock_guard lock(resolves_mutex);
        g_resolves->push_back({device, flags, source, texture, point, colour, depth, index, tiles});
    };
    native::ScopedCommand current(33);
    // One step for all 400 resolves, so they share one count.
    native::AdvanceReplaySequence();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < 100; ++i) Resolve(0x82006000u);
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<uint32_t> indices;
    for (const TiledResolve& resolve : resolves_) indices.push_back(resolve.index);
    // Threads arrive in any order, so the indices are sorted; position i holding i then proves
    // there is no gap and no repeat. The count runs to 399 although the device has 3 tiles: the
    // numbering does not wrap or stop at the tile count.
    std::sort(indices.begin(), indices.end());
    ASSERT_EQ(indices.size(), 400u);
    for (uint32_t i = 0; i < 400; ++i) ASSERT_EQ(indices[i], i);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
