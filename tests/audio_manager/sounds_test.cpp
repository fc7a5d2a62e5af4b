// The sound object: Sounds::Init's words, blocks, bank load and 3D start-up on
// both title-word sets; Sounds::PlayUi's three words by address; Shutdown;
// and every call without a sound object dropped with a line.
#include <bit>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio_fixture.h"
#include "records/sounds.h"
#include "support/once_log_child.h"

namespace audio_manager_test {
namespace {
namespace QEL_TEST_UNIT {

namespace so = sounds;
using test_support::physics::kOneWord;
using test_support::physics::TitleWordValue;
using test_support::physics::sound_words::kSpeedOfSound;
using Log = std::vector<std::string>;

// The parameter picks which set of title-word values AudioTest is given, so expected constants are
// looked up with GetParam() rather than written as literals.
class SoundObject : public AudioTest, public testing::WithParamInterface<ConstantSet> {
protected:
    // The fake object's table has eleven words, 0 to 10. PlayUi's test reaches its entry at byte
    // 40, which is word 10, the last one; ReleaseBank's entry at byte 20 is word 5.
    SoundObject() : AudioTest(GetParam()) {
        std::vector<uint32_t> slots(11);
        slots[so::kSlotReleaseBank] = Handler("object.ReleaseBank");
        slots[so::kSlotPlaySound] = Handler("object.PlaySound", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x0BAD; });
        object_ = Object(slots);
        // The size is logged before r3 is overwritten, because r3 carries both the first argument
        // and the result. Blocks are handed out from the front of blocks_, and once the list is
        // empty the answer is 0, as for a failed allocation.
        fakes_.BindBody(so::fn::kAllocPhysical, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("AllocPhysical " + std::to_string(static_cast<uint32_t>(ctx.r3)));
            ctx.r3 = blocks_.empty() ? 0 : blocks_.front();
            if (!blocks_.empty()) blocks_.erase(blocks_.begin());
        });
        fakes_.BindBody(so::fn::kFreePhysical, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back("Free " + std::to_string(static_cast<uint32_t>(ctx.r3)));
        });
        fakes_.BindBody(so::fn::kLoadBankByName, [this](PPCContext&, uint8_t*) { log_.push_back("LoadBankByName"); });
        Fake(so::fn::k3DAudioInitialize, "X3DAudioInitialize");
    }
    uint32_t object_ = 0;
    std::vector<uint32_t> blocks_ = {0x4E000000u, 0x4E100000u};  // the sound block first, then the wave block
};

TEST_P(SoundObject, InitSetsTheWordsTakesTheBlocksLoadsSlotZeroAndStarts3D) {
    // Nonzero values go in first, so the zeros read back later prove that Init wrote them.
    for (uint32_t i = 0; i < 14; ++i) Write<uint32_t>(so::kEngineSetRows + 4 * i, 0x5A5A0000u + i);
    Write<uint8_t>(so::kByteA, 0xAB);
    Write<uint8_t>(so::kByteB, 0xAB);
    Run(&sub_82110258, object_);

    // The expected volume is compared as raw 32-bit words, so a value that is merely close does
    // not pass.
    const uint32_t volume = TitleWordValue(kOneWord, GetParam());
    for (uint32_t word : {so::kMusicVolume, so::kMusicVolumeSaved, so::kCarsGain, so::kCategoryLevel}) {
        EXPECT_EQ(Read<uint32_t>(word), volume) << std::hex << word << ": the same bits";
    }
    EXPECT_EQ(Read<uint32_t>(so::kSoundObject), object_);
    EXPECT_EQ(Read<uint8_t>(so::kByteA), 0);
    EXPECT_EQ(Read<uint8_t>(so::kByteB), 0);
    for (uint32_t i = 0; i < 14; ++i) EXPECT_EQ(Read<uint32_t>(so::kEngineSetRows + 4 * i), 0u) << "car word " << i;

    // The log fixes the order as well as the calls: the 512-byte block, the 3 MB block (3 *
    // 1048576 = 3145728), the bank load, then the 3D start.
    EXPECT_EQ(log_, (Log{"AllocPhysical 512", "AllocPhysical 3145728", "LoadBankByName", "X3DAudioInitialize"}));
    EXPECT_EQ(Read<uint32_t>(so::kSoundBlock), 0x4E000000u);
    EXPECT_EQ(Read<uint32_t>(so::kWaveBlock), 0x4E100000u);
    const auto allocs = fakes_.CallsTo(so::fn::kAllocPhysical);
    ASSERT_EQ(allocs.size(), 2u);
    // Indexed by allocation order: 0 for the sound block, 2048 for the wave block. The sizes were
    // already checked through the log.
    const uint32_t alignments[] = {0, 2048};
    for (size_t i = 0; i < 2; ++i) {
        const PPCContext& a = allocs[i].at_entry;
        EXPECT_EQ(a.r4, 0u);
        EXPECT_EQ(static_cast<uint32_t>(a.r5), 0xFFFFFFFFu);
        EXPECT_EQ(a.r6, alignments[i]);
        EXPECT_EQ(a.r7, 4u);
    }
    // at_entry keeps registers, not memory. The words that r3 and r5 point to are read after Init
    // has returned, so they must still hold what was passed.
    const PPCContext load = fakes_.CallsTo(so::fn::kLoadBankByName)[0].at_entry;
    EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(load.r3)), 0u) << "bank slot 0, by address";
    EXPECT_EQ(static_cast<uint32_t>(load.r4), 0x820080FCu);
    EXPECT_EQ(Read<uint8_t>(static_cast<uint32_t>(load.r5)), 0) << "the flag byte, by address";
    const PPCContext start = fakes_.CallsTo(so::fn::k3DAudioInitialize)[0].at_entry;
    EXPECT_EQ(start.r3, 63u);
    EXPECT_EQ(static_cast<uint32_t>(start.r4), 0x826C5C90u);
    // f1 holds a double, so it is narrowed to float before its 32 bits can be compared with the
    // title word.
    EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(start.f1)), TitleWordValue(kSpeedOfSound, GetParam()));
}

