// Effects created by slot: PostEffects::Create for every kind (the device
// lock taken through the application object's chain when no device is
// given, none otherwise), kinds that build nothing, a refused allocation,
// CreateShared's declaration and slot 14, the screen copy's constructor and
// the deleting destructors, the screen object's hidden toggle, an effect
// ending at the top of the window, and the race scene's set-up reaching
// Create. Calls are compared as logs of (callee, arguments, return address).
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "effects_fixture.h"
#include "graphics/flags.h"
#include "qel_pch.h"
#include "records/race_data.h"
#include "records/race_scene.h"
#include "support/arena_allocators.h"
#include "support/camera_image.h"

namespace post_effects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace fx = ::post_effects::effect;
namespace sites = ::post_effects::sites;
namespace cam = test_support::camera;
namespace pi = test_support::post_effects_image;

// These are made-up guest addresses. The fakes hand them out, and the tests then look for the same
// numbers in registers, log rows and guest memory, so each must stay distinct from the others.
constexpr uint32_t kDevice = 0x40A02000u;
constexpr uint32_t kTexture = 0x47100000u;  // what RenderTextures::Get answers
constexpr uint32_t kDeclarationObject = 0x47200000u;
constexpr uint32_t kArena = 0x46000000u;
constexpr uint32_t kArenaFill = 0xA5A5A5A5u;
// An effect of 8,068 bytes whose last byte is the window's last.
constexpr uint32_t kTopEffect = 0u - pe::screen_copy::kSize;
// The size is 8,068 bytes, or 0x1F84, and 0x100000000 - 0x1F84 = 0xFFFFE07C. The first address
// past the object is therefore 0 in 32 bits.
static_assert(kTopEffect == 0xFFFFE07Cu);

// Guest registers are 64 bits wide while guest addresses are 32, so comparisons go through this
// cast and ignore the upper half.
uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }

