/*
 * Builds the image, entry context and stack mask with which a native function is compared with its
 * translated form. The constructor lays out the class table and the destructor fake, which
 * PlaceEffect's objects then reach through their table word.
 */
#include "forms_fixture.h"

#include <algorithm>

#include <fmt/format.h>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "records/post_effects.h"

namespace post_effects_forms {

namespace pe = post_effects;
namespace pi = test_support::post_effects_image;

FormsImage::FormsImage(ConstantSet set) : image(pi::MakeEffectsImage({set})) {
    image.Write<uint32_t>(kClassTable + 4 * pe::effect::kSlotRecord, pi::RecordFake(0));
    image.Write<uint32_t>(kClassTable + 4 * pe::effect::kSlotDelete, kDestroyFake);
    image.Write<uint32_t>(kDestroyCount, 0);
    // The translated releases the destructors' callbacks fall back on, as
    // the program's function table holds them.
    image.PlaceInLookupTable(pe::fn::kRenderTexturesRelease, &sub_821332F0);
    image.PlaceInLookupTable(pe::fn::kReleaseSurface, &sub_82133C60);
    // The count goes up before it is stored, so the first object destroyed is marked 1 and the
    // call answers 0xD0000001.
    fakes.Bind(kDestroyFake, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t object = static_cast<uint32_t>(ctx.r3);
        const uint32_t n = guest::load_be<uint32_t>(base, kDestroyCount) + 1;
        guest::store_be<uint32_t>(base, kDestroyCount, n);
        guest::store_be<uint32_t>(base, object + kDestroyedMark, n);
        ctx.r3 = 0xD0000000u | n;  // what a destructor answers: not the object
    });
}

uint32_t FormsImage::PlaceEffect(uint32_t slot, const EffectWords& words, uint32_t at) {
    const uint32_t object = at != 0 ? at : EffectAt(slot);
    // Each word depends on its own address, so a word moved within an effect or between effects
    // shows as a difference.
    for (uint32_t offset = 0; offset < 64; offset += 4) image.Write<uint32_t>(object + offset, 0xE0000000u ^ (object + offset));
    image.Write<uint32_t>(object + pe::effect::kTable, kClassTable);
    image.Write<uint32_t>(object + pe::effect::kFlags, words.flags);
    image.Write<uint32_t>(object + pe::effect::kNoHistory, words.no_history);
    image.Write<uint32_t>(object + pe::effect::kUpdated, words.updated);
    image.Write<uint32_t>(pe::table::Slot(slot), object);
    return object;
}

PPCContext CallContext(uint32_t r3, bool flush) {
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = 0xA5A5000100000000ull | r3;
    ctx.r4 = 0x5A5A00FF00000000ull | 0x1234u;
    ctx.lr = kCallerReturn;
    if (flush) ctx.fp_control |= guest::kFlushBits;
    return ctx;
}

// Masks the 64 KB below the stack's top as far as r1, leaving out the kept words. With kept {8}
// the ranges are bottom to r1 - 8 and r1 - 4 to r1.
ScratchMask FramesBelow(uint32_t r1, std::vector<uint32_t> kept) {
    std::vector<uint32_t> words;
    for (uint32_t offset : kept) words.push_back(r1 - offset);
    // The loop below walks upwards, while rising offsets give falling addresses.
    std::sort(words.begin(), words.end());
    ScratchMask mask;
    uint32_t from = test_support::kStackTop - 0x10000u;
    for (uint32_t word : words) {
        if (word > from) mask.ranges.push_back({from, word - from});
        // The maximum keeps a duplicate or a word below the bottom from moving the start
        // backwards.
        from = std::max(from, word + 4);
    }
    if (r1 > from) mask.ranges.push_back({from, r1 - from});
    return mask;
}

std::vector<std::string> Differences(const test_support::DifferentialOutcome& outcome, const PPCContext& entry) {
    std::vector<std::string> out = outcome.differences;
    // Only the native's flush bits are checked here, against those at entry.
    if ((outcome.native.fp_control & guest::kFlushBits) != (entry.fp_control & guest::kFlushBits))
        out.push_back(fmt::format("the native changed the flush bits: 0x{:X}", outcome.native.fp_control));
    return out;
}

std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }

}  // namespace post_effects_forms
