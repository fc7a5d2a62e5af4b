// Translated functions: the sound bank pair. BankPair::BankPair fills the
// 112-byte record and starts the load: two holders, then the wave bank and
// the sound bank asked for from the archive, into buffers of the pair's own
// (a physical block and an operator-new block, each raised to a multiple of
// 2,048 bytes) or, in slot 2, into the two fixed blocks Sounds::Init keeps.
// The four completions, on the archive's streaming thread, create the bank
// through the engine wrapper the owner gives (its slot 3) and publish the
// ready byte with release order; IsLoading and IsLoaded read the bytes with
// acquire order. IsReleasable asks the sound bank whether it is in use; the
// destructor destroys both banks, frees the pair's buffers (never slot 2's),
// deletes the holders and releases the name.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/bank_pairs.h).
#include <algorithm>
#include <cstdint>

#include "base/log.h"
#include "game_data/orphan_range.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/bank_pairs.h"

namespace bp = bank_pairs;
namespace pr = bank_pairs::pair;
namespace ho = bank_pairs::holder;
namespace frames = bank_pairs::frames;
namespace sites = bank_pairs::sites;
namespace spans = bank_pairs::spans;

using namespace ppc_ops;

namespace {

using call_sites::Inside;
static_assert(Inside(sites::kGetCueIndexHolder, spans::kGetCueIndex));
static_assert(Inside(sites::kIsReleasableState, spans::kIsReleasable));
static_assert(Inside(sites::kOnWaveEngine, spans::kOnWave) && Inside(sites::kOnWaveCreate, spans::kOnWave));
static_assert(Inside(sites::kOnSoundEngine, spans::kOnSound) && Inside(sites::kOnSoundCreate, spans::kOnSound));
static_assert(Inside(sites::kOnFixedWaveEngine, spans::kOnFixedWave) &&
              Inside(sites::kOnFixedWaveCreate, spans::kOnFixedWave));
static_assert(Inside(sites::kOnFixedSoundEngine, spans::kOnFixedSound) &&
              Inside(sites::kOnFixedSoundCreate, spans::kOnFixedSound));
static_assert(Inside(sites::kStartLoadSoundRead, spans::kStartLoad) && Inside(sites::kStartLoadWaveNew, spans::kStartLoad));
static_assert(Inside(sites::kDestroyName, spans::kDestroy) && Inside(sites::kDestroyWaveBank, spans::kDestroy));
static_assert(Inside(sites::kDestroyWithdraw, spans::kDestroy) && Inside(sites::kDestroyWithdrawnSound, spans::kDestroy));
static_assert(Inside(sites::kConstructLoad, spans::kConstruct) && Inside(sites::kConstructName, spans::kConstruct));
static_assert(Inside(sites::kBankPairDeleteFree, spans::kBankPairDelete));
static_assert(Built(bp::kFixedWaveBlockWord) == bp::kFixedWaveBlockWord);
static_assert(Built(bp::fn::kOnFixedSoundBankLoaded) == bp::fn::kOnFixedSoundBankLoaded);

// One completion (r6 the pair): r31 := the pair, the engine wrapper from
// the owner's slot 3 (lwz r3,36(r31); lwz r11,0(r3); lwz r11,12(r11);
// mtctr; bctrl), the bank made from the holder (r4), the data word (r5, a
// completion of the pair's own buffers) and the size (r6, or r5 for a fixed
// block, whose data the holder holds already), then the ready byte 1 with
// release order (li r11,1; stb r11,108(r31)).
struct Completion {
    uint32_t holder, data, size, ready, create, engine_site, create_site;
};

void MakeBank(PPCContext& ctx, uint8_t* base, const Completion& c) {
    guest_frames::Open(ctx, base, frames::kOnBank, frames::kOnBankSaved);
    ctx.r31 = U32(ctx.r6);                                                    // mr r31,r6
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + pr::kOwner);                         // lwz r3,36(r31)
    guest_frames::CallSlot(ctx, base, bp::fn::kGetEngineSlot, c.engine_site);
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + c.holder);                           // lwz r4,72(r31)
    if (c.data != 0) {
        ctx.r6 = PPC_LOAD_U32(U32(ctx.r31) + c.size);                         // lwz r6,92(r31)
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + c.data);                         // lwz r5,100(r31)
    } else {
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + c.size);                         // lwz r5,92(r31)
    }
    ctx.lr = c.create_site;
    PPC_CALL_UNBUILT(c.create_site - 4, c.create);                            // bl AudioEngine::Create...Bank
    ctx.r11 = 1;                                                              // li r11,1
    guest_publish::PublishByte(base, U32(ctx.r31) + c.ready, 1);              // stb r11,108(r31)
    guest_frames::Close(ctx, base, frames::kOnBank, frames::kOnBankSaved);
}

