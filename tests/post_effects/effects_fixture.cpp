/*
 * Prepares a guest image with recording fakes and checks what a run wrote to it against a map of
 * expected words. A class test writes the descriptor, fills the object, clones the image and runs
 * the function; WantBase and Put then build the map, and ChangedExactly compares it with the two
 * images. The clone has to follow the fill, or the fill itself would count as a change.
 */
#include "effects_fixture.h"

#include "memory/flags.h"
#include "support/differential.h"
#include "support/run_from.h"

namespace post_effects_test {

namespace pe = ::post_effects;
namespace pi = test_support::post_effects_image;

WordChanges ChangedWords(const test_support::GuestImage& before, const test_support::GuestImage& after) {
    WordChanges changes;
    // One unsigned comparison covers both sides of the stack: an address below its bottom wraps to
    // a huge difference, so bottom - 1 gives 0xFFFFFFFF and is kept.
    const auto off_stack = [](uint32_t address) {
        return address - (test_support::kStackTop - test_support::kStackSize) >= test_support::kStackSize;
    };
    for (const uint32_t address : test_support::ChangedAddresses(before, after, 1u << 20, off_stack))
        changes[address & ~3u] = after.Read<uint32_t>(address & ~3u);
    return changes;
}

testing::AssertionResult ChangedExactly(const test_support::GuestImage& before, const test_support::GuestImage& after,
                                        const WordChanges& want) {
    const WordChanges changed = ChangedWords(before, after);
    // Equal counts, together with every wanted word having changed, leave no room for an extra
    // change, so the addresses in the two maps need not match.
    bool ok = changed.size() == want.size();
    std::string why = "changed " + std::to_string(changed.size()) + " words, expected " + std::to_string(want.size());
    for (const auto& [address, value] : want) {
        const uint32_t got = after.Read<uint32_t>(address), was = before.Read<uint32_t>(address);
        // A wanted word that held its value beforehand fails as well, which is why Put leaves such
        // words out.
        if (got != value || was == value) {
            ok = false;
            why += "; word " + std::to_string(address) + " was " + std::to_string(was) + ", is " + std::to_string(got) +
                   ", expected " + std::to_string(value);
        }
    }
    return ok ? testing::AssertionSuccess() : testing::AssertionFailure() << why;
}

EffectsTest::EffectsTest()
    : heap_off_(FLAGS_native_heap_storage_(), false),
      c_runtime_heap_off_(FLAGS_native_c_runtime_heap_storage_(), false),
      set_(GetParam()), image_(pi::MakeEffectsImage({set_})) {
    image_.Write<uint32_t>(kTestClassTable + 4 * pe::effect::kSlotDelete, kDeleteFake);
    fakes_.Bind(kDeleteFake);
}

uint32_t EffectsTest::PlaceEffect(uint32_t slot, uint32_t flags, uint32_t no_history) {
    const uint32_t effect = kEffects + 0x4000u * slot;
    // The pattern goes in first, because the table, flags and no-history words written next lie
    // inside these 64 bytes.
    for (uint32_t i = 0; i < 64; i += 4) image_.Write<uint32_t>(effect + i, 0x5A000000u + effect + i);
    image_.Write<uint32_t>(effect + pe::effect::kTable, kTestClassTable);
    image_.Write<uint32_t>(effect + pe::effect::kFlags, flags);
    image_.Write<uint32_t>(effect + pe::effect::kNoHistory, no_history);
    image_.Write<uint32_t>(pe::table::Slot(slot), effect);
    return effect;
}

void EffectClassTest::WriteDescriptor(uint32_t kind, uint32_t width, uint32_t height, uint32_t x, uint32_t y,
                                      uint32_t pass) {
    const uint32_t words[9] = {kind, 0x11110001u, 0x22220002u, width, height, x, y, 3, pass};
    for (uint32_t i = 0; i < 9; ++i) image_.Write<uint32_t>(kDescriptor + 4 * i, words[i]);
}

void EffectClassTest::Fill(uint32_t object, uint32_t size) {
    object_ = object;
    for (uint32_t i = 0; i < size; i += 4) image_.Write<uint32_t>(object + i, kFill + i);
}

void EffectClassTest::Put(WordChanges& want, uint32_t object, uint32_t offset, uint32_t value) {
    // For example, 0xC0DE0008 stored at +8 equals the fill and changes nothing, so expecting it
    // would make the count wrong.
    if (value != kFill + offset) want[object + offset] = value;
}

void EffectClassTest::WantBase(WordChanges& want, uint32_t object, uint32_t table) const {
    namespace fx = pe::effect;
    Put(want, object, fx::kTable, table);
    // The descriptor is read back from the image, so this has to be called while kDescriptor still
    // holds what the constructor was given.
    for (uint32_t i = 0; i < pe::descriptor::kSize; i += 4)
        Put(want, object, fx::kDescriptor + i, image_.Read<uint32_t>(kDescriptor + i));
    Put(want, object, fx::kFirstRecord, 1);
    for (uint32_t offset : {fx::kNoHistory, fx::kUpdated, fx::kOff, fx::kVerticesUsed, fx::kBank})
        Put(want, object, offset, 0);
}

uint32_t EffectClassTest::K(uint32_t address) const { return test_support::physics::TitleWordValue(address, set_); }

PPCContext EffectsTest::Run(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5) {
    return test_support::RunFrom(function, image_, r3, r4, r5);
}

}  // namespace post_effects_test
