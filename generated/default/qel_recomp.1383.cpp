// Translated functions: the sound object's start-up, the menu and HUD sound
// player and the shutdown. Sounds::Init publishes the audio manager at
// 0x826C5C80, copies the volume word into the four volume words, clears the
// cars' engine set words, takes the 512-byte and the 3 MB physical blocks,
// loads the menu sounds' bank pair into bank slot 0 and starts the 3D audio;
// Sounds::PlayUi plays a cue of bank slot 0; Sounds::Shutdown gives slot 0
// back, clears the object and frees the blocks.
//
// Return addresses the title's layout does not fix are chosen inside each
// function.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "base/report_limit.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/sounds.h"

namespace so = sounds;
namespace fn = sounds::fn;
namespace frames = sounds::frames;

using namespace ppc_ops;

namespace {

static_assert(Built(so::kSoundObject) == so::kSoundObject && Built(so::kMusicVolume) == so::kMusicVolume);

std::atomic<uint32_t> g_no_object_plays{0};

// qel-fix: the title reads the sound object without testing it, so a call
// before Init or after Shutdown goes through guest page 0; such a call is
// dropped with a rate-limited error line. True when there is an object.
bool HaveSoundObject(uint8_t* base, uint32_t object, const char* what) {
    if (object != 0) return true;
    if (base::AdmitReport(g_no_object_plays, [] {
            base::Log(base::LogLevel::kError, "Sounds: further calls without a sound object are not logged");
        })) {
        base::Log(base::LogLevel::kError, "{}: there is no sound object; nothing is done", what);
    }
    return false;
}

// r3 := a physical block of `size` bytes aligned to `alignment`, anywhere.
void AllocBlock(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t alignment, uint32_t site) {
    ctx.r7 = so::kProtection;                                                 // li r7,4
    ctx.r6 = alignment;                                                       // li r6,alignment
    ctx.r5 = so::kHighestAddress;                                             // li r5,-1
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r3 = size;                                                            // li r3,size
    Call(ctx, base, &sub_8258E098, site);                                     // bl EngineMemory::AllocPhysical
}

}  // namespace

// sub_82110258 Sounds::Init(r3 the sound object): the four volume words and
// the object stored, the two bytes cleared, the 14 car words cleared, the
// 512-byte and the 3 MB blocks taken, the menu bank pair loaded into bank
// slot 0, the 3D audio started. No result is tested.
PPC_FUNC_IMPL(__imp__sub_82110258) {
    guest_frames::Open(ctx, base, frames::kInit, frames::kInitSaved);
    ctx.r11 = PPC_LOAD_U32(so::data::kOne);                                   // lis r11,-32256; lwz r11,2608(r11)
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(so::kMusicVolume, U32(ctx.r11));                            // stw r11,31724(r9)
    PPC_STORE_U32(so::kSoundObject, U32(ctx.r3));                             // stw r3,23680(r8)
    PPC_STORE_U32(so::kMusicVolumeSaved, U32(ctx.r11));                       // stw r11,31796(r9)
    PPC_STORE_U8(so::kByteA, static_cast<uint8_t>(ctx.r10));                  // stb r10,23684(r8)
    PPC_STORE_U32(so::kCarsGain, U32(ctx.r11));                               // stw r11,31800(r9)
    PPC_STORE_U32(so::kCategoryLevel, U32(ctx.r11));                          // stw r11,31804(r9)
    PPC_STORE_U8(so::kByteB, static_cast<uint8_t>(ctx.r10));                  // stb r10,23685(r8)
    for (uint32_t i = 0; i < so::kCarWords; ++i) {
        PPC_STORE_U32(so::kEngineSetColumns + 4 * i, U32(ctx.r10));           // stw r10,23652+4i(r8)
    }
    for (uint32_t i = 0; i < so::kCarWords; ++i) {
        PPC_STORE_U32(so::kEngineSetRows + 4 * i, U32(ctx.r10));              // stw r10,23624+4i(r8)
    }

    AllocBlock(ctx, base, so::kSoundBlockBytes, 0, fn::kInit + 0x7C);
    PPC_STORE_U32(so::kSoundBlock, U32(ctx.r3));                              // stw r3,23692(r11)
    AllocBlock(ctx, base, so::kWaveBlockBytes, so::kWaveBlockAlignment, fn::kInit + 0x9C);
    PPC_STORE_U32(so::kWaveBlock, U32(ctx.r3));                               // stw r3,23688(r11)

    const uint32_t slot = U32(ctx.r1) + frames::kArgs, flag = slot + 4;
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(slot, U32(ctx.r11));                                        // stw r11,80(r1)
    PPC_STORE_U8(flag, static_cast<uint8_t>(ctx.r11));                        // stb r11,84(r1)
    ctx.r5 = flag;                                                            // addi r5,r1,84
    ctx.r4 = Join(Lis(so::data::kMenuBankName), Low(so::data::kMenuBankName));  // lis; addi r4,r11,-32516
    ctx.r3 = slot;                                                            // addi r3,r1,80
    Call(ctx, base, &sub_821063B0, fn::kInit + 0xC0);                         // bl Sounds::PlayByName

    ctx.r4 = Join(Lis(so::k3DInstance), Low(so::k3DInstance));                // lis; addi r4,r11,23696
    ctx.f1 = Lfs(base, so::data::kSpeedOfSound);                              // lis r11,-32256; lfs f1,-32520(r11)
    ctx.r3 = so::kSpeakerMask;                                                // li r3,63
    ctx.lr = fn::kInit + 0xD8;
    PPC_CALL_UNBUILT(fn::kInit + 0xD4, fn::k3DAudioInitialize);               // bl X3DAudioInitialize
    guest_frames::Close(ctx, base, frames::kInit, frames::kInitSaved);
}

