// The screen object's release and destructor, translated: under the device
// lock both resource words released as they stand (also 0) and zeroed, the
// calls' return addresses and the two frames' back chains the title's, and
// the UV map destroyed with every block freed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/native_heap.h"
#include "qel_pch.h"
#include "records/screen_objects.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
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
constexpr uint32_t kOutput = test_support::kScratch + 0x3200;
constexpr uint32_t kComponentTable = test_support::kScratch + 0x3300;
constexpr uint32_t kVideoTable = test_support::kScratch + 0x3400;
constexpr uint32_t kComponentSlot7 = 0x83200000u;
constexpr uint32_t kVideoSlot3 = 0x83200010u;
constexpr uint32_t kDevice = 0x0DE71CE0u;

class Release : public testing::Test {
protected:
    void SetUp() override {
        image_.Write<uint32_t>(so::words::kGameComponent, kComponent);
        image_.Write<uint32_t>(kComponent, kComponentTable);
        image_.Write<uint32_t>(kComponentTable + 4 * so::effect_slots::kVideoComponent, kComponentSlot7);
        image_.Write<uint32_t>(kVideo, kVideoTable);
        image_.Write<uint32_t>(kVideoTable + 4 * so::effect_slots::kVideoOutput, kVideoSlot3);
        fakes_.Bind(kComponentSlot7, [this](PPCContext& ctx, uint8_t*) {
            Log("component", ctx);
            ctx.r3 = kVideo;
        });
        fakes_.Bind(kVideoSlot3, [this](PPCContext& ctx, uint8_t*) {
            Log("output", ctx);
            ctx.r3 = kOutput;
        });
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
        fakes_.BindBody(so::fn::kResourceRelease, [this](PPCContext& ctx, uint8_t*) {
            char line[64];
            std::snprintf(line, sizeof line, "release %08X locked %d", unsigned(ctx.r3), int(locked_));
            Log(line, ctx);
        });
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
    image_.Write<uint32_t>(kObject + o::kDeclaration, 0);  // released as 0 all the same
    image_.Write<uint32_t>(kObject + o::kTexture, 0x0E000100u);
    Trees trees(Form::kNative, image_.base());
    trees.ConstructMap(kObject + o::kMap);
    std::vector<uint32_t> blocks{image_.Read<uint32_t>(kObject + o::kMapHead)};
    for (int k = 0; k < 5; ++k) blocks.push_back(trees.InsertMap(kObject + o::kMap, k, -k, 0.5f, 0.25f)->where.node);

    PPCContext ctx = test_support::MakeContext();
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r3 = kObject;
    sub_82132FC8(ctx, image_.base());

    const std::vector<std::string> expected = {
        "component lr 8212F0E0", "output lr 8212F0F0",       "lock lr 8212F0F8",
        "release 00000000 locked 1 lr 8212F100", "release 0E000100 locked 1 lr 8212F110",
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

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screen_objects_test
