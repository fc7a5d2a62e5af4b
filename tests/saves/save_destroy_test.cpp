// The save-game object's destruction: the destructor closes the listener
// and frees each slot's two arrays, last slot first, then the slot array's
// block, clearing +44 and leaving the base class's table; the deleting forms
// free the object only when bit 0 of their flags is set. The frees and the
// handle close are fakes that record what they were given.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/save_game.h"
#include "support/allocator_fakes.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace save_destroy_test {

namespace sg = save_game;
namespace ob = save_game::object;
namespace sl = save_game::slot;
namespace ds = save_game::destroy;
using test_support::FakeCallees;
using test_support::GuestImage;

constexpr uint32_t kPattern = 0x5A5A5A5Au;

// The object's array block and each slot's arrays, by slot.
constexpr uint32_t ContentsOf(uint32_t i) { return 0x40100000u + 0x10000u * i; }
constexpr uint32_t StatusesOf(uint32_t i) { return 0x40200000u + 0x10000u * i; }

struct Layout {
    uint32_t object, block;  // the slot array's block: its 8-byte header, then the slots
};
constexpr Layout kLow = {0x40000000u, 0x40001000u};
// The object and the slot array each ending at 2^32.
constexpr uint32_t kBlockBytes = sg::make::kArrayBytes;
constexpr Layout kSlotsAtTop = {0x40000000u, static_cast<uint32_t>(0x100000000ull - kBlockBytes)};
constexpr Layout kObjectAtTop = {static_cast<uint32_t>(0x100000000ull - ob::kSize), 0x40001000u};

struct Freed {
    uint32_t address, what;  // the callee and the block it got
};

class SaveDestroy : public ::testing::TestWithParam<Layout> {
protected:
    SaveDestroy() {
        for (const uint32_t callee : {ds::kHandleClose, ds::kOperatorDelete, ds::kArrayDelete}) {
            const auto note = [this, callee](PPCContext& ctx, uint8_t* base) {
                // Each call sees the object's table as it is at that moment.
                freed.push_back({callee, static_cast<uint32_t>(ctx.r3)});
                tables.push_back(guest::load_be<uint32_t>(base, GetParam().object));
                ctx.r3 = 1;
            };
            if (callee == ds::kHandleClose) {
                fakes.Bind(callee, note);
            } else {
                test_support::BindTitleAllocator(fakes, callee, note);
            }
        }
    }
    void Build(uint32_t listener, bool slots) {
        const Layout& l = GetParam();
        for (uint32_t w = 0; w < ob::kSize; w += 4) image.Write<uint32_t>(l.object + w, kPattern);
        image.Write<uint32_t>(l.object, ob::kVtable);
        image.Write<uint32_t>(l.object + ob::kListener, listener);
        image.Write<uint32_t>(l.object + ob::kSlots, slots ? l.block + sg::make::kArrayHeader : 0);
        image.Write<uint32_t>(l.block, 4);
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t s = l.block + sg::make::kArrayHeader + i * sl::kSize;
            image.Write<uint32_t>(s, sl::kVtable);
            image.Write<uint32_t>(s + sl::kContents, ContentsOf(i));
            image.Write<uint32_t>(s + sl::kContentStatus, StatusesOf(i));
        }
    }
    PPCContext Run(PPCFunc* f, uint32_t flags) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = GetParam().object;
        ctx.r4 = flags;
        ctx.r31 = 0x31;
        ctx.r30 = 0x30;
        ctx.r29 = 0x29;
        ctx.r28 = 0x28;
        f(ctx, image.base());
        EXPECT_EQ(ctx.r31, 0x31u);
        EXPECT_EQ(ctx.r30, 0x30u);
        EXPECT_EQ(ctx.r29, 0x29u);
        EXPECT_EQ(ctx.r28, 0x28u);
        return ctx;
    }
    // Everything the destructor frees, in order: the listener closed, then
    // slot 3 to slot 0 (contents, statuses), then the block.
    std::vector<Freed> DestructorFrees(uint32_t listener, bool slots) const {
        std::vector<Freed> want;
        if (listener != 0) want.push_back({ds::kHandleClose, listener});
        if (slots) {
            for (uint32_t i = 4; i-- > 0;) {
                want.push_back({ds::kArrayDelete, ContentsOf(i)});
                want.push_back({ds::kArrayDelete, StatusesOf(i)});
            }
            want.push_back({ds::kArrayDelete, GetParam().block});
        }
        return want;
    }
    void ExpectFreed(const std::vector<Freed>& want) const {
        ASSERT_EQ(freed.size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(freed[k].address, want[k].address) << k;
            EXPECT_EQ(freed[k].what, want[k].what) << k;
        }
    }
    // The object's words after: +44 cleared when the slots were freed, the
    // base table, everything else as it was.
    void ExpectObjectAfter() const {
        const uint32_t o = GetParam().object;
        EXPECT_EQ(image.Read<uint32_t>(o), ob::kBaseVtable);
        EXPECT_EQ(image.Read<uint32_t>(o + ob::kSlots), 0u);
        for (uint32_t w = 4; w < ob::kSize; w += 4) {
            if (w == ob::kSlots || w == ob::kListener) continue;
            EXPECT_EQ(image.Read<uint32_t>(o + w), kPattern) << "+" << w;
        }
    }

    GuestImage image;
    FakeCallees fakes{image};
    std::vector<Freed> freed;
    std::vector<uint32_t> tables;
};

