/*
 * Builds a small guest machine in memory and runs one guest function at a time against it. The
 * constructor writes object and table words into the guest image and binds lambdas at the
 * addresses they lead to. A test then places a layout or record, calls Run, and compares the log,
 * the list slots and the recorded adds and quads with what it expects. The fakes give canned
 * answers, some of which depend on how many calls came before, so call order matters.
 */
#include "targets_world.h"

#include <bit>

#include "command_list/list_record.h"
#include "support/stand_in.h"

// The edges these tests fake (see CMakeLists.txt).
QEL_TEST_STAND_IN(8258D8C8)  // VideoOutput::LockDevice
QEL_TEST_STAND_IN(8258D908)  // VideoOutput::UnlockDevice
QEL_TEST_STAND_IN(822A5E28)  // Device::CreateSurface
QEL_TEST_STAND_IN(822A5D08)  // Device::CreateTexture
QEL_TEST_STAND_IN(822A67B0)  // Resource::Release
QEL_TEST_STAND_IN(8209AD68)  // Surface::EdramTiles
QEL_TEST_STAND_IN(825A6880)  // operator new
QEL_TEST_STAND_IN(825A70E8)  // operator delete

namespace render_targets_test {

namespace cl = command_list;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// gtest prints a mismatch through this, for example 0x10(0x1, 0x2). The separator carries the 0x
// because std::hex adds none, and std::dec keeps later numbers on the stream decimal.
std::ostream& operator<<(std::ostream& out, const Logged& call) {
    out << "0x" << std::hex << call.address << "(";
    for (size_t i = 0; i < call.words.size(); ++i) out << (i ? ", 0x" : "0x") << call.words[i];
    return out << ")" << std::dec;
}

namespace {
// Argument n counts from r3, so 0 is r3 and 7 is r10; n must stay in that range. The upper half is
// dropped because guest words and addresses are 32 bits.
uint32_t Reg(const PPCContext& ctx, int n) {
    const uint64_t regs[] = {ctx.r3, ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
    return static_cast<uint32_t>(regs[n]);
}
}  // namespace

// Gives the behaviour its own code address and stores that in a table slot, so a guest call
// through the slot lands in the lambda. Steps of 0x10 keep the addresses distinct: 0x825E0000,
// then 0x825E0010.
uint32_t TargetsWorld::Fake(uint32_t slot_address, test_support::FakeCallees::Behaviour behaviour) {
    const uint32_t code = next_fake_;
    next_fake_ += 0x10;
    fakes_.Bind(code, std::move(behaviour));
    image_.Write<uint32_t>(slot_address, code);
    return code;
}

TargetsWorld::TargetsWorld() {
    Write<float>(rt::kC0, kC0);
    Write<float>(rt::kC1, kC1);
    Write<float>(rt::kC2, kC2);

    // The component's slot 7 answers the wrapper, whose slot 3 answers the
    // video output.
    Write<uint32_t>(kComponent, kComponentTable);
    Write<uint32_t>(kVideoWrapper, kVideoWrapperTable);
    Fake(kComponentTable + 4 * rt::kComponentVideoSlot, [](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(Reg(ctx, 0), kComponent) << "the device is reached through the component word";
        ctx.r3 = kVideoWrapper;
    });
    Fake(kVideoWrapperTable + 4 * rt::kVideoOutputSlot, [](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(Reg(ctx, 0), kVideoWrapper);
        ctx.r3 = kVideoOutput;
    });
    fakes_.BindBody(rt::kLockDevice, [this](PPCContext& ctx, uint8_t*) {
        LogCall(rt::kLockDevice, {Reg(ctx, 0)});
        ctx.r3 = kDevice;
    });
    fakes_.BindBody(rt::kUnlockDevice, [this](PPCContext& ctx, uint8_t*) {
        // r4 is the address of a word, whose content must be logged before it is cleared below;
        // afterwards the log would show 0.
        const uint32_t word = Reg(ctx, 1);
        LogCall(rt::kUnlockDevice, {Reg(ctx, 0), Read<uint32_t>(word)});
        Write<uint32_t>(word, 0);
    });
    fakes_.BindBody(rt::kCreateSurface, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t params = Reg(ctx, 4);
        LogCall(rt::kCreateSurface, {Reg(ctx, 0), Reg(ctx, 1), Reg(ctx, 2), Reg(ctx, 3), Read<uint32_t>(params),
                                     Read<uint32_t>(params + 4), Read<uint32_t>(params + 8)});
        // Each surface gets its own handle, 0x4C000000 and then 0x4C000100, so a test can tell
        // which one ended up where.
        ctx.r3 = SurfaceMade(surfaces_made_++);
    });
    fakes_.BindBody(rt::kEdramTiles, [this](PPCContext& ctx, uint8_t*) {
        LogCall(rt::kEdramTiles, {Reg(ctx, 0), Reg(ctx, 1), Reg(ctx, 2), Reg(ctx, 3)});
        // With the default answers the calls get 0x123, 0x0B7 and from then on 0.
        ctx.r3 = tiles_asked_ < tiles_answers_.size() ? tiles_answers_[tiles_asked_] : 0;
        ++tiles_asked_;
    });
    fakes_.BindBody(rt::kCreateTexture, [this](PPCContext& ctx, uint8_t*) {
        // r9 is not logged, so the seventh word of the entry is r10.
        LogCall(rt::kCreateTexture,
                {Reg(ctx, 0), Reg(ctx, 1), Reg(ctx, 2), Reg(ctx, 3), Reg(ctx, 4), Reg(ctx, 5), Reg(ctx, 7)});
        ctx.r3 = kTexture;
    });
    fakes_.BindBody(rt::kRelease, [this](PPCContext& ctx, uint8_t*) {
        LogCall(rt::kRelease, {Reg(ctx, 0)});
        ctx.r3 = 0;
    });
    fakes_.BindBody(rt::kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
        LogCall(rt::kOperatorNew, {Reg(ctx, 0)});
        // The address is the same on each call, so a second allocation in one test would overlay
        // the first.
        ctx.r3 = refuse_new_ ? 0 : kRecord;
    });
    fakes_.BindBody(rt::kOperatorDelete,
                    [this](PPCContext& ctx, uint8_t*) { LogCall(rt::kOperatorDelete, {Reg(ctx, 0)}); });

