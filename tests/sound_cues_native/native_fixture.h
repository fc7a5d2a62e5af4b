// The sound cues' natives against their translations: a guest world of an
// audio manager (its listener, engine wrapper, three bank slots holding a
// loaded pair, a loading pair and nothing, and a one-shot list the test
// fills), sounds with and without an emitter, vectors, delegates and holder
// words, on either title-word set; contexts with the flush bits set and
// garbage in the high words of the argument registers; both forms run on
// two copies of one image, the translated frames below r1 masked.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace sound_cues_test {

using test_support::physics::ConstantSet;
using test_support::kScratch;

// The high word of an argument register, which 32-bit guest code never reads.
inline constexpr uint64_t kGarbage = 0xA5C3E1F700000000ull;

// The world.
inline constexpr uint32_t kManager = kScratch + 0x1000;    // 1,624 bytes
inline constexpr uint32_t kSlotStorage = kScratch + 0x2000;  // three slots
inline constexpr uint32_t kPairLoaded = kScratch + 0x2100;   // slot 0: both banks ready
inline constexpr uint32_t kPairLoading = kScratch + 0x2200;  // slot 1: the sound bank not yet
inline constexpr uint32_t kLoadedHolder = kScratch + 0x2300; // slot 0's sound bank holder
inline constexpr uint32_t kListHead = kScratch + 0x3000;     // the one-shot list's head node
inline constexpr uint32_t kSounds = kScratch + 0x3100;       // 32 bytes apart
inline constexpr uint32_t kNodes = kScratch + 0x3800;        // 16 bytes apart
inline constexpr uint32_t kVectorA = kScratch + 0x4000;      // three words
inline constexpr uint32_t kVectorB = kScratch + 0x4010;
inline constexpr uint32_t kBoxes = kScratch + 0x4100;        // argument words
inline constexpr uint32_t kSound = kScratch + 0x5000;        // a sound with its emitter
inline constexpr uint32_t kEmitter = kScratch + 0x5100;      // 300 bytes
inline constexpr uint32_t kBareSound = kScratch + 0x5040;    // a sound without an emitter
inline constexpr uint32_t kHolderWord = kScratch + 0x6000;
inline constexpr uint32_t kHolder = kScratch + 0x6100;       // a holder the native heap does not own
inline constexpr uint32_t kDelegate = kScratch + 0x6200;
inline constexpr uint32_t kTitleBlock = kScratch + 0x7000;   // the title's own allocator's answer
inline constexpr uint32_t kSlotCount = 3;

// The guest functions a declined call ends in when the native heap is not
// the thread's: the title's own operator new and free, answered here.
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kFree = 0x825A9B58u;

// One call of an override: its guest address and registers, and for calls
// that allocate or free, the work each form does first on its own copy.
struct Call {
    PPCFunc* function;
    uint32_t address;
    uint32_t r3, r4 = 0, r5 = 0;
    bool heap = false;                       // on a fresh native heap per form
    std::function<void(uint8_t*)> inside;    // run in each form before the call
    bool heap_active = true;                 // false: native_heap off for the call itself
    bool keeps_own_heap = false;             // the calling thread keeps the title's heap
};

// The call itself, with native_heap off or the thread keeping the title's heap
// for it where the call says.
void RunCall(const Call& call, PPCContext& ctx, uint8_t* base);

class NativeWorld : public testing::TestWithParam<ConstantSet> {
protected:
    NativeWorld();

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint8_t Byte(uint32_t address) const { return image_.Read<uint8_t>(address); }
    void SetByte(uint32_t address, uint8_t value) const { image_.Write<uint8_t>(address, value); }
    // Bytes that differ from one another, so that a stray write shows.
    void Scribble(uint32_t address, uint32_t bytes, uint8_t seed) const;
    // A guest word holding value, the n-th argument box.
    uint32_t Box(uint32_t n, uint32_t value) const;

    // The manager's one-shot list: a sound per (bank, cue), in order.
    struct Listed {
        uint32_t bank, cue;
    };
    void List(const std::vector<Listed>& sounds, uint32_t head = kListHead, uint32_t first_sound = kSounds,
              uint32_t first_node = kNodes) const;
    // The manager's slot vector: its first-element and end words.
    void Slots(uint32_t first, uint32_t end) const;

    PPCContext Context(const Call& call) const;
    // Both forms compared: every byte, r3, f1, the flush bits and the kept
    // registers (and on fresh heaps the heap's free ranges afterwards).
    void ExpectSameForms(const Call& call, const std::string& what) const;
    // True when the native declined: the translated body ran with the switch on.
    bool Declined(const Call& call) const;
    // r3 of the native form, on a copy.
    uint64_t NativeR3(const Call& call) const;
    // The call with the switch on, on a copy; with translated_ran, a body
    // bound in place of the translated function says whether it ran.
    PPCContext RunNative(const Call& call, bool* translated_ran) const;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<uint32_t> title_frees_;
};

}  // namespace sound_cues_test
