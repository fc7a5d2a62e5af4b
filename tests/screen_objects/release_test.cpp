// The screen object's release and destructor: translated, under the device
// lock both resource words released (an empty one only zeroed) and zeroed,
// the calls' return addresses and the two frames' back chains the title's,
// and the UV map destroyed with every block freed; natively, word for word
// and call for call against the translation on fresh heaps, with the
// native device lock in both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/video_output.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "records/screen_objects.h"
#include "screen_objects/flags.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "tree_fixture.h"

namespace screen_objects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace so = screen_objects;
namespace o = screen_objects::object;
using test_support::GuestImage;

constexpr uint32_t kObject = test_support::kScratch + 0x100000;
constexpr uint32_t kComponent = test_support::kScratch + 0x3000;
constexpr uint32_t kVideo = test_support::kScratch + 0x3100;
constexpr uint32_t kOutput = test_support::kScratch + 0x8000;  // a whole VideoOutput record for the native lock
constexpr uint32_t kComponentTable = test_support::kScratch + 0x3300;
constexpr uint32_t kVideoTable = test_support::kScratch + 0x3400;
constexpr uint32_t kComponentSlot7 = 0x83200000u;
constexpr uint32_t kVideoSlot3 = 0x83200010u;
constexpr uint32_t kDevice = 0x0DE71CE0u;

class Release : public testing::Test {
protected:
    // The game component's chain to the video output (in the heap's range,
    // which a fresh heap clears).
    static void WriteChain(uint8_t* base) {
        guest::store_be<uint32_t>(base, so::words::kGameComponent, kComponent);
        guest::store_be<uint32_t>(base, kComponent, kComponentTable);
        guest::store_be<uint32_t>(base, kComponentTable + 4 * so::effect_slots::kVideoComponent, kComponentSlot7);
        guest::store_be<uint32_t>(base, kVideo, kVideoTable);
        guest::store_be<uint32_t>(base, kVideoTable + 4 * so::effect_slots::kVideoOutput, kVideoSlot3);
    }
    void SetUp() override {
        WriteChain(image_.base());
        // The native destroy reaches Resource::Release through the table of
        // guest functions, as guest code calls it.
        image_.PlaceInLookupTable(so::fn::kResourceRelease, &sub_822A67B0);
        fakes_.Bind(kComponentSlot7, [this](PPCContext& ctx, uint8_t*) {
            Log("component", ctx);
            ctx.r3 = kVideo;
        });
        fakes_.Bind(kVideoSlot3, [this](PPCContext& ctx, uint8_t*) {
            Log("output", ctx);
            ctx.r3 = kOutput;
        });
        fakes_.BindBody(so::fn::kResourceRelease, [this](PPCContext& ctx, uint8_t*) {
            char line[64];
            std::snprintf(line, sizeof line, "release %08X locked %d", unsigned(ctx.r3), int(locked_));
            Log(line, ctx);
        });
    }
    // The lock and unlock answered by recording fakes (the translated form).
    void FakeTheLock() {
        fakes_.BindBody(so::fn::kLockDevice, [this](PPCContext& ctx, uint8_t*) {
            Log(ctx.r3 == kOutput ? "lock" : "lock of another", ctx);
            locked_ = true;
            ctx.r3 = kDevice;
        });
        fakes_.BindBody(so::fn::kUnlockDevice, [this](PPCContext& ctx, uint8_t* base) {
            unlock_word_ = static_cast<uint32_t>(ctx.r4);
            Log(guest::load_be<uint32_t>(base, unlock_word_) == kDevice ? "unlock" : "unlock of another", ctx);
            locked_ = false;
        });
    }
    // A map of five columns at the object's +76124, its blocks.
    std::vector<uint32_t> WriteMap() { return WriteMap(image_.base()); }
    std::vector<uint32_t> WriteMap(uint8_t* base) {
        Trees trees(Form::kNative, base);
        trees.ConstructMap(kObject + o::kMap);
        std::vector<uint32_t> blocks{guest::load_be<uint32_t>(base, kObject + o::kMapHead)};
        for (int k = 0; k < 5; ++k) blocks.push_back(trees.InsertMap(kObject + o::kMap, k, -k, 0.5f, 0.25f)->where.node);
        return blocks;
    }
    void Log(const std::string& what, const PPCContext& ctx) {
        char lr[16];
        std::snprintf(lr, sizeof lr, " lr %08X", unsigned(ctx.lr));
        log_.push_back(what + lr);
    }