// The size word at `size_field` raised to a multiple of 2,048 into r3:
// addi r3,r3,2047; rlwinm r3,r3,0,0,20.
void RoundedSize(PPCContext& ctx, uint8_t* base, uint32_t size_field) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + size_field);                        // lwz r11,92(r31)
    ctx.r3 = U32(ctx.r11 + (pr::kRound - 1)) & ~(pr::kRound - 1);
}

// Archive::ResourceById(id at `id_field`, buffer r4, callback, the pair, 0, 0).
void Request(PPCContext& ctx, uint8_t* base, uint32_t id_field, uint32_t callback, uint32_t return_address) {
    ctx.r8 = 0;                                                               // li r8,0
    ctx.r7 = 0;                                                               // li r7,0
    ctx.r6 = U32(ctx.r31);                                                    // mr r6,r31
    ctx.r11 = Lis(callback);                                                  // lis r11,-32238
    ctx.r5 = Join(ctx.r11, Low(callback));                                    // addi r5,r11,...
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + id_field);                           // lwz r3,84(r31)
    Call(ctx, base, &sub_8209DE48, return_address);                           // bl Archive::ResourceById
}

// The resource's size at `id_field` into `size_field`: lwz r3,84(r31); bl
// Archive::ResourceSize; stw r3,92(r31).
void StoreSize(PPCContext& ctx, uint8_t* base, uint32_t id_field, uint32_t size_field, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + id_field);
    Call(ctx, base, &sub_820A0678, return_address);
    PPC_STORE_U32(U32(ctx.r31) + size_field, U32(ctx.r3));
}

// Both ready bytes 1: the pair has loaded, with no bank.
void LoadedEmpty(PPCContext& ctx, uint8_t* base) {
    guest_publish::PublishByte(base, U32(ctx.r31) + pr::kWaveReady, 1);
    guest_publish::PublishByte(base, U32(ctx.r31) + pr::kSoundReady, 1);
}

// One bank's holder destroyed through the bank's destroy slot and its data
// freed: lwz r3,8(holder); cmplwi; beq; lwz r11,0(r3); lwz r11,slot(r11);
// bctrl; stw 0,8(holder); then, unless fixed, lwz r3,0(holder); cmplwi;
// beq; bl free; stw 0,0(holder).
void DestroyHolderBank(PPCContext& ctx, uint8_t* base, uint32_t holder_field, uint32_t destroy_slot,
                       uint32_t destroy_site, PPCFunc* free_data, uint32_t free_site) {
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + holder_field);                      // lwz r30,72(r31)
    // qel-fix: a holder whose allocation failed is 0; the title read its
    // bank word from guest page 0.
    if (U32(ctx.r30) == 0) return;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r30) + ho::kBank);                          // lwz r3,8(r30)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        guest_frames::CallSlot(ctx, base, destroy_slot, destroy_site);
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r30) + ho::kBank, U32(ctx.r11));                // stw r11,8(r30)
    }
    if (free_data == nullptr) return;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r30) + ho::kData);                          // lwz r3,0(r30)
    if (U32(ctx.r3) == 0) return;                                             // cmplwi cr6,r3,0; beq cr6
    Call(ctx, base, free_data, free_site);                                    // bl XPhysicalFree / free
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r30) + ho::kData, U32(ctx.r11));                    // stw r11,0(r30)
}

// Whether the pair asked for a wave bank: slot 2 always, other slots unless
// the no-wave byte is set (and not when the load was refused, which marks
// both banks ready).
bool WaveAsked(uint8_t* base, uint32_t pair) {
    return PPC_LOAD_U32(pair + pr::kSlot) == pr::kFixedSlot || PPC_LOAD_U8(pair + pr::kNoWave) == 0;
}