    // The list, its slots filled with the filler, and the render owner's path
    // to RenderBuckets::Add.
    test_support::WriteRenderQueue(image_);
    // A slot is four words, so 256 slots take 1024 writes; past them there is no filler to compare
    // with.
    for (uint32_t i = 0; i < kFilledSlots * 4; ++i) Write<uint32_t>(kListStart + 4 * i, F);
    Write<uint32_t>(rt::kRenderOwner, kOwner);
    Write<uint32_t>(kOwner, kOwnerTable);
    Fake(kOwnerTable + 4 * rt::kOwnerQueueSlot, [](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(Reg(ctx, 0), kOwner);
        ctx.r3 = test_support::kRenderQueue;
    });
    Fake(test_support::kRenderQueueClass + 4 * rt::kQueueBucketsSlot, [](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(Reg(ctx, 0), test_support::kRenderQueue);
        ctx.r3 = kBuckets;
    });
    Write<uint32_t>(kBuckets, kBucketsTable);
    Fake(kBucketsTable + 4 * rt::kBucketsAddSlot, [this](PPCContext& ctx, uint8_t*) {
        // The depth arrives in f1, outside the registers Reg covers. The order_ entry is what
        // shows how adds and quads interleave, since adds_ and quads_ are separate.
        adds_.push_back({Reg(ctx, 0), Reg(ctx, 1), Reg(ctx, 2), ctx.f1});
        order_.push_back("add " + std::to_string(Reg(ctx, 2)));
    });
    fakes_.Bind(rt::kRecordTexturedQuad, [this](PPCContext& ctx, uint8_t*) {
        Quad quad{Reg(ctx, 1), Reg(ctx, 2), {}};
        // The 120 bytes are copied as 30 words during the call, so later writes to that guest
        // memory don't change the recorded quad.
        for (uint32_t i = 0; i < rt::kBatchSize; i += 4) quad.batch.push_back(Read<uint32_t>(Reg(ctx, 0) + i));
        quads_.push_back(quad);
        order_.push_back("quad " + std::to_string(Reg(ctx, 2)));
    });
}