    GuestImage image_;
    test_support::FreshHeap heap_{image_};
    test_support::FakeCallees fakes_{image_};
    std::vector<std::string> log_;
    bool locked_ = false;
    uint32_t unlock_word_ = 0;
};

TEST_F(Release, TheDestructorReleasesBothWordsUnderTheLockAndDestroysTheMap) {
    const test_support::ScopedSwitch translated(FLAGS_native_screen_objects_storage_(), false);
    FakeTheLock();
    image_.Write<uint32_t>(kObject + o::kDeclaration, 0);  // not released, only zeroed
    image_.Write<uint32_t>(kObject + o::kTexture, 0x0E000100u);
    const std::vector<uint32_t> blocks = WriteMap();

    PPCContext ctx = test_support::MakeContext();
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r3 = kObject;
    sub_82132FC8(ctx, image_.base());

    const std::vector<std::string> expected = {
        "component lr 8212F0E0", "output lr 8212F0F0",       "lock lr 8212F0F8",
        "release 0E000100 locked 1 lr 8212F110",
        "component lr 8212F128", "output lr 8212F138",       "unlock lr 8212F144",
    };
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kDeclaration), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kTexture), 0u);
    // ~ScreenObject's 96-byte frame and Release's 128-byte one below it, the
    // device word at Release's r1 + 80.
    EXPECT_EQ(image_.Read<uint32_t>(r1 - 96), r1);
    EXPECT_EQ(image_.Read<uint32_t>(r1 - 224), r1 - 96);
    EXPECT_EQ(unlock_word_, r1 - 224 + 80);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kMapHead), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kObject + o::kMapSize), 0u);
    for (uint32_t block : blocks) EXPECT_FALSE(memory::IsHeapBlock(block)) << std::hex << block;
    EXPECT_EQ(ctx.r1, r1);
}

// Both forms on fresh heaps, the video output constructed for the native
// lock (which the translated lock's override takes too): the same words, the
// same map blocks freed, the same calls with the same return addresses.
TEST_F(Release, TheNativeDestroyMatchesTheTranslationWordForWord) {
    ASSERT_TRUE(graphics::video_output::NativeVideoOutput());
    struct Case {
        uint32_t declaration, texture;
    };
    for (const Case c : {Case{0x0E000200u, 0x0E000100u}, Case{0, 0x0E000100u}, Case{0x0E000200u, 0}, Case{0, 0}}) {
        PPCContext ctx = test_support::MakeContext();
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        ctx.r3 = kObject;
        // The saved link register and r31 of ~ScreenObject's frame, the
        // frames of what the translations call below it (UvMap::~UvMap's
        // frame lands on Release's after it returns, over the device word);
        // the two back chains stay compared.
        const uint32_t low = test_support::kStackTop - test_support::kStackSize;
        const uint32_t release_frame = r1 - so::frames::kDestroy - so::frames::kRelease;
        const test_support::ScratchMask saved{{{r1 - 16, 16},
                                               {release_frame + 4, so::frames::kRelease - 4},
                                               {low, release_frame - low}}};
        log_.clear();
        // Each form on a fresh heap with the map built in it first.
        const auto form = [this, c](bool native) {
            return [this, c, native](PPCContext& run, uint8_t* base) {
                heap_.Over(base);
                WriteChain(base);
                guest::store_be<uint32_t>(base, kObject + o::kDeclaration, c.declaration);
                guest::store_be<uint32_t>(base, kObject + o::kTexture, c.texture);
                WriteMap(base);
                graphics::video_output::Construct(base, kOutput);
                const test_support::ScopedSwitch which(FLAGS_native_screen_objects_storage_(), native);
                sub_82132FC8(run, base);
            };
        };
        const auto outcome = test_support::RunTwoForms(image_, ctx, form(false), form(true), saved);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        const size_t half = log_.size() / 2;
        ASSERT_EQ(log_.size(), 2 * half);
        EXPECT_EQ(std::vector<std::string>(log_.begin(), log_.begin() + half),
                  std::vector<std::string>(log_.begin() + half, log_.end()));
        EXPECT_EQ(half, 4u + (c.declaration != 0) + (c.texture != 0));
        EXPECT_EQ(outcome.native.r1, r1);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screen_objects_test
