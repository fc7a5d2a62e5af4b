/*
 * Builds one guest image in the constructor and runs calls against copies of it, so what a call
 * writes does not reach the next one. A Call is turned into registers by Context, then goes either
 * through both forms for a comparison or through RunNative alone with the area's switch on. Calls
 * that allocate get a fresh native heap first, then their own preparation, and only then RunCall,
 * which changes the heap settings around the guest function and nothing else. Tests adjust the
 * shared image through the setters before they make a call.
 */
#include "native_fixture.h"

#include <optional>

#include "guest/fp_mode.h"
#include "guest/thread_switch.h"
#include "kivo/guest_execution.h"
#include "memory/flags.h"
#include "memory/heap_testing.h"
#include "qel_pch.h"
#include "records/audio_manager.h"
#include "records/bank_pairs.h"
#include "records/sound_cues.h"
#include "sound_cues/flags.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"

namespace sound_cues_test {
namespace {

namespace am = audio_manager;
namespace pr = bank_pairs::pair;
namespace snd = sound_cues::sound;
namespace ls = sound_cues::list;

// Every frame the translations open lies within this much below r1.
constexpr uint32_t kDeepestFrame = 0x200;

// The mask covers the bytes from r1 - 0x200 up to, but not including, r1. The cast keeps the low
// word of r1, which is the guest address.
test_support::ScratchMask Frames(const PPCContext& ctx) {
    return {{{static_cast<uint32_t>(ctx.r1) - kDeepestFrame, kDeepestFrame}}};
}

}  // namespace

void RunCall(const Call& call, PPCContext& ctx, uint8_t* base) {
    std::optional<test_support::ScopedSwitch> off;
    // The heap goes off here and not in the callers, so that the call's preparation has already
    // run with it on: a holder can be allocated natively and then deleted with the heap off.
    if (!call.heap_active) off.emplace(FLAGS_native_heap_storage_(), false);
    const uint8_t thread_switch = guest::t_native_switch;
    // The bit is added to whatever the thread already has, and the saved value is put back after
    // the call, so later calls on this thread are unaffected.
    if (call.keeps_own_heap) guest::t_native_switch |= guest::kKeepOwnHeap;
    call.function(ctx, base);
    guest::t_native_switch = thread_switch;
}

NativeWorld::NativeWorld() {
    test_support::physics::WriteTitleConstants(image_, GetParam());
    kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);

    // Each record is scribbled whole first and given its meaningful words afterwards; the other
    // order would overwrite them.
    Scribble(kManager, am::kSize, 0x11);
    SetWord(kManager + am::kListener - 4, 0x600DF00Du);
    // Three slots of four bytes put the end word at kSlotStorage + 12, and the storage end word
    // gets the same address.
    Slots(kSlotStorage, kSlotStorage + 4 * kSlotCount);
    SetWord(kManager + am::kSlotsStorageEnd, kSlotStorage + 4 * kSlotCount);
    SetWord(kSlotStorage + 0, kPairLoaded);
    SetWord(kSlotStorage + 4, kPairLoading);
    SetWord(kSlotStorage + 8, 0);
    Scribble(kPairLoaded, pr::kBytes, 0x21);
    Scribble(kPairLoading, pr::kBytes, 0x31);
    SetByte(kPairLoaded + pr::kReleased, 0);
    SetByte(kPairLoading + pr::kReleased, 0);
    SetWord(kPairLoaded + pr::kSoundHolder, kLoadedHolder);
    SetByte(kPairLoaded + pr::kWaveReady, 1);
    SetByte(kPairLoaded + pr::kSoundReady, 1);
    SetByte(kPairLoading + pr::kWaveReady, 1);
    SetByte(kPairLoading + pr::kSoundReady, 0);
    List({});

    // The six words all differ: vector A holds 0x3F001111, 0x3F002222 and 0x3F003333, vector B
    // 0xC1002222, 0xC1004444 and 0xC1006666. A swapped vector or component therefore shows.
    for (uint32_t k = 0; k < 3; ++k) {
        SetWord(kVectorA + 4 * k, 0x3F000000u + 0x1111u * (k + 1));
        SetWord(kVectorB + 4 * k, 0xC1000000u + 0x2222u * (k + 1));
    }
    Scribble(kSound, 24, 0x41);
    SetWord(kSound + snd::kEmitter, kEmitter);
    SetWord(kSound + snd::kBank, 1);
    SetWord(kSound + snd::kCue, 0x00020007u);
    Scribble(kEmitter, 300, 0x51);
    Scribble(kBareSound, 24, 0x61);
    SetWord(kBareSound + snd::kEmitter, 0);
    Scribble(kHolder, 28, 0x71);
    Scribble(kDelegate, 16, 0x81);
    SetWord(0, 0xC0DEFACEu);  // guest page 0: nothing may write there

    // The title's own allocator, reached only when the native heap is not
    // the thread's or does not own the block.
    fakes_.BindBody(kOperatorNew, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kTitleBlock; });
    // Each address is kept in call order, cut to its low word because argument registers carry
    // garbage above it.
    fakes_.BindBody(kFree, [this](PPCContext& ctx, uint8_t*) {
        title_frees_.push_back(static_cast<uint32_t>(ctx.r3));
    });
}

