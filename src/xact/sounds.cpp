// XACT's sound accessors natively: the same words and f1 as the translated
// functions of qel_recomp.1405.cpp.
#include "xact/sounds.h"

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "xact/categories.h"
#include "xact/guest_words.h"

namespace xact {

// Answers questions about an XACT sound from its guest words and stores nothing in guest memory. A
// volume starts from the word at kOneWord, is multiplied by the category volumes from the sound's
// category up through its parents, and then by the sound's own factors. The track and RPC
// functions test a link or a flag and decline when it rules out the short answer. The log lines
// come after the tests that decline, so a declined call logs nothing.
SoundVolume SoundGetVolume(uint8_t* base, uint32_t snd) {
    using ppc_ops::Lfs;
    const uint32_t c = guest::load_be<uint16_t>(base, Word(base, snd + sound::kRecord) + sound::kRecordCategory);
    const uint32_t engine = Word(base, snd + sound::kEngine);
    const uint32_t s = Word(base, engine + kEngineSettings);
    // The code below reads the settings' arrays itself and calls the native parent lookup, which
    // stands for the class's own methods only while these three slots hold the known functions. An
    // engine without settings skips the test and keeps the starting volume.
    if (s != 0 && !(SlotHolds(base, s, settings::kSlotParentCategory, fn::kSettingsGetParentCategory) &&
                    SlotHolds(base, s, settings::kSlotCategoryRecord, fn::kSettingsGetCategoryRecord) &&
                    SlotHolds(base, s, settings::kSlotBuffer, fn::kSettingsGetBuffer))) {
        return {0.0, 0, false};
    }
    QEL_LOG_ONCE("sub_825C04D8 XACTEngine::GetCategoryVolume");
    double v = Lfs(base, kOneWord);
    uint32_t r3 = engine;
    // qel-fix: the category 0xFFFF has no entry in the per-category arrays;
    // it is tested before they are read, as no category.
    if (s != 0 && c != category::kNone) {
        // A nonzero word in the first array silences the category outright. The second array
        // counts only while the word at kWord116 is set, and then a zero entry silences.
        const bool silenced = Word(base, Word(base, s + settings::kArray112) + 4 * c) != 0 ||
                              (Word(base, s + settings::kWord116) != 0 &&
                               Word(base, Word(base, s + settings::kArray108) + 4 * c) == 0);
        if (silenced) {
            v = Lfs(base, kZeroWord);
        } else {
            for (uint32_t k = c; k != category::kNone;) {
                // Rounded to single after every factor; one rounding at the end could change the
                // last bits.
                v = ppc_ops::Frsp(ppc_ops::Fmul(Lfs(base, Word(base, s + settings::kVolumes) + 4 * k), v));
                r3 = *SettingsGetParentCategory(base, s, k);
                // The low half is the next category; the full word stays in r3 for the caller.
                k = r3 & 0xFFFFu;
            }
        }
    }
    QEL_LOG_ONCE("sub_825CB5E8 XACTSound::GetVolume");
    const double x = Lfs(base, Word(base, snd + sound::kFactorHolder) + sound::kHeldFactor);
    const double t = ppc_ops::Fmuls(Lfs(base, snd + sound::kFactorY), x);
    const double u = ppc_ops::Frsp(ppc_ops::Fmul(v, t));
    const double w = ppc_ops::Fmuls(Lfs(base, snd + sound::kFactorZ), u);
    return {ppc_ops::Fmuls(Lfs(base, snd + sound::kFactorA), w), r3, true};
}

double SoundGetPitch(uint8_t* base, uint32_t snd) {
    const double pitch = ppc_ops::Fadds(ppc_ops::Lfs(base, snd + sound::kPitchA), ppc_ops::Lfs(base, snd + sound::kPitchB));
    QEL_LOG_ONCE("sub_825CAC48 XACTSound::GetPitch");
    return pitch;
}

bool SoundSetTrackParameter(uint8_t* base, uint32_t snd) {
    // The list is circular, so a next link that points back at its own head means it is empty.
    if (Word(base, snd + sound::kTracksNext) != snd + sound::kTracks) return false;
    QEL_LOG_ONCE("sub_825CA980 XACTSound::SetTrackParameter");
    return true;
}

std::optional<uint32_t> SoundGetTrackRecord(uint8_t* base, uint32_t snd, uint32_t track) {
    const uint32_t record = Word(base, snd + sound::kRecord);
    if ((base[record + sound::kRecordFlags] & sound::kOptionalSections) != 0) return std::nullopt;
    QEL_LOG_ONCE("sub_825CC9C8 XACTComplexSound::GetTrackRecord");
    // The fixed start of the tracks holds only without the optional sections tested above. The
    // index is cut to 16 bits: 0x10002 gives track 2.
    return record + sound::kRecordTracks + sound::kTrackSize * (track & 0xFFFFu);
}

std::optional<uint32_t> SoundSetUpRpcs(uint8_t* base, uint32_t snd) {
    if ((base[Word(base, snd + sound::kRecord) + sound::kRecordFlags] & sound::kHasRpcs) != 0) return std::nullopt;
    QEL_LOG_ONCE("sub_825CB470 XACTSound::SetUpRpcs");
    return 0u;
}

}  // namespace xact