// qel-fix: DeleteAllBanks deletes pairs that are still loading, and the
// title's completion of a read still out then wrote into the freed pair and
// made a bank from a freed buffer. Before the pair goes, each read still
// queued is withdrawn (Archive::Cancel) and its buffer freed here, as the
// title never freed a buffer whose bank was not made; a read already started
// is orphaned: it runs no completion, and its buffer (never slot 2's fixed
// blocks) goes with it, for the archive to free once the read has landed.
void WithdrawOutstandingReads(PPCContext& ctx, uint8_t* base) {
    namespace orphans = game_data::orphan_reads;
    const uint32_t pair = U32(ctx.r31);
    auto wave_out = [&] {
        return WaveAsked(base, pair) && guest_publish::ReadPublishedByte(base, pair + pr::kWaveReady) == 0;
    };
    auto sound_out = [&] { return guest_publish::ReadPublishedByte(base, pair + pr::kSoundReady) == 0; };
    if (!wave_out() && !sound_out()) return;
    const bool fixed = PPC_LOAD_U32(pair + pr::kSlot) == pr::kFixedSlot;
    const uint32_t wave_data = PPC_LOAD_U32(pair + pr::kWaveData);
    const uint32_t sound_data = PPC_LOAD_U32(pair + pr::kSoundData);
    const auto release_of = [&](uint32_t destination) {
        if (fixed || destination == 0) return orphans::BufferRelease{};
        if (destination == wave_data) return orphans::BufferRelease{true, bp::fn::kXPhysicalFree};
        if (destination == sound_data) return orphans::BufferRelease{true, bp::fn::kFree};
        return orphans::BufferRelease{};
    };
    // The pair's own ready byte tells whether a read is still out.
    const auto pending = [&](uint32_t destination) {
        const uint32_t wave_destination = fixed ? PPC_LOAD_U32(bp::kFixedWaveBlockWord) : wave_data;
        return destination == wave_destination ? wave_out() : sound_out();
    };
    const orphans::Withdrawal taken = orphans::WithdrawReadsOf(ctx, base, pair, release_of, pending, sites::kDestroyWithdraw);
    base::Log(base::LogLevel::kWarning, "BankPair: deleted with {} read(s) withdrawn and {} orphaned (banks {} and {})",
              taken.withdrawn, taken.orphaned, PPC_LOAD_U32(pair + pr::kWaveId), PPC_LOAD_U32(pair + pr::kSoundId));
    const auto handed_over = [&](uint32_t data) {
        return std::find(taken.handed_over.begin(), taken.handed_over.end(), data) != taken.handed_over.end();
    };
    if (fixed) return;
    // Read again: a completion that was running has finished by now.
    if (wave_out() && wave_data != 0 && !handed_over(wave_data)) {
        ctx.r3 = wave_data;
        Call(ctx, base, &sub_822965C8, sites::kDestroyWithdrawnWave);         // XPhysicalFree
    }
    if (wave_out() || handed_over(wave_data)) PPC_STORE_U32(pair + pr::kWaveData, 0);
    if (sound_out() && sound_data != 0 && !handed_over(sound_data)) {
        ctx.r3 = sound_data;
        Call(ctx, base, &sub_825A9B58, sites::kDestroyWithdrawnSound);        // free
    }
    if (sound_out() || handed_over(sound_data)) PPC_STORE_U32(pair + pr::kSoundData, 0);
}

}  // namespace

// sub_82117670 BankPair::IsLoading(r3 pair): 1 when the wave-ready byte or
// the sound-ready byte (acquire loads) is 0, else 0.
PPC_FUNC_IMPL(__imp__sub_82117670) {
    ctx.r11 = guest_publish::ReadPublishedByte(base, U32(ctx.r3) + pr::kWaveReady);   // lbz r11,108(r3)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = 1;                                                           // li r3,1
        return;
    }
    ctx.r10 = guest_publish::ReadPublishedByte(base, U32(ctx.r3) + pr::kSoundReady);  // lbz r10,109(r3)
    ctx.r3 = U32(ctx.r10) == 0 ? 1 : 0;                                       // cntlzw; rlwinm r3,r11,27,31,31
}

// sub_82117698 BankPair::IsLoaded(r3 pair): 1 when both ready bytes
// (acquire loads) are exactly 1, else 0.
PPC_FUNC_IMPL(__imp__sub_82117698) {
    ctx.r11 = guest_publish::ReadPublishedByte(base, U32(ctx.r3) + pr::kWaveReady);   // lbz r11,108(r3)
    ctx.r10 = guest_publish::ReadPublishedByte(base, U32(ctx.r3) + pr::kSoundReady);  // lbz r10,109(r3)
    ctx.r3 = 0;                                                               // li r3,0
    if (U32(ctx.r11) != 1) return;                                            // cmplwi cr6,r11,1; bnelr cr6
    if (U32(ctx.r10) != 1) return;                                            // cmplwi cr6,r10,1; bnelr cr6
    ctx.r3 = 1;                                                               // li r3,1
}

// sub_821176C0 BankPair::GetCueIndex(r3 pair, r4 name text):
// SoundBankHolder::GetCueIndex of the holder at +76 for the name, cut to its
// low 16 bits.
PPC_FUNC_IMPL(__imp__sub_821176C0) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + pr::kSoundHolder);                    // lwz r3,76(r3)
    // qel-fix: a holder whose allocation failed is 0; the title asked it for
    // the cue through guest page 0. No holder has no cue.
    if (U32(ctx.r3) == 0) {
        ctx.r3 = bp::kNoCue;
        return;
    }
    guest_frames::Open(ctx, base, frames::kGetCueIndex, frames::kGetCueIndexSaved);
    ctx.lr = sites::kGetCueIndexHolder;
    PPC_CALL_UNBUILT(sites::kGetCueIndexHolder - 4, bp::fn::kHolderGetCueIndex);  // bl SoundBankHolder::GetCueIndex
    ctx.r3 = U32(ctx.r3) & 0xFFFFu;                                           // clrlwi r3,r3,16
    guest_frames::Close(ctx, base, frames::kGetCueIndex, frames::kGetCueIndexSaved);
}

