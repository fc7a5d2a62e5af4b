// Translated functions: the tests with which XACT's set-ups, the fader's
// step and a sound's track and RPC functions find that there is nothing to
// do (records/xact.h). XACTGlobalSettings::SetUpDspPreset (sub_825C27C0) and
// SetUpRpcs (sub_825C2910), XACTFader::Step (sub_825CC1D0),
// XACTSound::SetTrackParameter (sub_825CA980), XACTComplexSound::
// GetTrackRecord (sub_825CC9C8) and XACTSound::SetUpRpcs (sub_825CB470).
// Where there is work, each goes on into XACT's own code at its address in
// ::xact::work, which is not translated: an unresolved call there fails
// loudly unless a test binds it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/xact.h"

using namespace ppc_ops;

namespace {

namespace xs = ::xact::settings;
namespace xd = ::xact::file;
namespace xo = ::xact::sound;
namespace xf = ::xact::frames;
namespace sites = ::xact::sites;
namespace work = ::xact::work;

}  // namespace

// sub_825C27C0 XACTGlobalSettings::SetUpDspPreset(r3 this) -> r3 0 when the
// file's DSP presets and the object at +8 agree (presets with their object,
// or neither); otherwise XACT's set-up builds or drops the object.
PPC_FUNC_IMPL(__imp__sub_825C27C0) {
    guest_frames::Open(ctx, base, xf::kDspPreset, xf::kDspPresetSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    guest_frames::CallSlot(ctx, base, xs::kSlotBuffer / 4, sites::kDspPresetBuffer);  // GetBuffer
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r3) + xd::kDspPresetCount);                // lhz r11,19(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + xs::kDspPreset);                    // lwz r10,8(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    const bool presets = U32(ctx.r11) != 0;                                   // cmplwi r11,0
    const bool object = U32(ctx.r10) != 0;                                    // cmplwi cr6,r10,0
    if (presets != object) {                                                  // beq; beq cr6; bne cr6
        PPC_CALL_UNBUILT(sites::kDspPresetBranch, work::kDspPreset);          // b the set-up
    } else {
        ctx.r3 = 0;                                                           // li r3,0
    }
    guest_frames::Close(ctx, base, xf::kDspPreset, xf::kDspPresetSaved);
}

// sub_825C2910 XACTGlobalSettings::SetUpRpcs(r3 this) -> r3 0 when no RPC
// record needs a run-time object (+100 is 0); otherwise XACT's set-up builds
// them. The test is a leaf.
PPC_FUNC_IMPL(__imp__sub_825C2910) {
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r3) + xs::kRpcObjects);                    // lhz r11,100(r3)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi r11,0; bne
        PPC_CALL_UNBUILT(sites::kSettingsRpcsBranch, work::kSettingsRpcs);
        return;
    }
    ctx.r3 = 0;                                                               // li r3,0
}

// sub_825CC1D0 XACTFader::Step(r3 this) -> r3 0 when idle (any state but 1
// and 2); a fade under way is stepped by XACT's own code.
PPC_FUNC_IMPL(__imp__sub_825CC1D0) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ::xact::fader::kState);              // lwz r11,16(r3)
    ctx.r10 = U32(ctx.r11) - 1;                                               // addi r10,r11,-1
    if (U32(ctx.r10) <= 1) {                                                  // cmplwi r10,1; ble
        PPC_CALL_UNBUILT(sites::kFaderStepBranch, work::kFaderStep);
        return;
    }
    ctx.r3 = 0;                                                               // li r3,0
}

// sub_825CA980 XACTSound::SetTrackParameter(r3 sound, ...): nothing when
// the track list is empty (its next link is the anchor at +36); r3 keeps the
// sound. With tracks, XACT's own code sets the parameter on each.
PPC_FUNC_IMPL(__imp__sub_825CA980) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xo::kTracksNext);                    // lwz r11,40(r3)
    ctx.r10 = U32(ctx.r3) + xo::kTracks;                                      // addi r10,r3,36
    if (U32(ctx.r11) != U32(ctx.r10)) {                                       // cmplw r11,r10; bne
        PPC_CALL_UNBUILT(sites::kTrackParameterBranch, work::kTrackParameter);
    }
}

// sub_825CC9C8 XACTComplexSound::GetTrackRecord(r3 sound, r4 track) -> r3
// the record + 10 + 5 x (the track's low 16 bits) when the record has no
// optional sections (byte +0 AND 0x1E is 0); with them, XACT's own code
// finds the tracks.
PPC_FUNC_IMPL(__imp__sub_825CC9C8) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xo::kRecord);                        // lwz r11,28(r3)
    ctx.r10 = PPC_LOAD_U8(U32(ctx.r11) + xo::kRecordFlags);                   // lbz r10,0(r11)
    ctx.r10 = U32(ctx.r10) & xo::kOptionalSections;                           // andi. r10,r10,30
    if (U32(ctx.r10) != 0) {                                                  // bne
        PPC_CALL_UNBUILT(sites::kTrackRecordBranch, work::kTrackRecord);
        return;
    }
    ctx.r10 = Rlwinm(ctx.r4, 0, 16, 31);                                      // clrlwi r10,r4,16
    ctx.r10 = Mulli(ctx.r10, xo::kTrackSize);                                 // mulli r10,r10,5
    ctx.r11 = U32(ctx.r11) + xo::kRecordTracks;                               // addi r11,r11,10
    ctx.r3 = U32(ctx.r11 + ctx.r10);                                          // add r3,r11,r10
}

// sub_825CB470 XACTSound::SetUpRpcs(r3 sound) -> r3 0 when the sound's
// record has no RPCs (bit 1 of byte +0 clear); otherwise XACT's own code
// sets them up.
PPC_FUNC_IMPL(__imp__sub_825CB470) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + xo::kRecord);                        // lwz r11,28(r3)
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r11) + xo::kRecordFlags);                   // lbz r11,0(r11)
    ctx.r11 = Rlwinm(ctx.r11, 0, 30, 30);                                     // rlwinm. r11,r11,0,30,30
    if (U32(ctx.r11) != 0) {                                                  // bne
        PPC_CALL_UNBUILT(sites::kSoundRpcsBranch, work::kSoundRpcs);
        return;
    }
    ctx.r3 = 0;                                                               // li r3,0
}
