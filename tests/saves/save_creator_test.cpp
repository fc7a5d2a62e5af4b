// The creator query of a saved content, answered by the runtime: every
// content in the host save folder was made here by the one local user.
// Run through the title's SaveGame::CreatorOf with the runtime's version
// reached at its import thunk, and called directly for what it writes.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/guest_execution.h"
#include "kivo/kernel_imports.h"
#include "kivo/local_user.h"
#include "qel_pch.h"
#include "records/save_game.h"
#include "save_slot_fixture.h"
#include "support/guest_image.h"

namespace save_creator_test {

namespace sg = save_game;
using saves_test::SaveSlots;
using test_support::physics::ConstantSet;

constexpr uint32_t kContent = 0x50002000u;
constexpr uint32_t kNoSuchUser = 1317;

// The pad word stored in the slot decides the answer: 0 is the local user, while 1 to 3 and
// 0xFFFFFFFF all give the no-such-user code.
TEST(SaveCreator, CreatorOfAnswersTheLocalUsersContentAsMadeHereAndOthersAsNoSuchUser) {
    const struct {
        uint32_t pad, code;
    } kCases[] = {{0, 0}, {1, kNoSuchUser}, {2, kNoSuchUser}, {3, kNoSuchUser}, {0xFFFFFFFFu, kNoSuchUser}};
    for (const auto& c : kCases) {
        SaveSlots w(ConstantSet::kPlausible);
        // Each case has its own guest memory, so the table is built again before the title's code
        // runs in it.
        kivo::runtime::BuildLookupTable(w.base(), qel::kImageInfo);
        // All four slots get the same pad, so the expected code is the same whichever slot is
        // asked.
        for (uint32_t i = 0; i < 4; ++i) w.SetWord(w.Slot(i), sg::slot::kPad, c.pad);
        for (uint32_t slot = 0; slot < 4; ++slot) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = w.object();
            ctx.r4 = slot;
            ctx.r5 = kContent;
            sub_820A55A8(ctx, w.base());  // SaveGame::CreatorOf
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.code) << "pad " << c.pad << " slot " << slot;
        }
    }
}

// Calls the import directly with each mix of user and output pointers. A 0 pointer skips its own
// output only: the call still succeeds and the other output is still written. For another user
// neither is written, though both pointers are given.
TEST(SaveCreator, TheQueryWritesIsCreatorAndTheLocalXuidOnlyThroughGivenPointers) {
    constexpr uint32_t kIsCreator = 0x50003000u;
    // The creator's id ends at 2^32.
    constexpr uint32_t kCreator = 0xFFFFFFF8u;
    const struct {
        uint32_t user, is_creator, creator, code;
        bool writes;
    } kCases[] = {
        {0, kIsCreator, kCreator, 0, true},        {0, 0, kCreator, 0, true},
        {0, kIsCreator, 0, 0, true},               {0, 0, 0, 0, false},
        {1, kIsCreator, kCreator, kNoSuchUser, false}, {3, kIsCreator, kCreator, kNoSuchUser, false},
        {4, kIsCreator, kCreator, kNoSuchUser, false},
    };
    for (const auto& c : kCases) {
        test_support::GuestImage image;
        // Both outputs start with a filler that is neither 0 nor 1, so an output left alone can be
        // told from one written with either value.
        image.Write<uint32_t>(kIsCreator, 0x5A5A5A5Au);
        image.Write<uint64_t>(kCreator, 0x5A5A5A5A5A5A5A5Aull);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = c.user;
        ctx.r4 = kContent;
        ctx.r5 = c.is_creator;
        ctx.r6 = c.creator;
        ctx.r7 = 0;
        __imp__XamContentGetCreator(ctx, image.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.code) << c.user;
        // Worked out for each pointer separately: user 0 with is_creator 0 and a creator address
        // expects the filler to stay in the first and the local id in the second.
        const bool is_creator_written = c.writes && c.is_creator != 0;
        const bool creator_written = c.writes && c.creator != 0;
        EXPECT_EQ(image.Read<uint32_t>(kIsCreator), is_creator_written ? 1u : 0x5A5A5A5Au) << c.user;
        EXPECT_EQ(image.Read<uint64_t>(kCreator), creator_written ? user::kXuid : 0x5A5A5A5A5A5A5A5Aull) << c.user;
        // Guest address 0 is ordinary memory in the image, so a flag of 1 stored through a 0
        // pointer would not crash but would show up here.
        EXPECT_EQ(image.Read<uint32_t>(0), 0u) << "nothing through a 0 pointer";
    }
}

}  // namespace save_creator_test