TEST_P(SaveDestroy, TheDestructorClosesTheListenerAndFreesEverySlotLastFirst) {
    Build(0x4E4F4C53u, true);
    Run(&sub_820A56E8, 0);
    ExpectFreed(DestructorFrees(0x4E4F4C53u, true));
    ExpectObjectAfter();
    // The object keeps its own table while it frees, and the listener word stays.
    for (const uint32_t table : tables) EXPECT_EQ(table, ob::kVtable);
    EXPECT_EQ(image.Read<uint32_t>(GetParam().object + ob::kListener), 0x4E4F4C53u);
}

TEST_P(SaveDestroy, NoListenerAndNoSlotsFreeNothing) {
    Build(0, false);
    Run(&sub_820A56E8, 0);
    ExpectFreed({});
    ExpectObjectAfter();
}

TEST_P(SaveDestroy, TheDeletingFormsFreeTheObjectOnlyForBit0) {
    const struct {
        PPCFunc* function;
        bool whole;  // the save-game class's own: the destructor runs
        uint32_t flags;
    } cases[] = {
        {&sub_820A6110, true, 0},           {&sub_820A6110, true, 1},     {&sub_820A6110, true, 2},
        {&sub_820A6110, true, 0xFFFFFFFFu}, {&sub_820A44C0, false, 0},    {&sub_820A44C0, false, 1},
        {&sub_820A44C0, false, 0xFFFFFFFEu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        freed.clear();
        tables.clear();
        Build(0x4E4F4C53u, true);
        const PPCContext ctx = Run(c.function, c.flags);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), GetParam().object);
        std::vector<Freed> want = c.whole ? DestructorFrees(0x4E4F4C53u, true) : std::vector<Freed>{};
        if (c.flags & ds::kFreeMemory) want.push_back({ds::kOperatorDelete, GetParam().object});
        ExpectFreed(want);
        EXPECT_EQ(image.Read<uint32_t>(GetParam().object), ob::kBaseVtable);
        // The base's form leaves the slot array to its owner.
        EXPECT_EQ(image.Read<uint32_t>(GetParam().object + ob::kSlots),
                  c.whole ? 0u : GetParam().block + sg::make::kArrayHeader);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SaveDestroy, ::testing::Values(kLow, kSlotsAtTop, kObjectAtTop),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             return info.index == 0 ? "Low" : info.index == 1 ? "SlotsEndingAt2To32" : "ObjectEndingAt2To32";
                         });

}  // namespace save_destroy_test