// With blocks_ empty both allocations answer 0. The 0x12345678 markers show that Init stores those
// zeros instead of leaving the old words, and the last log entry shows that it still reaches the
// 3D start.
TEST_P(SoundObject, InitGoesOnWhenTheBlocksCannotBeHad) {
    blocks_.clear();
    Write<uint32_t>(so::kSoundBlock, 0x12345678u);
    Write<uint32_t>(so::kWaveBlock, 0x12345678u);
    Run(&sub_82110258, object_);
    EXPECT_EQ(Read<uint32_t>(so::kSoundBlock), 0u);
    EXPECT_EQ(Read<uint32_t>(so::kWaveBlock), 0u);
    EXPECT_EQ(log_.back(), "X3DAudioInitialize");
}

// The object word is set directly, so PlayUi is tested without Init. The ids include both ends of
// the 32-bit range, 0 and 0xFFFFFFFF.
TEST_P(SoundObject, PlayUiPassesSlotZeroTheIdAndTheVolumeByAddress) {
    Write<uint32_t>(so::kSoundObject, object_);
    for (uint32_t id : {0u, 17u, 0xFFFFFFFFu}) {
        const uint64_t r1 = ctx_.r1;
        Run(&sub_821103F0, id);
        // The callee's address is found as guest code would find it: object, then table, then byte
        // 40. back() is needed because calls pile up over the loop; the third id has three to
        // choose from.
        const PPCContext play = fakes_.CallsTo(Read<uint32_t>(Read<uint32_t>(object_) + 40)).back().at_entry;
        EXPECT_EQ(static_cast<uint32_t>(play.r3), object_);
        // The stack grows downwards, so words in PlayUi's own frame lie below the r1 taken before
        // the call, here by less than 0x400 bytes.
        for (uint64_t reg : {play.r4, play.r5, play.r6}) {
            EXPECT_LT(reg, r1) << "a word of the caller's stack";
            EXPECT_GT(reg, r1 - 0x400);
        }
        EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(play.r4)), 0u);
        EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(play.r5)), id);
        EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(play.r6)), TitleWordValue(kOneWord, GetParam()));
    }
}

// Init runs first to store the object and both blocks, and its log is dropped. Shutdown must then
// release the bank before freeing memory, with the wave block going before the sound block, the
// reverse of allocation.
TEST_P(SoundObject, ShutdownReleasesSlotZeroClearsTheObjectAndFreesTheBlocks) {
    Run(&sub_82110258, object_);
    log_.clear();
    Run(&sub_82110388);
    EXPECT_EQ(log_, (Log{"object.ReleaseBank", "Free " + std::to_string(0x4E100000u), "Free " + std::to_string(0x4E000000u)}));
    const PPCContext release = fakes_.CallsTo(Read<uint32_t>(Read<uint32_t>(object_) + 20)).back().at_entry;
    EXPECT_EQ(static_cast<uint32_t>(release.r3), object_);
    EXPECT_EQ(Read<uint32_t>(static_cast<uint32_t>(release.r4)), 0u) << "bank slot 0, by address";
    EXPECT_EQ(Read<uint32_t>(so::kSoundObject), 0u);
}

TEST_P(SoundObject, WithoutAnObjectTheCallsAreDroppedWithARateLimitedLine) {
    // The rate limit belongs to the process: the calls run in a fresh child.
    const std::string text = test_support::LogOfAChild("QEL_AUDIO_NO_OBJECT_LOG", "qel_audio_no_object", [this] {
        Write<uint32_t>(so::kSoundObject, 0);
        // Twenty PlayUi calls and one Shutdown make 21 dropped calls, of which the log may show
        // just 8 lines.
        for (int i = 0; i < 20; ++i) Run(&sub_821103F0, 5);
        Run(&sub_82110388);
        if (!log_.empty()) std::exit(3);  // something was called or freed
    });
    EXPECT_NE(text.find("Sounds::PlayUi: there is no sound object"), std::string::npos);
    size_t lines = 0;
    // Restarting the search one character past each hit counts every occurrence.
    for (size_t at = text.find("there is no sound object"); at != std::string::npos;
         at = text.find("there is no sound object", at + 1))
        ++lines;
    EXPECT_EQ(lines, 8u) << "the first reports, then the line that says the rest are not logged";
    EXPECT_NE(text.find("further calls without a sound object are not logged"), std::string::npos);
}

// The first Shutdown leaves the object word at 0, so the second takes the path without an object
// and must neither release nor free.
TEST_P(SoundObject, ShutdownTwiceFreesTheBlocksOnce) {
    Run(&sub_82110258, object_);
    Run(&sub_82110388);
    log_.clear();
    Run(&sub_82110388);
    EXPECT_TRUE(log_.empty());
}

// Each test runs once per set. gtest needs distinct names, so a third value here would need its
// own branch; as written it would also be called "Scrambled".
INSTANTIATE_TEST_SUITE_P(BothSets, SoundObject, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const testing::TestParamInfo<ConstantSet>& info) {
                             return info.param == ConstantSet::kPlausible ? std::string("Plausible")
                                                                          : std::string("Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace audio_manager_test