class Creation : public EffectsTest {
protected:
    // The three lock fakes form a chain: the application answers with the component, the component
    // with the video output, and the lock with kDevice. An expected row can therefore name the
    // exact object each call must receive.
    Creation() {
        // The application chain's slots (as cam::BindVideoOutputChain binds
        // them), logged.
        Record(cam::kApplicationSlotFake, 1, [](PPCContext& ctx, uint8_t*) { ctx.r3 = cam::kComponent; });
        Record(cam::kComponentSlotFake, 1, [](PPCContext& ctx, uint8_t*) { ctx.r3 = cam::kVideoOutput; });
        Record(pe::fn::kLockDevice, 1, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kDevice; });
        // The second argument is the address of a device word in the caller's stack frame. It is
        // read during the call, while that frame is still live, and gets a row of its own under
        // the unlock's row.
        Record(pe::fn::kUnlockDevice, 2, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back(fmt::format("  device word {:08X}", image_.Read<uint32_t>(U(ctx.r4))));
        });
        // Kind 4 is left out, so its real constructor runs and shows in the log through the
        // texture it asks for. The five faked constructors write nothing to the object and leave
        // r3 holding the address they were given.
        for (uint32_t kind : {0u, 1u, 2u, 3u, 5u}) Record(pe::kClasses[kind].constructor, 3);
        Record(pe::fn::kCreateDeclaration, 1, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kDeclarationObject; });
        // The last field is the first word of the object under construction. It proves the class
        // table is already stored when the texture is requested. The object's address comes from
        // frame_copy_owner_, because none of this call's arguments is used to find it.
        fakes_.BindBody(pe::fn::kRenderTexturesGet, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back(fmt::format("texture {} {:08X} {} {} {} {} lr {:08X} table {:08X}", U(ctx.r3), U(ctx.r4),
                                       U(ctx.r5), U(ctx.r6), U(ctx.r7), U(ctx.r8), U(ctx.lr),
                                       image_.Read<uint32_t>(frame_copy_owner_)));
            ctx.r3 = kTexture;
        });
        // Here the argument points at the object's frame copy word, so subtracting that offset
        // gives the object itself. The table logged is the one in place at the moment of release,
        // before the destructor moves on to the base class's table.
        fakes_.BindBody(pe::fn::kRenderTexturesRelease, [this](PPCContext& ctx, uint8_t*) {
            log_.push_back(fmt::format("release {:08X} lr {:08X} table {:08X}", U(ctx.r3), U(ctx.lr),
                                       image_.Read<uint32_t>(U(ctx.r3) - pe::screen_copy::kFrameCopy)));
        });
    }

    // A fake that logs (callee, its first `args` argument registers, LR),
    // then behaves.
    // The functions (unbuilt, or the video output's lock and unlock through
    // the suite's stand-ins) answer with a bound body; the chain's slots are
    // fakes of their own addresses.
    void Record(uint32_t address, int args, test_support::FakeCallees::Behaviour then = {}) {
        // Captures are by value, apart from the fixture, because the fake outlives this call.
        // Three registers are gathered, so args must be 0 to 3. The row is logged before the
        // behaviour runs, as the behaviour may overwrite r3 with its answer.
        auto fake = [this, address, args, then](PPCContext& ctx, uint8_t* base) {
            const uint64_t regs[] = {ctx.r3, ctx.r4, ctx.r5};
            std::vector<uint64_t> used(regs, regs + args);
            log_.push_back(Row(address, used, U(ctx.lr)));
            if (then) then(ctx, base);
        };
        if (address != cam::kApplicationSlotFake && address != cam::kComponentSlotFake) fakes_.BindBody(address, fake);
        // The handler component reaches the lock and unlock through the
        // unbuilt-call path, which asks the bound functions.
        if (address == cam::kApplicationSlotFake || address == cam::kComponentSlotFake ||
            address == pe::fn::kLockDevice || address == pe::fn::kUnlockDevice)
            fakes_.Bind(address, fake);
    }
    // Builds the text both sides of a comparison use, so the fakes and the expectations must share
    // it. Arguments are cut to their low 32 bits: callee 0x82096000 with argument 5 and return
    // address 0x820962F4 gives "82096000 00000005 lr 820962F4".
    static std::string Row(uint32_t callee, const std::vector<uint64_t>& args, uint32_t lr) {
        std::string row = fmt::format("{:08X}", callee);
        for (uint64_t a : args) row += fmt::format(" {:08X}", U(a));
        return row + fmt::format(" lr {:08X}", lr);
    }
    // Expected rows for taking the lock. The three parameters are the return addresses of the
    // three calls in the order they happen, which ties each row to one call site.
    static std::vector<std::string> LockRows(uint32_t services, uint32_t output, uint32_t lock) {
        return {Row(cam::kApplicationSlotFake, {cam::kApplication}, services),
                Row(cam::kComponentSlotFake, {cam::kComponent}, output),
                Row(pe::fn::kLockDevice, {cam::kVideoOutput}, lock)};
    }
    // Expected rows for giving the lock back. The application chain is walked afresh rather than
    // remembered, hence two more chain rows. The argument device_word is the address of the
    // caller's local, and the last row requires that local to hold the device the lock returned.
    static std::vector<std::string> UnlockRows(uint32_t services, uint32_t output, uint32_t unlock,
                                               uint32_t device_word) {
        return {Row(cam::kApplicationSlotFake, {cam::kApplication}, services),
                Row(cam::kComponentSlotFake, {cam::kComponent}, output),
                Row(pe::fn::kUnlockDevice, {cam::kVideoOutput, device_word}, unlock),
                fmt::format("  device word {:08X}", kDevice)};
    }
    const std::vector<std::string>& Log() const { return log_; }

    // The native video output storage is switched off for the fixture's lifetime, so the lock path
    // goes through the faked chain whose rows the tests expect.
    test_support::ScopedSwitch video_output_off_{FLAGS_native_video_output_storage_(), false};
    test_support::ArenaAllocators arena_{image_, fakes_, {kArena, 0x100000u, kArenaFill}, {pe::fn::kOperatorNew},
                                         {pe::fn::kFree}};
    std::vector<std::string> log_;
    // Guest address of the screen copy being built, read by the texture fake. A test must set it
    // to the block it places before running code that constructs one.
    uint32_t frame_copy_owner_ = 0;
};

// ---------------------------------------------------------------------------
// Create, every kind, with device 0 and with a device given.

struct KindCase {
    // The slot picks the descriptor, which in turn decides the kind. With lock true the call
    // passes device 0 and must fetch the device itself; with lock false it passes kDevice and no
    // lock rows may appear.
    uint32_t slot;
    bool lock;
};