// sub_821176E8 BankPair::IsReleasable(r3 pair): 1 when the release byte is
// set, the sound holder holds an XACT sound bank, and that bank's state
// (its slot 5 with the address of a stack word) answers a non-negative
// status with bit 0 (in use) clear; else 0.
PPC_FUNC_IMPL(__imp__sub_821176E8) {
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r3) + pr::kReleased);                       // lbz r11,69(r3)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = 0;
        return;
    }
    // qel-fix: a pair is released only once every bank it asked for has
    // called back; the title deleted a pair whose wave bank was still being
    // read into it (the completion then wrote into the freed record).
    ctx.r10 = guest_publish::ReadPublishedByte(base, U32(ctx.r3) + pr::kSoundReady);
    ctx.r9 = guest_publish::ReadPublishedByte(base, U32(ctx.r3) + pr::kWaveReady);
    if (U32(ctx.r10) == 0 || (WaveAsked(base, U32(ctx.r3)) && U32(ctx.r9) == 0)) {
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + pr::kSoundHolder);                   // lwz r11,76(r3)
    // qel-fix: a pair with no sound bank (its holder could not be
    // allocated, slot 2 refused its banks, or the engine made none) has
    // nothing the engine could use: it is released once its reads are back.
    // The title kept it in its slot for ever.
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = 1;
        return;
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + ho::kBank);                          // lwz r3,8(r11)
    if (U32(ctx.r3) == 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ctx.r3 = 1;
        return;
    }
    guest_frames::Open(ctx, base, frames::kIsReleasable, frames::kIsReleasableSaved);
    ctx.r4 = U32(ctx.r1 + frames::kStateWord);                                // addi r4,r1,80
    guest_frames::CallSlot(ctx, base, bp::xact::kSoundBankState, sites::kIsReleasableState);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + frames::kStateWord);                 // lwz r11,80(r1)
    if (S32(ctx.r3) < 0) {                                                    // cmpwi cr6,r3,0; blt cr6
        ctx.r3 = 0;
    } else {
        ctx.r3 = (U32(ctx.r11) & bp::xact::kInUse) == 0 ? 1 : 0;              // clrlwi r11,r11,31; xori r3,r11,1
    }
    guest_frames::Close(ctx, base, frames::kIsReleasable, frames::kIsReleasableSaved);
}

// sub_82117760 BankPair::Release(r3 pair): 1 in the release byte.
PPC_FUNC_IMPL(__imp__sub_82117760) {
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U8(U32(ctx.r3) + pr::kReleased, U32(ctx.r11));                  // stb r11,69(r3)
}

// sub_82117778 BankPair::OnWaveBankLoaded(r6 pair): AudioEngine::CreateWaveBank
// (holder +72, data +100, size +92), then the wave-ready byte 1.
PPC_FUNC_IMPL(__imp__sub_82117778) {
    MakeBank(ctx, base, {pr::kWaveHolder, pr::kWaveData, pr::kWaveSize, pr::kWaveReady, bp::fn::kCreateWaveBank,
                         sites::kOnWaveEngine, sites::kOnWaveCreate});
}

// sub_821177D0 BankPair::OnSoundBankLoaded(r6 pair): AudioEngine::CreateSoundBank
// (holder +76, data +104, size +96), then the sound-ready byte 1.
PPC_FUNC_IMPL(__imp__sub_821177D0) {
    MakeBank(ctx, base, {pr::kSoundHolder, pr::kSoundData, pr::kSoundSize, pr::kSoundReady,
                         bp::fn::kCreateSoundBank, sites::kOnSoundEngine, sites::kOnSoundCreate});
}

// sub_82117828 BankPair::OnFixedWaveBankLoaded(r6 pair):
// AudioEngine::CreateHeldWaveBank (holder +72, size +92), then the
// wave-ready byte 1.
PPC_FUNC_IMPL(__imp__sub_82117828) {
    MakeBank(ctx, base, {pr::kWaveHolder, 0, pr::kWaveSize, pr::kWaveReady, bp::fn::kCreateHeldWaveBank,
                         sites::kOnFixedWaveEngine, sites::kOnFixedWaveCreate});
}

// sub_82117878 BankPair::OnFixedSoundBankLoaded(r6 pair):
// AudioEngine::CreateHeldSoundBank (holder +76, size +96), then the
// sound-ready byte 1.
PPC_FUNC_IMPL(__imp__sub_82117878) {
    MakeBank(ctx, base, {pr::kSoundHolder, 0, pr::kSoundSize, pr::kSoundReady, bp::fn::kCreateHeldSoundBank,
                         sites::kOnFixedSoundEngine, sites::kOnFixedSoundCreate});
}