// Takes at most eight arguments, r3 to r10. Besides running the function it checks that r1, the
// link register and r26 to r31 come back unchanged.
uint32_t TargetsWorld::Run(PPCFunc* function, std::initializer_list<uint32_t> args) {
    PPCContext ctx = test_support::MakeContext();
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    int i = 0;
    for (uint32_t a : args) *regs[i++] = a;
    const uint64_t r1 = ctx.r1, lr = ctx.lr = 0x82001234u;
    uint64_t* non_volatile[] = {&ctx.r26, &ctx.r27, &ctx.r28, &ctx.r29, &ctx.r30, &ctx.r31};
    // The markers differ per register and fill both halves, r27 getting 0x22222222C0DE0001, so a
    // swapped register or a restore of only the low 32 bits shows.
    for (int r = 0; r < 6; ++r) *non_volatile[r] = 0x1111111100000000ull * (r + 1) + 0xC0DE0000u + r;
    const uint64_t kept[] = {ctx.r26, ctx.r27, ctx.r28, ctx.r29, ctx.r30, ctx.r31};
    function(ctx, base());
    EXPECT_EQ(ctx.r1, r1) << "the stack pointer is given back";
    EXPECT_EQ(ctx.lr, lr) << "the link register is given back";
    const uint64_t after[] = {ctx.r26, ctx.r27, ctx.r28, ctx.r29, ctx.r30, ctx.r31};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(after[r], kept[r]) << "non-volatile r" << 26 + r;
    return static_cast<uint32_t>(ctx.r3);
}

// Tile t starts at +16 + 16t, so y1 of the second tile lies at +44.
void TargetsWorld::PlaceLayout(uint32_t multisample, const std::vector<std::array<uint32_t, 4>>& tiles) const {
    Write<uint32_t>(rt::kTilingLayoutWord, kLayout);
    Write<uint32_t>(kLayout + 8, multisample);  // then the tile count and the tiles from +16
    Write<uint32_t>(kLayout + 12, static_cast<uint32_t>(tiles.size()));
    for (size_t t = 0; t < tiles.size(); ++t) {
        for (uint32_t w = 0; w < 4; ++w) {
            Write<uint32_t>(kLayout + 16 + 16 * static_cast<uint32_t>(t) + 4 * w, tiles[t][w]);
        }
    }
}

// Writes the words directly without running guest code, so the log gains no entries from it.
void TargetsWorld::PlaceRecord(uint32_t pass_mode) const {
    Write<uint32_t>(kRecord + 0, kDepthA);
    Write<uint32_t>(kRecord + 4, kColourA);
    Write<uint32_t>(kRecord + 8, kDepthB);
    Write<uint32_t>(kRecord + 12, kColourB);
    Write<uint32_t>(kRecord + 16, 1024);  // view width
    Write<uint32_t>(kRecord + 20, 576);   // view height
    Write<uint32_t>(kRecord + 24, kScreenTexture);
    Write<uint32_t>(kRecord + 28, pass_mode);  // pass mode
    Write<uint32_t>(rt::kResolveTargets, kRecord);
}

std::vector<Logged> TargetsWorld::LogOf(uint32_t address) const {
    std::vector<Logged> out;
    for (const Logged& call : log_) {
        if (call.address == address) out.push_back(call);
    }
    return out;
}

// Takes a guest address, not a slot index; a word the recorder left alone reads as the filler F.
std::vector<SlotWords> TargetsWorld::Slots(uint32_t first, uint32_t count) const {
    std::vector<SlotWords> out;
    for (uint32_t s = 0; s < count; ++s) {
        SlotWords words{};
        for (uint32_t w = 0; w < 4; ++w) words[w] = Read<uint32_t>(first + 16 * s + 4 * w);
        out.push_back(words);
    }
    return out;
}

uint32_t TargetsWorld::Used() const { return Read<uint32_t>(kList + cl::kUsed); }

}  // namespace render_targets_test