void NativeWorld::Scribble(uint32_t address, uint32_t bytes, uint8_t seed) const {
    // The sum wraps at 256, so seed 0x11 gives 0x11, 0x18, 0x1F and so on. As 7 is odd, a value
    // comes back only after 256 bytes.
    for (uint32_t i = 0; i < bytes; ++i) SetByte(address + i, static_cast<uint8_t>(seed + 7 * i));
}

// Using the same n again replaces the earlier value, so arguments needed at the same time must
// have different numbers.
uint32_t NativeWorld::Box(uint32_t n, uint32_t value) const {
    SetWord(kBoxes + 4 * n, value);
    return kBoxes + 4 * n;
}

// Builds a circular, doubly linked list: two sounds give head, first_node, first_node + 16 and
// back to head. With the default addresses 56 sounds fit before their storage reaches the nodes.
void NativeWorld::List(const std::vector<Listed>& sounds, uint32_t head, uint32_t first_sound,
                       uint32_t first_node) const {
    SetWord(kManager + am::kOneShots + ls::kHead, head);
    SetWord(kManager + am::kOneShots + ls::kCount, static_cast<uint32_t>(sounds.size()));
    uint32_t previous = head;
    for (size_t i = 0; i < sounds.size(); ++i) {
        const uint32_t node = first_node + 16 * static_cast<uint32_t>(i);
        const uint32_t sound = first_sound + 32 * static_cast<uint32_t>(i);
        Scribble(sound, 24, static_cast<uint8_t>(0x90 + i));
        SetWord(sound + snd::kBank, sounds[i].bank);
        SetWord(sound + snd::kCue, sounds[i].cue);
        SetWord(previous + ls::kNext, node);
        SetWord(node + ls::kPrevious, previous);
        SetWord(node + ls::kElement, sound);
        previous = node;
    }
    // For an empty list previous is still the head, so these two writes make the head point at
    // itself both ways.
    SetWord(previous + ls::kNext, head);
    SetWord(head + ls::kPrevious, previous);
}

void NativeWorld::Slots(uint32_t first, uint32_t end) const {
    SetWord(kManager + am::kSlotsFirst, first);
    SetWord(kManager + am::kSlotsEnd, end);
}

PPCContext NativeWorld::Context(const Call& call) const {
    PPCContext ctx = test_support::MakeContext();
    // The low word of kGarbage is zero, so the OR leaves the 32-bit argument as given.
    ctx.r3 = kGarbage | call.r3;
    ctx.r4 = kGarbage | call.r4;
    ctx.r5 = kGarbage | call.r5;
    ctx.fp_control |= guest::kFlushBits;
    // Each of r14 to r31 gets its own value, so a register that is lost or exchanged shows in the
    // comparison.
    for (int n = 14; n < 32; ++n) ctx.gpr(n) = 0x5EED000000000000ull | static_cast<uint64_t>(n);
    return ctx;
}

void NativeWorld::ExpectSameForms(const Call& call, const std::string& what) const {
    const PPCContext ctx = Context(call);
    // Without a heap the function is run directly, so inside, heap_active and keeps_own_heap have
    // an effect only on calls that also set heap.
    if (!call.heap) {
        const auto outcome = test_support::RunBothForms(image_, ctx, call.function, FLAGS_native_sound_cues_storage_(),
                                                        Frames(ctx));
        for (const std::string& difference : outcome.differences) ADD_FAILURE() << what << ": " << difference;
        return;
    }
    test_support::FreshHeap heap;
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> free_ranges;
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(
        heap, image_, ctx,
        [&](PPCContext& c, uint8_t* base) {
            if (call.inside) call.inside(base);
            RunCall(call, c, base);
            free_ranges.push_back(memory::testing::FreeRanges());
        },
        FLAGS_native_sound_cues_storage_(), Frames(ctx));
    for (const std::string& difference : outcome.differences) ADD_FAILURE() << what << ": " << difference;
    // The lambda adds one entry per form; the count must be checked before the two are indexed.
    ASSERT_EQ(free_ranges.size(), 2u);
    EXPECT_EQ(free_ranges[0], free_ranges[1]) << what << ": the heap's free ranges afterwards";
}

PPCContext NativeWorld::RunNative(const Call& call, bool* translated_ran) const {
    const test_support::GuestImage copy = image_.Clone();
    PPCContext ctx = Context(call);
    test_support::ScopedSwitch on(FLAGS_native_sound_cues_storage_(), true);
    std::optional<test_support::FreshHeap> heap;
    // The heap has to stand over the copy before inside runs, since inside may allocate from it.
    if (call.heap) heap.emplace(copy);
    if (call.inside) call.inside(copy.base());
    test_support::FakeCallees body(copy);
    if (translated_ran != nullptr) {
        *translated_ran = false;
        body.BindBody(call.address, [translated_ran](PPCContext&, uint8_t*) { *translated_ran = true; });
    }
    RunCall(call, ctx, copy.base());
    return ctx;
}

bool NativeWorld::Declined(const Call& call) const {
    bool ran = false;
    RunNative(call, &ran);
    return ran;
}

uint64_t NativeWorld::NativeR3(const Call& call) const { return RunNative(call, nullptr).r3; }

}  // namespace sound_cues_test
