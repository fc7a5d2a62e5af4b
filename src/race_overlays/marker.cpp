/*
 * Keeps a marker's state in guest memory, from construction and reset through being set and
 * ageing. MarkerSet turns the marker active and MarkerReset alone turns it off again; MarkerUpdate
 * only counts its age. The settings address that MarkerSet reads is not written by any function
 * here, so it must be in the record before the first set. Only MarkerSet does floating-point
 * arithmetic, which is why its adapter clears the flush mode first.
 */
#include "race_overlays/marker.h"

#include <bit>

#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "race_overlays/guest_words.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/views.h"
#include "records/trail_marker.h"

namespace race_overlays {
namespace {

namespace tmr = ::trail_marker;
namespace mk = ::trail_marker::marker;
namespace ms = ::trail_marker::marker_settings;

namespace size = ::trail_marker::marker_size;

double LoadF(const uint8_t* base, uint32_t at) { return ppc_ops::SingleBitsToDouble(Word(base, at)); }

}  // namespace

void MarkerConstruct(uint8_t* base, uint32_t marker) {
    OverlayConstruct(base, marker);
    SetWord(base, marker + mk::kTable, mk::kClassTable);
    const uint32_t one = Word(base, tmr::kOneWord);
    for (const uint32_t v : mk::kVectors) SetWord(base, marker + v + tmr::kW, one);
    guest::LogRunning(once::kMarkerConstruct);
}

// Clearing the active word is what makes the next MarkerSet load alpha, age and colour from
// scratch.
void MarkerReset(uint8_t* base, uint32_t marker) {
    const uint32_t zero = Word(base, tmr::kZeroWord);
    const uint32_t one = Word(base, tmr::kOneWord);
    for (const uint32_t v : mk::kVectors) SetOriginWords(base, marker + v, zero, one);
    SetWord(base, marker + mk::kRed, 0);
    SetWord(base, marker + mk::kGreen, 0);
    SetWord(base, marker + mk::kBlue, 0);
    SetWord(base, marker + mk::kAlpha, mk::kResetAlpha);
    SetWord(base, marker + mk::kActive, 0);
    SetWord(base, marker + mk::kSize, zero);
    SetWord(base, marker + mk::kAlphaFloat, zero);
    SetWord(base, marker + mk::kAge, 0);
    SetWord(base, marker + mk::kTextureIndex, 0);
    SetWord(base, marker + mk::kMode, mk::kWorldMode);
    guest::LogRunning(once::kMarkerReset);
}

void MarkerUpdate(uint8_t* base, uint32_t marker) {
    if (Word(base, marker + mk::kActive) != 0) {
        const uint32_t age = Word(base, marker + mk::kAge) + 1;
        // The sum is formed unsigned, so overflow wraps instead of being undefined: 0x7FFFFFFF + 1
        // is 0x80000000, negative when read as signed, and the age restarts at 0.
        SetWord(base, marker + mk::kAge, static_cast<int32_t>(age) < 0 ? 0u : age);
    }
    guest::LogRunning(once::kMarkerUpdate);
}

// Position, word, mode, size and texture index are renewed on every call. Alpha, age and colour
// are loaded only while the marker is inactive, so repeated sets move a live marker without
// restarting its age.
void MarkerSet(uint8_t* base, uint32_t marker, uint32_t position, double size_input, uint32_t word, uint32_t index) {
    CopyFourWords(base, marker + mk::kPosition, position);
    SetWord(base, marker + mk::kWord, word);
    const uint32_t settings = Word(base, marker + mk::kSettings);
    const double zero = LoadF(base, tmr::kZeroWord);
    // A negative zero also compares equal and takes the settings' size.
    if (zero == size_input) {
        SetWord(base, marker + mk::kMode, mk::kWorldMode);
        SetWord(base, marker + mk::kSize, Word(base, settings + ms::kSize));
    } else {
        SetWord(base, marker + mk::kMode, mk::kScreenMode);
        const double one = LoadF(base, tmr::kOneWord);
        const double scaled = ppc_ops::Fmsubs(size_input, LoadF(base, size::kScale), one);
        const double largest = LoadF(base, size::kLargest);
        const double smallest = LoadF(base, size::kSmallest);
        // The size falls as the input grows. With a scale of 0.5, a largest of 8 and a smallest of
        // 2, for example, an input of 1 gives scaled = -0.5 and a size of 0.5 * 8 + 2 = 6.
        double size = ppc_ops::Fmadds(ppc_ops::Fneg(scaled), largest, smallest);
        // A size below the smallest becomes zero, not the smallest. With the same numbers an input
        // of 4 gives -8 + 2 = -6 and so 0, while 0.4 gives 8.4 and is cut to 8. A NaN fails both
        // comparisons and is stored as it is.
        if (smallest > size) size = zero;
        if (size > largest) size = largest;
        SetWord(base, marker + mk::kSize, ppc_ops::DoubleToSingleBits(size));
    }
    // The comparison is unsigned, so an index that was negative in the guest also falls back to 0.
    SetWord(base, marker + mk::kTextureIndex, index < mk::kTextureCount ? index : 0u);
    if (Word(base, marker + mk::kActive) == 0) {
        SetWord(base, marker + mk::kActive, 1);
        const double alpha = LoadF(base, settings + ms::kAlpha);
        SetWord(base, marker + mk::kAlphaFloat, ppc_ops::DoubleToSingleBits(alpha));
        SetWord(base, marker + mk::kAge, Word(base, settings + ms::kAge));
        SetWord(base, marker + mk::kRed, mk::kShownColour);
        SetWord(base, marker + mk::kGreen, mk::kShownColour);
        SetWord(base, marker + mk::kBlue, mk::kShownColour);
        // The colour's fourth channel is the alpha cut toward zero, so 127.9 is stored as 127; the
        // float itself is kept in its own word.
        SetWord(base, marker + mk::kAlpha, static_cast<uint32_t>(std::bit_cast<uint64_t>(ppc_ops::Fctiwz(alpha))));
    }
    guest::LogRunning(once::kMarkerSet);
}

void MarkerSetTextures(uint8_t* base, uint32_t marker, uint32_t first) {
    for (uint32_t k = 0; k < mk::kTextureCount; ++k) SetWord(base, marker + mk::Texture(k), first + 4 * k);
    guest::LogRunning(once::kMarkerSetTextures);
}

// Writes the reference vector only, so the marker's own position stays as MarkerSet left it.
void MarkerSetCameraPosition(uint8_t* base, uint32_t marker, uint32_t position) {
    CopyFourWords(base, marker + mk::kReference, position);
    guest::LogRunning(once::kMarkerSetCameraPosition);
}

namespace {

// Marker::Set's registers: r3 the marker, r4 the position, f1 the size
// input, r6 the word, r7 the index (r5 is not read); r3 1 on return.
void AdaptMarkerSet(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    MarkerSet(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), ctx.f1,
              static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7));
    // Set after the call because r3 carries the marker's address on entry; the answer is 1
    // whichever mode was chosen.
    ctx.r3 = 1;
}

}  // namespace

}  // namespace race_overlays

QEL_OVERRIDE(sub_8212CCE0, native_race_overlays, (&race_overlays::AdaptMarkerSet))