TEST_P(Creation, CreateBuildsTheSlotsKindUnderTheLockItTakes) {
    // Create's frame lies directly below the stack pointer it is entered with, so its device local
    // can be located from outside. The unlock row needs that address.
    const uint32_t entry_r1 = U(test_support::MakeContext().r1);
    const uint32_t frame = entry_r1 - pe::frames::kCreate;
    for (const KindCase c : {KindCase{1, true}, KindCase{3, true}, KindCase{2, false}, KindCase{0, true},
                             KindCase{12, false}, KindCase{4, true}, KindCase{5, false}}) {
        const pi::Descriptor& d = pi::Descriptors()[c.slot];
        SCOPED_TRACE(fmt::format("slot {} kind {} {}", c.slot, d.kind, c.lock ? "device 0" : "device given"));
        log_.clear();
        arena_.calls.clear();
        // Each slot gets its own 64 KB of the arena, more than the 8,068 bytes of a screen copy.
        // Slot 0 lands at 0x46010000 and slot 12 at 0x460D0000, both inside the 1 MB arena.
        const uint32_t block = kArena + 0x10000u * (c.slot + 1);
        arena_.PlaceNext(block);
        frame_copy_owner_ = block;
        const test_support::GuestImage before = image_.Clone();
        Run(&__imp__sub_82138A18, c.lock ? 0 : kDevice, c.slot);

        const pe::EffectClass& cls = pe::kClasses[d.kind];
        // The allocation and constructor call sites of successive kinds lie a fixed distance
        // apart. The return address for a kind is the one for kind 0 plus kind times that step, so
        // kind 2 adds the step twice.
        const uint32_t step = sites::kCreateKindStep * d.kind;
        std::vector<std::string> want;
        if (c.lock) want = LockRows(sites::kCreateLockServices, sites::kCreateLockVideoOutput, sites::kCreateLock);
        // The real constructor runs for this kind, so the expected row is its texture request,
        // carrying the descriptor's width, height, x and y, and not a constructor call.
        if (d.kind == static_cast<uint32_t>(pe::DescriptorKind::kScreenCopy)) {
            want.push_back(fmt::format("texture 1 1A20015A {} {} {} {} lr {:08X} table {:08X}", d.width, d.height,
                                       d.x, d.y, sites::kScreenCopyTexture, pe::kClasses[d.kind].table));
        } else {
            want.push_back(Row(cls.constructor, {block, pe::descriptor::At(c.slot), kDevice},
                               sites::kCreateConstruct + step));
        }
        if (c.lock) {
            const auto unlock =
                UnlockRows(sites::kCreateUnlockServices, sites::kCreateUnlockVideoOutput, sites::kCreateUnlock,
                           frame + pe::frames::kCreateDevice);
            want.insert(want.end(), unlock.begin(), unlock.end());
        }
        EXPECT_EQ(Log(), want);
        EXPECT_EQ(arena_.Requests(), std::vector<uint32_t>{cls.size});
        EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(c.slot)), block);
        const WordChanges changed = ChangedWords(before, image_);
        // A faked constructor stores nothing, so the slot's word must be the one change in guest
        // memory. A screen copy's real constructor fills its block as well; those writes are
        // checked word by word in the constructor's own test.
        if (d.kind != static_cast<uint32_t>(pe::DescriptorKind::kScreenCopy)) {
            EXPECT_EQ(changed, (WordChanges{{pe::table::Slot(c.slot), block}})) << "only the slot's word";
        }
        // The fakes' call history is not cleared between cases, so the last entry is the one
        // belonging to this case.
        const auto news = fakes_.CallsTo(pe::fn::kOperatorNew);
        ASSERT_FALSE(news.empty());
        EXPECT_EQ(U(news.back().at_entry.lr), sites::kCreateNew + step);
    }
}