// sub_821103F0 Sounds::PlayUi(r3 cue id): slot 10 of the sound object with
// the addresses of three stack words: bank slot 0, the id and the volume
// (the word at 0x82000A30). The answer is not read.
PPC_FUNC_IMPL(__imp__sub_821103F0) {
    guest_frames::Open(ctx, base, frames::kPlayUi, frames::kPlayUiSaved);
    const uint32_t slot = U32(ctx.r1) + frames::kArgs, id = slot + 4, volume = slot + 8;
    ctx.r11 = PPC_LOAD_U32(so::data::kOne);                                   // lis r11,-32256; lwz r11,2608(r11)
    PPC_STORE_U32(volume, U32(ctx.r11));                                      // stw r11,88(r1)
    PPC_STORE_U32(id, U32(ctx.r3));                                           // stw r3,84(r1)
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(slot, U32(ctx.r10));                                        // stw r10,80(r1)
    ctx.r3 = PPC_LOAD_U32(so::kSoundObject);                                  // lis r11,-32148; lwz r3,23680(r11)
    if (HaveSoundObject(base, U32(ctx.r3), "Sounds::PlayUi")) {
        ctx.r6 = volume;                                                      // addi r6,r1,88
        ctx.r5 = id;                                                          // addi r5,r1,84
        ctx.r4 = slot;                                                        // addi r4,r1,80
        guest_frames::CallSlot(ctx, base, so::kSlotPlaySound, fn::kPlayUi + 0x3C);  // the object's slot 10
    }
    guest_frames::Close(ctx, base, frames::kPlayUi, frames::kPlayUiSaved);
}

// sub_82110388 Sounds::Shutdown(): bank slot 0 released through slot 5 of
// the sound object, the object cleared, the two physical blocks freed.
PPC_FUNC_IMPL(__imp__sub_82110388) {
    guest_frames::Open(ctx, base, frames::kShutdown, frames::kShutdownSaved);
    const uint32_t slot = U32(ctx.r1) + frames::kArgs;
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(slot, U32(ctx.r11));                                        // stw r11,80(r1)
    ctx.r3 = PPC_LOAD_U32(so::kSoundObject);                                  // lis r11,-32148; lwz r3,23680(r11)
    // With no object the blocks were given back by an earlier Shutdown (or
    // never taken): nothing is done at all, so nothing is freed twice.
    if (!HaveSoundObject(base, U32(ctx.r3), "Sounds::Shutdown")) {
        guest_frames::Close(ctx, base, frames::kShutdown, frames::kShutdownSaved);
        return;
    }
    ctx.r4 = slot;                                                            // addi r4,r1,80
    guest_frames::CallSlot(ctx, base, so::kSlotReleaseBank, fn::kShutdown + 0x28);  // the object's slot 5
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(so::kSoundObject, U32(ctx.r10));                            // stw r10,23680(r11)
    ctx.r3 = PPC_LOAD_U32(so::kWaveBlock);                                    // lwz r3,23688(r11)
    Call(ctx, base, &sub_8258E410, fn::kShutdown + 0x3C);                     // bl EngineMemory::Free
    ctx.r3 = PPC_LOAD_U32(so::kSoundBlock);                                   // lwz r3,23692(r11)
    Call(ctx, base, &sub_8258E410, fn::kShutdown + 0x48);                     // bl EngineMemory::Free
    guest_frames::Close(ctx, base, frames::kShutdown, frames::kShutdownSaved);
}