// sub_821178C8 BankPair::StartLoad(r3 pair): both ready bytes 0; a
// WaveBankHolder (28 bytes) at +72 and a SoundBankHolder (12 bytes) at +76,
// 0 for an allocation that failed; then the two requests. Slot 2: the holders'
// data words the fixed blocks (the words at 0x826C5C88 and 0x826C5C8C), the
// sizes to +92 and +96, each bank read into its block with the fixed
// completions. Other slots: unless +68 is set, the wave bank's size to +92,
// a physical block of it raised to 2,048 at +100 and the read with
// OnWaveBankLoaded; the sound bank's size to +96, an operator-new block of
// it raised to 2,048 at +104 and the read with OnSoundBankLoaded. r31 pair.
PPC_FUNC_IMPL(__imp__sub_821178C8) {
    guest_frames::Open(ctx, base, frames::kStartLoad, frames::kStartLoadSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = 0;                                                              // li r30,0
    guest_publish::PublishByte(base, U32(ctx.r31) + pr::kWaveReady, 0);       // stb r30,108(r31)
    guest_publish::PublishByte(base, U32(ctx.r31) + pr::kSoundReady, 0);      // stb r30,109(r31)
    ctx.r3 = ho::kWaveBytes;                                                  // li r3,28
    Call(ctx, base, &sub_825A6880, sites::kStartLoadWaveNew);  // bl operator new
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ctx.lr = sites::kStartLoadWaveHolder;
        PPC_CALL_UNBUILT(sites::kStartLoadWaveHolder - 4, bp::fn::kWaveHolderConstruct);  // bl WaveBankHolder::WaveBankHolder
    }
    PPC_STORE_U32(U32(ctx.r31) + pr::kWaveHolder, U32(ctx.r3));               // stw r3,72(r31)
    ctx.r3 = ho::kSoundBytes;                                                 // li r3,12
    Call(ctx, base, &sub_825A6880, sites::kStartLoadSoundNew);  // bl operator new
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ctx.lr = sites::kStartLoadSoundHolder;
        PPC_CALL_UNBUILT(sites::kStartLoadSoundHolder - 4, bp::fn::kSoundHolderConstruct);  // bl SoundBankHolder::SoundBankHolder
    }
    PPC_STORE_U32(U32(ctx.r31) + pr::kSoundHolder, U32(ctx.r3));              // stw r3,76(r31)
    // qel-fix: a holder that could not be allocated is 0, and the title read
    // into and created a bank through guest page 0. Neither bank is asked
    // for: the pair loads empty, so it can be released.
    if (PPC_LOAD_U32(U32(ctx.r31) + pr::kWaveHolder) == 0 || U32(ctx.r3) == 0) {
        base::Log(base::LogLevel::kError, "BankPair: no holder for the banks {} and {}; the pair loads empty",
                  PPC_LOAD_U32(U32(ctx.r31) + pr::kWaveId), PPC_LOAD_U32(U32(ctx.r31) + pr::kSoundId));
        LoadedEmpty(ctx, base);
        guest_frames::Close(ctx, base, frames::kStartLoad, frames::kStartLoadSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pr::kSlot);                         // lwz r11,80(r31)
    if (U32(ctx.r11) == pr::kFixedSlot) {                                     // cmplwi cr6,r11,2; bne cr6
        ctx.r10 = Lis(bp::kFixedWaveBlockWord);                               // lis r10,-32148
        ctx.r9 = PPC_LOAD_U32(Join(ctx.r10, Low(bp::kFixedWaveBlockWord)));   // lwz r9,23688(r10)
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r31) + pr::kWaveHolder);                // lwz r8,72(r31)
        PPC_STORE_U32(U32(ctx.r8) + ho::kData, U32(ctx.r9));                  // stw r9,0(r8)
        ctx.r9 = PPC_LOAD_U32(Join(ctx.r10, Low(bp::kFixedSoundBlockWord)));  // lwz r9,23692(r10)
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r31) + pr::kSoundHolder);               // lwz r8,76(r31)
        PPC_STORE_U32(U32(ctx.r8) + ho::kData, U32(ctx.r9));                  // stw r9,0(r8)
        // qel-fix: the title read both banks into the fixed blocks without
        // comparing their sizes with the blocks (3,145,728 and 512 bytes), or
        // into guest page 0 when a block could not be allocated. Both sizes
        // are taken first; a bank that does not fit, or a missing block,
        // asks for neither, and the pair loads empty.
        StoreSize(ctx, base, pr::kWaveId, pr::kWaveSize, sites::kStartLoadFixedWaveSize);
        StoreSize(ctx, base, pr::kSoundId, pr::kSoundSize, sites::kStartLoadFixedSoundSize);
        const uint32_t wave_size = PPC_LOAD_U32(U32(ctx.r31) + pr::kWaveSize);
        const uint32_t sound_size = PPC_LOAD_U32(U32(ctx.r31) + pr::kSoundSize);
        const uint32_t wave_block = PPC_LOAD_U32(bp::kFixedWaveBlockWord);
        const uint32_t sound_block = PPC_LOAD_U32(bp::kFixedSoundBlockWord);
        if (wave_size > bp::kFixedWaveBytes || wave_block == 0) {
            base::Log(base::LogLevel::kError,
                      "BankPair: wave bank {} ({} bytes) does not fit slot 2's block of {} bytes at 0x{:08X}; "
                      "the pair loads empty",
                      PPC_LOAD_U32(U32(ctx.r31) + pr::kWaveId), wave_size, bp::kFixedWaveBytes, wave_block);
            LoadedEmpty(ctx, base);
        } else if (sound_size > bp::kFixedSoundBytes || sound_block == 0) {
            base::Log(base::LogLevel::kError,
                      "BankPair: sound bank {} ({} bytes) does not fit slot 2's block of {} bytes at 0x{:08X}; "
                      "the pair loads empty",
                      PPC_LOAD_U32(U32(ctx.r31) + pr::kSoundId), sound_size, bp::kFixedSoundBytes, sound_block);
            LoadedEmpty(ctx, base);
        } else {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pr::kWaveHolder);           // lwz r11,72(r31)
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r11) + ho::kData);                  // lwz r4,0(r11)
            Request(ctx, base, pr::kWaveId, bp::fn::kOnFixedWaveBankLoaded, sites::kStartLoadFixedWaveRead);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pr::kSoundHolder);          // lwz r11,76(r31)
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r11) + ho::kData);                  // lwz r4,0(r11)
            Request(ctx, base, pr::kSoundId, bp::fn::kOnFixedSoundBankLoaded, sites::kStartLoadFixedSoundRead);
        }
        guest_frames::Close(ctx, base, frames::kStartLoad, frames::kStartLoadSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + pr::kNoWave);                        // lbz r11,68(r31)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; bne cr6
        StoreSize(ctx, base, pr::kWaveId, pr::kWaveSize, sites::kStartLoadWaveSize);
        // qel-fix: a wave bank the archive does not hold has the size 0, and
        // the title asked physical memory for 0 bytes, which ends the process;
        // neither bank is asked for, and the pair loads empty.
        if (PPC_LOAD_U32(U32(ctx.r31) + pr::kWaveSize) == 0) {
            base::Log(base::LogLevel::kError, "BankPair: wave bank {} is not in the archive; the pair loads empty",
                      PPC_LOAD_U32(U32(ctx.r31) + pr::kWaveId));
            LoadedEmpty(ctx, base);
            guest_frames::Close(ctx, base, frames::kStartLoad, frames::kStartLoadSaved);
            return;
        }
        RoundedSize(ctx, base, pr::kWaveSize);
        ctx.r6 = bp::kReadWrite;                                              // li r6,4
        ctx.r5 = 0;                                                           // li r5,0
        ctx.r4 = bp::kAnyAddress;                                             // li r4,-1
        Call(ctx, base, &sub_822964C8, sites::kStartLoadWaveAlloc);           // bl XPhysicalAlloc
        PPC_STORE_U32(U32(ctx.r31) + pr::kWaveData, U32(ctx.r3));             // stw r3,100(r31)
        ctx.r4 = U32(ctx.r3);                                                 // mr r4,r3
        Request(ctx, base, pr::kWaveId, bp::fn::kOnWaveBankLoaded, sites::kStartLoadWaveRead);
    }
    StoreSize(ctx, base, pr::kSoundId, pr::kSoundSize, sites::kStartLoadSoundSize);
    RoundedSize(ctx, base, pr::kSoundSize);
    Call(ctx, base, &sub_825A6880, sites::kStartLoadSoundAlloc);  // bl operator new
    PPC_STORE_U32(U32(ctx.r31) + pr::kSoundData, U32(ctx.r3));                // stw r3,104(r31)
    ctx.r4 = U32(ctx.r3);                                                     // mr r4,r3
    Request(ctx, base, pr::kSoundId, bp::fn::kOnSoundBankLoaded, sites::kStartLoadSoundRead);
    guest_frames::Close(ctx, base, frames::kStartLoad, frames::kStartLoadSaved);
}