TEST_P(Creation, KindsSixAndAboveLeaveTheSlot) {
    // The two values with the top bit set are negative when read as signed, 0xFFFFFFFF being -1. A
    // signed comparison against 6 would let them through as small kinds, so they pin the check to
    // unsigned.
    for (const uint32_t kind : {6u, 7u, 0x80000000u, 0xFFFFFFFFu}) {
        // A slot that already holds zero would hide a stray store of zero, so the run is repeated
        // with a non-zero word in it.
        for (const uint32_t held : {0u, 0x4E000000u}) {
            SCOPED_TRACE(fmt::format("kind {:08X}, slot holding {:08X}", kind, held));
            pi::Descriptor d = pi::Descriptors()[13];
            d.kind = kind;
            pi::WriteDescriptor(image_, 13, d);
            image_.Write<uint32_t>(pe::table::Slot(13), held);
            log_.clear();
            arena_.calls.clear();
            const test_support::GuestImage before = image_.Clone();
            Run(&__imp__sub_82138A18, kDevice, 13);
            EXPECT_TRUE(ChangedWords(before, image_).empty());
            EXPECT_TRUE(arena_.calls.empty());
            EXPECT_TRUE(log_.empty());
        }
    }
    // With device 0 the lock is still taken and released.
    log_.clear();
    // Descriptor 13 still carries the last kind of the loop, 0xFFFFFFFF, so nothing is built
    // between the lock and the unlock.
    Run(&__imp__sub_82138A18, 0, 13);
    std::vector<std::string> want = LockRows(sites::kCreateLockServices, sites::kCreateLockVideoOutput, sites::kCreateLock);
    const auto unlock = UnlockRows(sites::kCreateUnlockServices, sites::kCreateUnlockVideoOutput, sites::kCreateUnlock,
                                   U(test_support::MakeContext().r1) - pe::frames::kCreate + pe::frames::kCreateDevice);
    want.insert(want.end(), unlock.begin(), unlock.end());
    EXPECT_EQ(Log(), want);
}

TEST_P(Creation, ARefusedAllocationLeavesTheSlotZeroWithNoConstructor) {
    // Passing a device keeps lock rows out of the log. An empty log then means that no faked
    // constructor ran and, for slot 4, that no texture was requested.
    for (const uint32_t slot : {1u, 4u, 12u}) {
        SCOPED_TRACE(slot);
        log_.clear();
        arena_.calls.clear();
        arena_.RefuseAll();
        const test_support::GuestImage before = image_.Clone();
        Run(&__imp__sub_82138A18, kDevice, slot);
        arena_.RefuseAll(false);
        // A refused request is still recorded, which shows that the allocation was attempted with
        // the class's size and that the slot did not stay zero for some earlier reason.
        EXPECT_EQ(arena_.Requests(), std::vector<uint32_t>{pe::kClasses[pi::Descriptors()[slot].kind].size});
        EXPECT_TRUE(log_.empty()) << "no constructor";
        EXPECT_TRUE(ChangedWords(before, image_).empty());
        EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(slot)), 0u);
    }
}

// ---------------------------------------------------------------------------
// CreateShared: word 15 from the element list, then slot 14.

