// The draw and resolve entry points: what each counts, the register read of
// the indexed draw and its items handed to the draw translation (here with
// no target bound, so each fails there), and the inline draw's vertices
// placed into the mirror with the fetch constant that points at them, marked
// for the next read to restore. Resolves are not translated yet.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "graphics/device_state/register_shadow.h"
#include "graphics/passes/draw_call.h"
#include "native/register_reader.h"
#include "passes/target_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

namespace shadow = graphics::device_state;
using passes_test::kDevice;
using passes_test::TargetFixture;

// Two mirrors for the process, mapped but only touched where written.
uint8_t* Mirror(uint32_t k) {
    static const std::array<uint8_t*, 2> mirrors = [] {
        std::array<uint8_t*, 2> made{};
        for (uint8_t*& m : made) {
            void* p = mmap(nullptr, native::kMirrorSize, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            m = p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
        }
        return made;
    }();
    return mirrors[k];
}

constexpr uint32_t kVertices = test_support::kScratch + 0x70000u;
constexpr uint32_t kInlineArea = 0x2002BFFCu;
constexpr uint32_t kTitleRegister = 0x2000;  // any shadowed register: shows that a read happened

class DrawEntriesTest : public TargetFixture {
protected:
    DrawEntriesTest() {
        native::ResetRegisterMarks();  // every register marked: the next read copies all
        state_.frames = 2;
        state_.mirrors.resize(2);
        for (uint32_t k = 0; k < 2; ++k) state_.mirrors[k].mapped = Mirror(k);
        image_.Write<uint32_t>(kDevice + shadow::PlaceOf(kTitleRegister).offset, 0x12345678u);
        for (uint32_t i = 0; i < 6; ++i)
            image_.Write<uint32_t>(kDevice + shadow::FetchConstantOffset(31) + 4 * i, 0xA0u + i);
        image_.Write<uint32_t>(kDevice + shadow::PlaceOf(0x2102).offset, 0x77u);
    }
    ~DrawEntriesTest() override { native::ResetRegisterMarks(); }

    void WriteVertices(uint32_t at, uint32_t size, uint8_t seed) {
        for (uint32_t i = 0; i < size; ++i) image_.Write<uint8_t>(at + i, static_cast<uint8_t>(seed + i * 7));
    }
    bool MirrorHolds(uint32_t k, uint32_t address, uint32_t guest, uint32_t size) const {
        for (uint32_t i = 0; i < size; ++i)
            if (Mirror(k)[address + i] != image_.base()[static_cast<uint32_t>(guest + i)]) return false;
        return true;
    }
};

struct DrawCommandCase {
    const char* name;
    uint32_t command;
    uint32_t count;
    uint64_t unsupported;
    uint64_t drawn_without_target;
    bool reads_registers;
};

class AfterDrawTest : public DrawEntriesTest, public testing::WithParamInterface<DrawCommandCase> {};

TEST_P(AfterDrawTest, CountsTheDrawsByWhyTheyAreNotDrawn) {
    const DrawCommandCase& c = GetParam();
    passes_.AfterDraw(cmd_, image_.base(), c.command, test_support::kScratch, c.count);
    EXPECT_EQ(state_.stats.unsupported_draws, c.unsupported);
    EXPECT_EQ(state_.stats.draws.failed[native::kFailNoTarget], c.drawn_without_target);
    EXPECT_EQ(state_.registers[kTitleRegister], c.reads_registers ? 0x12345678u : 0u);
    EXPECT_TRUE(vk_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, AfterDrawTest,
                         testing::Values(DrawCommandCase{"ViewportEnableItemsAreUnsupported", 16, 5, 5, 0, false},
                                         DrawCommandCase{"DrawVerticesAreUnsupported", 17, 2, 2, 0, false},
                                         DrawCommandCase{"InlineIndexedDrawsAreUnsupported", 27, 7, 7, 0, false},
                                         DrawCommandCase{"IndexedDrawsReadTheRegisters", 18, 3, 0, 3, true},
                                         DrawCommandCase{"AnIndexedDrawCommandWithNoItemsStillReadsTheRegisters", 18, 0,
                                                         0, 0, true}),
                         [](const testing::TestParamInfo<DrawCommandCase>& info) { return info.param.name; });

struct RegisterReadLogCase {
    const char* name;
    bool logged;
    uint64_t reads;  // counted after an indexed draw, an unsupported one and an inline one
};

class RegisterReadLogTest : public DrawEntriesTest, public testing::WithParamInterface<RegisterReadLogCase> {};

TEST_P(RegisterReadLogTest, TheDrawEntriesCountTheirReadsOnlyWhenLogged) {
    const RegisterReadLogCase& c = GetParam();
    passes_.set_log_register_reads(c.logged);
    WriteVertices(kVertices, 48, 0x55);
    passes_.AfterDraw(cmd_, image_.base(), 18, test_support::kScratch, 1);
    passes_.AfterDraw(cmd_, image_.base(), 16, test_support::kScratch, 1);
    passes_.InlineDraw(cmd_, image_.base(), 4, 3, 16, kVertices);
    EXPECT_EQ(state_.registers[kTitleRegister], 0x12345678u) << "read either way";
    const native::RegisterReadStats& reads = state_.stats.register_reads;
    EXPECT_EQ(reads.reads, c.reads);
    EXPECT_EQ(reads.words_shadowed, 349 * c.reads);
    // The first read copies every marked register and changes the title's.
    EXPECT_EQ(reads.reads_changed > 0, c.logged);
}

INSTANTIATE_TEST_SUITE_P(Switch, RegisterReadLogTest,
                         testing::Values(RegisterReadLogCase{"LoggedTheIndexedAndTheInlineDrawCount", true, 2},
                                         RegisterReadLogCase{"NotLoggedNothingIsCounted", false, 0}),
                         [](const testing::TestParamInfo<RegisterReadLogCase>& info) { return info.param.name; });

struct PlacementCase {
    const char* name;
    bool by_tick;
    uint32_t frame;
    uint32_t read_mirror;
    uint32_t mirror;
    uint32_t address;  // of a first draw
};

class InlineDrawTest : public DrawEntriesTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(InlineDrawTest, CopiesTheVerticesIntoTheMirrorAndPointsFetchConstant95AtThem) {
    const PlacementCase& c = GetParam();
    ASSERT_NE(Mirror(0), nullptr);
    ASSERT_NE(Mirror(1), nullptr);
    state_.mirror_by_tick = c.by_tick;
    state_.frame = c.frame;
    state_.read_mirror = c.read_mirror;
    state_.inline_bump = 0x24;  // a draw before: the next starts at 0x30
    WriteVertices(kVertices, 3 * 20, 0x11);

    passes_.InlineDraw(cmd_, image_.base(), 4, 3, 20, kVertices);

    EXPECT_EQ(state_.inline_bump, 0x30u + 60);
    EXPECT_EQ(state_.stats.bytes_copied, 60u);
    EXPECT_EQ(state_.stats.draws.failed[native::kFailNoTarget], 1u);  // handed to the draw
    EXPECT_EQ(state_.stats.inline_space_full, 0u);
    EXPECT_TRUE(MirrorHolds(c.mirror, c.address, kVertices, 60));  // bytes as they are, no swap
    // The registers were read first (the title's register is there), then
    // fetch constants 93 and 94 made invalid and 95 pointed at the vertices.
    EXPECT_EQ(state_.registers[kTitleRegister], 0x12345678u);
    const std::array<uint32_t, 6> fetch = {1, 0, 1, 0, c.address | 3, 60u | 0x10000002u};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(state_.registers[0x48BA + i], fetch[i]) << "register " << i;
    EXPECT_EQ(state_.registers[0x2102], 0u);
}

INSTANTIATE_TEST_SUITE_P(Mirrors, InlineDrawTest,
                         testing::Values(
                             // By tick: the mirror draws read, the frame slot's half of
                             // its area.
                             PlacementCase{"ByTickIntoTheFrameSlotsHalfOfTheMirrorDrawsRead", true, 1, 1, 1,
                                           0x1000000u + kInlineArea + 0x30},
                             PlacementCase{"ByTickFrameSlot0IntoTheFirstHalf", true, 0, 1, 1, kInlineArea + 0x30},
                             // Otherwise the frame's own mirror, the whole area.
                             PlacementCase{"OtherwiseIntoTheFramesMirror", false, 0, 1, 0, kInlineArea + 0x30}),
                         [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST_F(DrawEntriesTest, TheNextRegisterReadPutsTheTitlesFetchConstantAndIndexOffsetBack) {
    WriteVertices(kVertices, 64, 0x22);
    passes_.InlineDraw(cmd_, image_.base(), 4, 4, 16, kVertices);
    ASSERT_EQ(state_.registers[0x48BA], 1u);
    state_.registers[kTitleRegister] = 0xDEADu;  // not marked: a read leaves it

    native::ReadRegisters(image_.base(), kDevice, state_.registers);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(state_.registers[0x48BA + i], 0xA0u + i) << "register " << i;
    EXPECT_EQ(state_.registers[0x2102], 0x77u);
    EXPECT_EQ(state_.registers[kTitleRegister], 0xDEADu);
}

TEST_F(DrawEntriesTest, NoVerticesOrNoStrideFailsAndTouchesNothing) {
    state_.inline_bump = 0x40;
    passes_.InlineDraw(cmd_, image_.base(), 4, 0, 24, kVertices);
    passes_.InlineDraw(cmd_, image_.base(), 4, 10, 0, kVertices);
    EXPECT_EQ(state_.stats.inline_space_full, 2u);
    EXPECT_EQ(state_.stats.bytes_copied, 0u);
    EXPECT_EQ(state_.stats.draws.failed[native::kFailNoTarget], 0u);  // never reached the draw
    EXPECT_EQ(state_.inline_bump, 0x40u);
    EXPECT_EQ(state_.registers[kTitleRegister], 0u);  // no read
}

TEST_F(DrawEntriesTest, AnInlineDrawWithoutTheMirrorsFails) {
    state_.mirrors.clear();
    passes_.InlineDraw(cmd_, image_.base(), 4, 3, 16, kVertices);
    EXPECT_EQ(state_.stats.inline_space_full, 1u);
    EXPECT_EQ(state_.inline_bump, 0u);
}

TEST_F(DrawEntriesTest, VerticesRunningPastTheTopOfMemoryAreCopiedFromAddressZeroOn) {
    // 8 KiB from 2 KiB below the top: 6 KiB come from guest 0 on, past the
    // one page the window maps again above its end.
    constexpr uint32_t kNearTop = 0xFFFFF800u;
    constexpr uint32_t kSize = 0x2000;
    WriteVertices(kNearTop, 0x800, 0x33);
    WriteVertices(0, kSize - 0x800, 0x44);
    state_.mirror_by_tick = false;
    passes_.InlineDraw(cmd_, image_.base(), 4, kSize / 32, 32, kNearTop);
    EXPECT_EQ(state_.stats.bytes_copied, kSize);
    EXPECT_TRUE(MirrorHolds(0, kInlineArea, kNearTop, kSize));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