// sub_82117B88 BankPair::~BankPair(r3 pair): slots other than 2 destroy
// each holder's bank (the wave bank's slot 0, the sound bank's slot 4) and
// free its data (physical memory, the guest's free); slot 2 only destroys
// the banks. Then WaveBankHolderDelete(+72), SoundBankHolderDelete(+76), the
// name's storage released, and the base tables stored: +24 0x82000ABC, +4
// 0x82000BA8 then 0x82000AB4, +0 0x82000EB8. r31 pair, r30 a holder.
PPC_FUNC_IMPL(__imp__sub_82117B88) {
    guest_frames::Open(ctx, base, frames::kDestroy, frames::kDestroySaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    WithdrawOutstandingReads(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + pr::kSlot);                         // lwz r11,80(r31)
    if (U32(ctx.r11) != pr::kFixedSlot) {                                     // cmplwi cr6,r11,2; beq cr6
        DestroyHolderBank(ctx, base, pr::kWaveHolder, bp::xact::kWaveBankDestroy, sites::kDestroyWaveBank,
                          &sub_822965C8, sites::kDestroyWaveData);
        DestroyHolderBank(ctx, base, pr::kSoundHolder, bp::xact::kSoundBankDestroy, sites::kDestroySoundBank,
                          &sub_825A9B58, sites::kDestroySoundData);
    } else {
        DestroyHolderBank(ctx, base, pr::kWaveHolder, bp::xact::kWaveBankDestroy, sites::kDestroyFixedWaveBank,
                          nullptr, 0);
        DestroyHolderBank(ctx, base, pr::kSoundHolder, bp::xact::kSoundBankDestroy, sites::kDestroyFixedSoundBank,
                          nullptr, 0);
    }
    ctx.r3 = U32(ctx.r31 + pr::kWaveHolder);                                  // addi r3,r31,72
    ctx.lr = sites::kDestroyWaveHolder;
    PPC_CALL_UNBUILT(sites::kDestroyWaveHolder - 4, bp::fn::kWaveHolderDelete);    // bl WaveBankHolderDelete
    ctx.r3 = U32(ctx.r31 + pr::kSoundHolder);                                 // addi r3,r31,76
    ctx.lr = sites::kDestroySoundHolder;
    PPC_CALL_UNBUILT(sites::kDestroySoundHolder - 4, bp::fn::kSoundHolderDelete);  // bl SoundBankHolderDelete
    ctx.r5 = 0;                                                               // li r5,0
    ctx.r4 = 1;                                                               // li r4,1
    ctx.r3 = U32(ctx.r31 + pr::kName);                                        // addi r3,r31,40
    Call(ctx, base, &sub_82091328, sites::kDestroyName);                      // bl std::string::_Tidy
    ctx.r11 = Lis(pr::kMemberBaseTable);                                      // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(pr::kMemberBaseTable));                       // addi r11,r11,2748
    PPC_STORE_U32(U32(ctx.r31) + pr::kMemberTable, U32(ctx.r11));             // stw r11,24(r31)
    ctx.r10 = Lis(pr::kSecondBaseTable);                                      // lis r10,-32256
    ctx.r10 = Join(ctx.r10, Low(pr::kSecondBaseTable));                       // addi r10,r10,2984
    PPC_STORE_U32(U32(ctx.r31) + pr::kSecondTable, U32(ctx.r10));             // stw r10,4(r31)
    ctx.r9 = Lis(pr::kSecondLastTable);                                       // lis r9,-32256
    ctx.r9 = Join(ctx.r9, Low(pr::kSecondLastTable));                         // addi r9,r9,2740
    PPC_STORE_U32(U32(ctx.r31) + pr::kSecondTable, U32(ctx.r9));              // stw r9,4(r31)
    ctx.r8 = Lis(pr::kJobBaseTable);                                          // lis r8,-32256
    ctx.r8 = Join(ctx.r8, Low(pr::kJobBaseTable));                            // addi r8,r8,3768
    PPC_STORE_U32(U32(ctx.r31) + pr::kJobTable, U32(ctx.r8));                 // stw r8,0(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kDestroy, frames::kDestroySaved);
}

// sub_82117D00 BankPair::HasName(r3 pair, r4 text): the string comparison
// of the name at +40 with the text (a tail call).
PPC_FUNC_IMPL(__imp__sub_82117D00) {
    ctx.r3 = U32(ctx.r3 + pr::kName);                                         // addi r3,r3,40
    sub_820A6E00(ctx, base);                                                  // b 0x820A6E00
}

// sub_82117D08 BankPair::BankPair(r3 pair, r4 name text, r5 pointer to the
// no-wave byte, r6 owner, r7 slot index, r8 wave bank id, r9 sound bank id):
// the tables and fixed words, the name copied into +40, +69, +72 and +76
// 0, the slot, the no-wave byte and the ids stored, then StartLoad. r3 the
// pair. r31 pair, r30 name, r29 flag pointer, r28 slot, r27 wave id, r26
// sound id.
PPC_FUNC_IMPL(__imp__sub_82117D08) {
    guest_frames::Open(ctx, base, frames::kConstruct, frames::kConstructSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r28 = U32(ctx.r7);                                                    // mr r28,r7
    ctx.r27 = U32(ctx.r8);                                                    // mr r27,r8
    ctx.r26 = U32(ctx.r9);                                                    // mr r26,r9
    ctx.r11 = Lis(pr::kJobTableValue);                                        // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(pr::kJobTableValue));                         // addi r11,r11,26332
    PPC_STORE_U32(U32(ctx.r31) + pr::kJobTable, U32(ctx.r11));                // stw r11,0(r31)
    ctx.r10 = Lis(pr::kSecondTableValue);                                     // lis r10,-32256
    ctx.r10 = Join(ctx.r10, Low(pr::kSecondTableValue));                      // addi r10,r10,10504
    PPC_STORE_U32(U32(ctx.r31) + pr::kSecondTable, U32(ctx.r10));             // stw r10,4(r31)
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = 1;                                                              // li r10,1
    PPC_STORE_U32(U32(ctx.r31) + pr::kWord8, U32(ctx.r11));                   // stw r11,8(r31)
    PPC_STORE_U32(U32(ctx.r31) + pr::kJobState, U32(ctx.r11));                // stw r11,12(r31)
    PPC_STORE_U8(U32(ctx.r31) + pr::kByte16, U32(ctx.r11));                   // stb r11,16(r31)
    PPC_STORE_U8(U32(ctx.r31) + pr::kByte17, U32(ctx.r10));                   // stb r10,17(r31)
    PPC_STORE_U8(U32(ctx.r31) + pr::kByte18, U32(ctx.r11));                   // stb r11,18(r31)
    ctx.r9 = Lis(pr::kMemberTableValue);                                      // lis r9,-32256
    ctx.r9 = Join(ctx.r9, Low(pr::kMemberTableValue));                        // addi r9,r9,10320
    PPC_STORE_U32(U32(ctx.r31) + pr::kMemberTable, U32(ctx.r9));              // stw r9,24(r31)
    PPC_STORE_U32(U32(ctx.r31) + pr::kWord28, U32(ctx.r11));                  // stw r11,28(r31)
    PPC_STORE_U32(U32(ctx.r31) + pr::kWord32, U32(ctx.r11));                  // stw r11,32(r31)
    PPC_STORE_U32(U32(ctx.r31) + pr::kOwner, U32(ctx.r6));                    // stw r6,36(r31)
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r31 + pr::kName);                                        // addi r3,r31,40
    Call(ctx, base, &sub_825931D0, sites::kConstructName);                    // bl std::string::string(const char*)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U8(U32(ctx.r31) + pr::kReleased, U32(ctx.r11));                 // stb r11,69(r31)
    PPC_STORE_U32(U32(ctx.r31) + pr::kWaveHolder, U32(ctx.r11));              // stw r11,72(r31)
    PPC_STORE_U32(U32(ctx.r31) + pr::kSoundHolder, U32(ctx.r11));             // stw r11,76(r31)
    PPC_STORE_U32(U32(ctx.r31) + pr::kSlot, U32(ctx.r28));                    // stw r28,80(r31)
    ctx.r10 = PPC_LOAD_U8(U32(ctx.r29));                                      // lbz r10,0(r29)
    PPC_STORE_U8(U32(ctx.r31) + pr::kNoWave, U32(ctx.r10));                   // stb r10,68(r31)
    PPC_STORE_U32(U32(ctx.r31) + pr::kWaveId, U32(ctx.r27));                  // stw r27,84(r31)
    PPC_STORE_U32(U32(ctx.r31) + pr::kSoundId, U32(ctx.r26));                 // stw r26,88(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_821178C8, sites::kConstructLoad);                    // bl BankPair::StartLoad
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kConstruct, frames::kConstructSaved);
}

// sub_82118438 BankPairDelete(r3 pointer to a pair word): when the word is
// not 0, the pair's destructor, the record freed through the guest's free,
// and 0 stored in the word. r31 the word's address, r30 the pair.
PPC_FUNC_IMPL(__imp__sub_82118438) {
    guest_frames::Open(ctx, base, frames::kBankPairDelete, frames::kBankPairDeleteSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31));                                     // lwz r30,0(r31)
    if (U32(ctx.r30) != 0) {                                                  // cmplwi cr6,r30,0; beq cr6
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        Call(ctx, base, &sub_82117B88, sites::kBankPairDeleteDestroy);        // bl BankPair::~BankPair
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        Call(ctx, base, &sub_825A9B58, sites::kBankPairDeleteFree);           // bl free
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));                            // stw r11,0(r31)
    }
    guest_frames::Close(ctx, base, frames::kBankPairDelete, frames::kBankPairDeleteSaved);
}