TEST_P(Creation, CreateSharedBuildsTheDeclarationThenSlotFourteen) {
    for (const bool lock : {true, false}) {
        SCOPED_TRACE(lock ? "device 0" : "device given");
        // The first pass fills slot 14 and the declaration word, so the table is zeroed to keep
        // the second pass from succeeding on leftovers.
        for (uint32_t w = 0; w < pe::table::kWords; ++w) image_.Write<uint32_t>(pe::table::Slot(w), 0);
        log_.clear();
        arena_.calls.clear();
        // The blocks are 0x46080000 with device 0 and 0x46084000 with a device given. The 16 KB
        // between them exceeds a screen copy's size, so the two objects do not overlap.
        const uint32_t block = kArena + 0x80000u + (lock ? 0 : 0x4000u);
        arena_.PlaceNext(block);
        frame_copy_owner_ = block;
        std::vector<uint32_t> element_words;
        // Replaces the fixture's declaration fake with one that also reads the element list while
        // the call is in progress. It captures this pass's locals by reference, so it must be
        // bound again on each pass.
        fakes_.BindBody(pe::fn::kCreateDeclaration, [&](PPCContext& ctx, uint8_t*) {
            log_.push_back(Row(pe::fn::kCreateDeclaration, {ctx.r3}, U(ctx.lr)));
            for (uint32_t i = 0; i < pi::kElementWords; ++i)
                element_words.push_back(image_.Read<uint32_t>(U(ctx.r3) + 4 * i));
            ctx.r3 = kDeclarationObject;
        });
        Run(&__imp__sub_82138C38, lock ? 0 : kDevice);

        const uint32_t frame = U(test_support::MakeContext().r1) - pe::frames::kCreateShared;
        std::vector<std::string> want;
        if (lock) want = LockRows(sites::kSharedLockServices, sites::kSharedLockVideoOutput, sites::kSharedLock);
        want.push_back(Row(pe::fn::kCreateDeclaration, {pe::elements::kList}, sites::kSharedDeclaration));
        const pi::Descriptor& d = pi::Descriptors()[14];
        want.push_back(fmt::format("texture 1 1A20015A {} {} {} {} lr {:08X} table {:08X}", d.width, d.height, d.x,
                                   d.y, sites::kScreenCopyTexture, pe::kClasses[4].table));
        if (lock) {
            const auto unlock = UnlockRows(sites::kSharedUnlockServices, sites::kSharedUnlockVideoOutput,
                                           sites::kSharedUnlock, frame + pe::frames::kCreateSharedDevice);
            want.insert(want.end(), unlock.begin(), unlock.end());
        }
        EXPECT_EQ(Log(), want) << "one lock only: slot 14 is created with the device";
        std::vector<uint32_t> list;
        for (uint32_t i = 0; i < pi::kElementWords; ++i) list.push_back(image_.Read<uint32_t>(pe::elements::kList + 4 * i));
        // The list seen during the call has to match the list in memory afterwards, so the
        // elements were complete before the declaration was requested.
        EXPECT_EQ(element_words, list);
        EXPECT_EQ(image_.Read<uint32_t>(pe::table::kDeclaration), kDeclarationObject);
        EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(14)), block);
        EXPECT_EQ(image_.Read<uint32_t>(block + fx::kTable), pe::kClasses[4].table);
        EXPECT_EQ(arena_.Requests(), std::vector<uint32_t>{pe::screen_copy::kSize});
        // Slots 0 to 13 must still be zero: the shared set-up fills slot 14 and leaves the others
        // to later calls.
        for (uint32_t w = 0; w < 14; ++w) EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(w)), 0u) << w;
    }
}

// ---------------------------------------------------------------------------
// The screen copy's constructor, and the deleting destructors.

TEST_P(Creation, ScreenCopyCopiesTheDescriptorAndAsksForTextureOne) {
    for (const uint32_t object : {0x4C000000u, kTopEffect}) {
        for (const uint32_t slot : {4u, 8u, 14u}) {
            SCOPED_TRACE(fmt::format("object {:08X}, descriptor {}", object, slot));
            // Every word gets a value that encodes its own offset, the word at +4 holding
            // 0xC0DE0004. An untouched word, or one copied to the wrong place, can then be told
            // apart from its neighbours.
            for (uint32_t i = 0; i < pe::screen_copy::kSize; i += 4) image_.Write<uint32_t>(object + i, 0xC0DE0000u + i);
            log_.clear();
            frame_copy_owner_ = object;
            // The upper halves of r3 and r4 are filled with junk on purpose. The constructor has
            // to treat both as 32-bit addresses and give the same result.
            const test_support::GuestImage before = image_.Clone();
            const PPCContext after = Run(&__imp__sub_82133B10, 0xFFFFFFFF00000000ull | object,
                                         0xABCD000000000000ull | pe::descriptor::At(slot), kDevice);
            EXPECT_EQ(U(after.r3), object);
            const pi::Descriptor& d = pi::Descriptors()[slot];
            EXPECT_EQ(Log(), std::vector<std::string>{fmt::format(
                                 "texture 1 1A20015A {} {} {} {} lr {:08X} table {:08X}", d.width, d.height, d.x, d.y,
                                 sites::kScreenCopyTexture, pe::kClasses[4].table)});
            WordChanges want;
            // The comparison lists words that changed, so a store that happens to equal the fill
            // pattern leaves no trace. Such a word is kept out of the expected set.
            auto put = [&](uint32_t offset, uint32_t value) {
                if (value != 0xC0DE0000u + offset) want[object + offset] = value;
            };
            put(fx::kTable, pe::kClasses[4].table);
            for (uint32_t i = 0; i < pe::descriptor::kSize; i += 4)
                put(fx::kDescriptor + i, image_.Read<uint32_t>(pe::descriptor::At(slot) + i));
            put(fx::kFirstRecord, 1);
            for (uint32_t offset : {fx::kNoHistory, fx::kUpdated, fx::kOff, fx::kVerticesUsed, fx::kBank}) put(offset, 0);
            put(pe::screen_copy::kFrameCopy, kTexture);
            // Exact matching also covers the rest of the object: words the constructor does not
            // initialise must keep their fill, so callers cannot count on them being zero.
            EXPECT_TRUE(ChangedExactly(before, image_, want));
        }
    }
}

TEST_P(Creation, DeletingDestructorsFreeOnlyWithBitZero) {
    const uint32_t object = 0x4C100000u;
    // Flags 2 and 0xFFFFFFFE have other bits set but bit zero clear, so nothing is freed. With 3,
    // bit zero is set and the object is released. This separates a bit test from a test for
    // non-zero.
    for (const uint32_t flags : {0u, 1u, 2u, 3u, 0xFFFFFFFEu}) {
        for (const bool screen_copy : {true, false}) {
            SCOPED_TRACE(fmt::format("{} flags {:08X}", screen_copy ? "ScreenCopy" : "PostEffect", flags));
            // The object starts with a junk table word. When the release row shows the screen
            // copy's table, the destructor must have stored it itself before releasing the
            // texture.
            image_.Write<uint32_t>(object, 0x0BADF00Du);
            image_.Write<uint32_t>(object + pe::screen_copy::kFrameCopy, kTexture);
            log_.clear();
            arena_.calls.clear();
            const test_support::GuestImage before = image_.Clone();
            const PPCContext after = Run(screen_copy ? &__imp__sub_82133BB0 : &__imp__sub_82133C18, object, flags);
            EXPECT_EQ(U(after.r3), object);
            std::vector<std::string> want;
            if (screen_copy)
                want.push_back(fmt::format("release {:08X} lr {:08X} table {:08X}", object + pe::screen_copy::kFrameCopy,
                                           sites::kScreenCopyRelease, pe::kClasses[4].table));
            EXPECT_EQ(Log(), want);
            EXPECT_EQ(arena_.Releases(), (flags & 1) ? std::vector<uint32_t>{object} : std::vector<uint32_t>{});
            if (flags & 1) {
                const auto frees = fakes_.CallsTo(pe::fn::kFree);
                ASSERT_FALSE(frees.empty());
                EXPECT_EQ(U(frees.back().at_entry.lr), screen_copy ? sites::kScreenCopyFree : sites::kPostEffectFree);
            }
            // Whether freed or not, the object ends with the base class's table as its one changed
            // word. The frame copy word stays as it was because the faked release does not clear
            // it.
            EXPECT_EQ(ChangedWords(before, image_), (WordChanges{{object, fx::kBaseClassTable}}));
        }
    }
}

TEST_P(Creation, ScreenObjectHiddenByteToggles) {
    const uint32_t object = 0x4C200000u;
    // The values 7 and 0xFF tell a logical not from flipping bit zero: 7 must become 0, where an
    // exclusive or with 1 would give 6.
    for (const auto& [was, becomes] : {std::pair{0u, 1u}, {1u, 0u}, {7u, 0u}, {0xFFu, 0u}}) {
        SCOPED_TRACE(was);
        for (uint32_t i = 0; i < 32; ++i) image_.Write<uint8_t>(object + i, static_cast<uint8_t>(0x40 + i));
        image_.Write<uint8_t>(object + pe::screen_object::kHidden, static_cast<uint8_t>(was));
        const test_support::GuestImage before = image_.Clone();
        Run(&__imp__sub_8212EDE0, object);
        EXPECT_EQ(image_.Read<uint8_t>(object + pe::screen_object::kHidden), becomes);
        const WordChanges changed = ChangedWords(before, image_);
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed.begin()->first, object + 24) << "only the word holding byte +25";
        // Bytes 24 to 27 are filled with 58 59 5A 5B and read as a big-endian word, so the byte at
        // +25 occupies bits 16 to 23. With a new value of 1 the word is 0x58015A5B, its neighbours
        // intact.
        EXPECT_EQ(image_.Read<uint32_t>(object + 24), 0x58005A5Bu | (becomes << 16));
    }
}

// ---------------------------------------------------------------------------
// At the top of the window, and through the race scene's set-up.

TEST_P(Creation, AScreenCopyEndingAtTheTopOfTheWindow) {
    // The object's end address wraps to 0, so code that compares against an end pointer would go
    // wrong here. Creation and destruction both have to work from the start address and offsets.
    arena_.PlaceNext(kTopEffect);
    frame_copy_owner_ = kTopEffect;
    Run(&__imp__sub_82138A18, kDevice, 4);
    EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(4)), kTopEffect);
    EXPECT_EQ(image_.Read<uint32_t>(kTopEffect), pe::kClasses[4].table);
    EXPECT_EQ(image_.Read<uint32_t>(0xFFFFFFFCu), kTexture) << "+8064, the window's last word";
    EXPECT_EQ(image_.Read<uint32_t>(kTopEffect + fx::kFlags), pi::Descriptors()[4].flags);
    EXPECT_EQ(image_.Read<uint32_t>(kTopEffect + fx::kBank), 0u);
    // And DestroyRace reaches its deleting destructor through its table.
    log_.clear();
    Run(&__imp__sub_82133A70);
    EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(4)), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kTopEffect), fx::kBaseClassTable);
    EXPECT_EQ(arena_.Releases(), std::vector<uint32_t>{kTopEffect});
    // The release address is 0xFFFFE07C + 8064 = 0xFFFFFFFC. The logged table is still the screen
    // copy's, although by the end of the call the object holds the base class's.
    EXPECT_EQ(Log(), std::vector<std::string>{fmt::format("release FFFFFFFC lr {:08X} table {:08X}",
                                                          sites::kScreenCopyRelease, pe::kClasses[4].table)});
}

TEST_P(Creation, TheRaceScenesSetUpCreatesItsSlotsUnderALockEach) {
    constexpr uint32_t kRaceData = 0x48000000u, kSceneData = 0x48200000u;
    // The set-up finds the race data through this global pointer, so it must be in place before
    // the run; the origin written below then selects which slots are created.
    image_.Write<uint32_t>(race_data::kPointer, kRaceData);
    // These four steps of the set-up are replaced by fakes that do nothing, so the test needs no
    // cars, lights or stage data and depends on the effect slots alone.
    fakes_.BindBody(0x8215C248u);  // RaceScene::SetUpCars
    fakes_.BindBody(0x8215CF78u);  // RaceLights::SetUp
    fakes_.BindBody(0x82133000u);  // ScreenObject::Init
    fakes_.BindBody(0x8228F5C0u);  // StageEffects::Apply
    // The slots are listed in creation order, which is not numeric for origin 4. The constructor
    // comparison below is sensitive to that order.
    for (const auto& [origin, slots] : {std::pair{1u, std::vector<uint32_t>{1, 2, 3}},
                                        {4u, std::vector<uint32_t>{5, 9, 6, 7, 11, 10}}}) {
        SCOPED_TRACE(origin);
        for (uint32_t w = 0; w < pe::table::kWords; ++w) image_.Write<uint32_t>(pe::table::Slot(w), 0);
        image_.Write<uint32_t>(kRaceData + race_data::kSetupOrigin, origin);
        log_.clear();
        arena_.calls.clear();
        Run(&__imp__sub_8215D100, kSceneData);
        std::vector<std::string> constructors, locks;
        // Rows are reduced to their callee by matching the first eight digits, since rfind with
        // position 0 is a starts-with test. Arguments and return addresses are left to the earlier
        // Create test.
        for (const std::string& row : Log()) {
            for (uint32_t kind : {0u, 1u, 2u, 3u, 5u})
                if (row.rfind(fmt::format("{:08X}", pe::kClasses[kind].constructor), 0) == 0) constructors.push_back(row.substr(0, 8));
            if (row.rfind(fmt::format("{:08X}", pe::fn::kLockDevice), 0) == 0) locks.push_back("lock");
            if (row.rfind(fmt::format("{:08X}", pe::fn::kUnlockDevice), 0) == 0) locks.push_back("unlock");
        }
        std::vector<std::string> want_constructors, want_locks;
        for (uint32_t slot : slots) {
            want_constructors.push_back(fmt::format("{:08X}", pe::kClasses[pi::Descriptors()[slot].kind].constructor));
            // One lock and unlock pair is expected for each slot, in strict alternation, so the
            // lock is not held from one creation to the next.
            want_locks.insert(want_locks.end(), {"lock", "unlock"});
            EXPECT_NE(image_.Read<uint32_t>(pe::table::Slot(slot)), 0u) << "slot " << slot;
        }
        EXPECT_EQ(constructors, want_constructors);
        EXPECT_EQ(locks, want_locks);
        // Counting the non-zero table words catches a slot filled beyond the expected list, which
        // the per-slot checks above would miss.
        uint32_t filled = 0;
        for (uint32_t w = 0; w < pe::table::kWords; ++w) filled += image_.Read<uint32_t>(pe::table::Slot(w)) != 0;
        EXPECT_EQ(filled, slots.size());
    }
}

// The boot's path: the handler component's set-up takes the lock itself and
// hands its device to CreateShared, which takes none.
TEST_P(Creation, TheBootsSetUpReachesCreateShared) {
    constexpr uint32_t kComponentObject = 0x48400000u, kOwner = 0x48400100u, kOwnerTable = 0x48400200u;
    constexpr uint32_t kServices = 0x48400300u, kServicesTable = 0x48400400u;
    constexpr uint32_t kOwnerFake = 0x82F83000u, kServicesFake = 0x82F83010u;
    // Hand-built objects lead the set-up to the video output. The component's word at +4 is the
    // owner, entry +8 of the owner's table returns the services, and entry +12 of the services'
    // table returns the video output.
    image_.Write<uint32_t>(kComponentObject + 4, kOwner);
    image_.Write<uint32_t>(kOwner, kOwnerTable);
    image_.Write<uint32_t>(kOwnerTable + 8, kOwnerFake);
    image_.Write<uint32_t>(kServices, kServicesTable);
    image_.Write<uint32_t>(kServicesTable + 12, kServicesFake);
    // These two fakes are bound directly and not through Record, so they add no rows to the
    // expected log.
    fakes_.Bind(kOwnerFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kServices; });
    fakes_.Bind(kServicesFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = cam::kVideoOutput; });
    const uint32_t block = kArena + 0xC0000u;
    arena_.PlaceNext(block);
    frame_copy_owner_ = block;
    Run(&sub_820962B8, kComponentObject);
    const pi::Descriptor& d = pi::Descriptors()[14];
    // The set-up's own frame is 112 bytes and keeps the device word at +80, which is the address
    // the unlock must be given.
    const uint32_t frame = U(test_support::MakeContext().r1) - 112;
    // The exact log shows a single lock and unlock around the shared creation, both called from
    // the set-up. An application chain row would mean that CreateShared had fetched a device of
    // its own.
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         Row(pe::fn::kLockDevice, {cam::kVideoOutput}, 0x820962F4u),
                         Row(pe::fn::kCreateDeclaration, {pe::elements::kList}, sites::kSharedDeclaration),
                         fmt::format("texture 1 1A20015A {} {} {} {} lr {:08X} table {:08X}", d.width, d.height, d.x,
                                     d.y, sites::kScreenCopyTexture, pe::kClasses[4].table),
                         Row(pe::fn::kUnlockDevice, {cam::kVideoOutput, frame + 80}, 0x82096310u),
                         fmt::format("  device word {:08X}", kDevice)}));
    EXPECT_EQ(image_.Read<uint32_t>(pe::table::kDeclaration), kDeclarationObject);
    EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(14)), block);
    EXPECT_EQ(image_.Read<uint32_t>(block + fx::kTable), pe::kClasses[4].table);
    EXPECT_EQ(image_.Read<uint32_t>(block + fx::kFlags), d.flags);
    EXPECT_EQ(image_.Read<uint32_t>(block + pe::screen_copy::kFrameCopy), kTexture);
}

// Each test above runs twice, once for each constant set. Expected values that depend on a
// descriptor are therefore taken from Descriptors() or guest memory and not written out as
// literals.
INSTANTIATE_TEST_SUITE_P(Sets, Creation, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace post_effects_test
