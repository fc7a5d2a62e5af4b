// Translated functions: the car audio task's set-up, the player car's class
// and the release. The set-up asks the archive for the shared bank, makes
// each car's two view holders, loads the race music and places the
// listener; the class of the player's car picks the requested music bank;
// the release frees the cars' records, blocks and views, the music bank and
// the shared bank's block, after the archive's reads into them have been
// withdrawn or orphaned.
//
// Return addresses the title's layout does not fix are chosen inside each
// function.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/log.h"
#include "car_audio_steps.h"
#include "game_data/orphan_range.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_audio_task.h"
#include "records/data_tables.h"
#include "title_word_loads.h"

PPC_FUNC(sub_822964C8);  // XPhysicalAlloc
PPC_FUNC(sub_822965C8);  // XPhysicalFree
PPC_FUNC(sub_825A71D0);  // memset
PPC_FUNC(sub_825A6880);  // operator new
PPC_FUNC(sub_82596E68);  // ResourcePackage::ResourcePackage
PPC_FUNC(sub_82117B30);  // SoundBankHolderDelete
PPC_FUNC(sub_8209DE48);  // Archive::ResourceById
PPC_FUNC(sub_820A0678);  // Archive::ResourceSize

namespace ca = car_audio_task;
namespace g = car_audio_task::g;
namespace fl = car_audio_task::flag;
namespace st = car_audio_steps;

using namespace ppc_ops;
using car_audio_steps::CallAt;
using title_word_loads::LoadWord;

namespace car_audio_1472 {

constexpr uint32_t kFrame = 224, kSaved = 4;
constexpr uint32_t kVectors = 112;  // the listener's four vectors on the frame
static_assert(kVectors + 64 + 8 * kSaved + 8 <= kFrame);

// The race rules task's words the class reads.
constexpr uint32_t kRulesEvent = 2184;
constexpr uint32_t kRulesItems = 1220;
constexpr uint32_t kRulesItemStride = 972;
constexpr uint32_t kItemClass = 35;

// The request bit for class c of data-table item `item`.
uint32_t ClassBit(uint32_t c, int32_t item) {
    switch (c) {
        case 0: return fl::kRequest40;
        case 1: return fl::kRequest100;
        case 2: return fl::kRequest80;
        case 3:
            if (item >= 383 && item <= 390) return fl::kRequest400;
            if (item >= 392 && item <= 397) return fl::kRequest800;
            return fl::kRequest200;
        case 4:
            if (item == 391) return fl::kRequest800;
            if (item == 398) return fl::kRequest1000;
            return fl::kRequest400;
        case 5: return fl::kRequest2000;
        default: return fl::kRequest40;
    }
}

}  // namespace car_audio_1472

using namespace car_audio_1472;

// sub_82176618 CarAudioTask::SetUpRace(r3 module) (also named
// CarAudioTask::Start), message 4 of state 1: the flag word and pause word
// cleared and the cars' gain at the option level; the shared bank's block
// allocated and requested (its callback sets 0x826D83C8); each car's two
// 24-byte view holders made and cleared; the race music loaded; the
// listener placed; phase 1.
PPC_FUNC_IMPL(__imp__sub_82176618) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = 0;                                                              // li r30,0
    st::SetFlags(ctx, base, 0);                                               // stw r30,9644(r31)
    st::RestoreCarsGain(ctx, base);
    PPC_STORE_U32(U32(ctx.r31) + ca::kPaused, 0);                             // stw r30,9640(r31)
    ctx.r3 = g::kSharedResource;                                              // li r3,22889
    Call(ctx, base, &sub_820A0678, ca::fn::kSetUpRace + 0x2C);                // bl Archive::ResourceSize
    // qel-fix: a shared bank the archive does not hold has the size 0, and
    // the title asked physical memory for 0 bytes, which ends the process;
    // no block is taken and the race stays silent.
    const bool missing = U32(ctx.r3) == 0;
    if (missing) {
        base::Log(base::LogLevel::kError,
                  "CarAudioTask::SetUpRace: the shared car sound bank {} is not in the archive; the cars stay silent",
                  g::kSharedResource);
    } else {
        ctx.r6 = ::sounds::kProtection;
        ctx.r5 = g::kBlockAlignment;
        ctx.r4 = ::sounds::kHighestAddress;
        Call(ctx, base, &sub_822964C8, ca::fn::kSetUpRace + 0x40);            // bl XPhysicalAlloc
    }
    PPC_STORE_U32(U32(ctx.r31) + ca::kSharedBlock, U32(ctx.r3));              // stw r3,9632(r31)
    const uint32_t block = U32(ctx.r3);
    PPC_STORE_U32(g::kSharedLoaded, 0);
    PPC_STORE_U32(U32(ctx.r31) + ca::kSpareWord, 0);
    PPC_STORE_U32(U32(ctx.r31) + ca::kHoldOff, 0);
    // qel-fix: the title requested the shared bank into a block of 0 when
    // its allocation failed (the archive then wrote from guest address 0);
    // the race stays silent instead.
    if (block == 0) {
        if (!missing)
            base::Log(base::LogLevel::kError,
                      "CarAudioTask::SetUpRace: the shared car sound block could not be had; the cars stay silent");
    } else {
        ctx.r8 = 0;
        ctx.r7 = 0;
        ctx.r6 = U32(ctx.r31);                                                // mr r6,r31
        ctx.r5 = Join(Lis(ca::fn::kOnSharedBankLoaded), Low(ca::fn::kOnSharedBankLoaded));
        ctx.r4 = block;
        ctx.r3 = g::kSharedResource;
        Call(ctx, base, &sub_8209DE48, ca::fn::kSetUpRace + 0x80);            // bl Archive::ResourceById
    }
    for (uint32_t i = 0; i < g::kCars; ++i) {
        for (const uint32_t view : {g::Layer1View(i), g::Layer0View(i)}) {
            ctx.r3 = g::kViewBytes;                                           // li r3,24
            Call(ctx, base, &sub_825A6880, ca::fn::kSetUpRace + 0x98 + 0x40 * i);  // bl operator new
            const uint32_t holder = U32(ctx.r3);
            if (holder != 0) Call(ctx, base, &sub_82596E68, ca::fn::kSetUpRace + 0xA8 + 0x40 * i);
            PPC_STORE_U32(view, holder);                                      // stw r3,0(r29)
            // qel-fix: a holder of 0 was cleared at guest address 0; the car
            // stays unbound instead.
            if (holder == 0) {
                base::Log(base::LogLevel::kError, "CarAudioTask::SetUpRace: car {}'s sound view could not be had; it stays silent", i);
                continue;
            }
            ctx.r5 = g::kViewBytes;
            ctx.r4 = 0;
            ctx.r3 = holder;
            Call(ctx, base, &sub_825A71D0, ca::fn::kSetUpRace + 0xB8 + 0x40 * i);  // bl memset
        }
    }
    ctx.r3 = U32(ctx.r31);
    Call(ctx, base, &sub_82175DB0, ca::fn::kSetUpRace + 0x140);               // bl CarAudioTask::LoadRaceMusic
    // The listener: position (Z, Z, Z, O), front (O, Z, Z, O), top (Z, O, Z,
    // O), velocity (Z, Z, Z, O).
    const uint32_t z = LoadWord(ctx, base, ca::words::kZero), o = LoadWord(ctx, base, ca::words::kOne);
    const uint32_t vectors[4][4] = {{z, z, z, o}, {o, z, z, o}, {z, o, z, o}, {z, z, z, o}};
    const uint32_t at = U32(ctx.r1) + kVectors;
    for (uint32_t v = 0; v < 4; ++v)
        for (uint32_t k = 0; k < 4; ++k) PPC_STORE_U32(at + 16 * v + 4 * k, vectors[v][k]);
    ctx.r3 = at;
    ctx.r4 = at + 16;
    ctx.r5 = at + 32;
    ctx.r6 = at + 48;
    Call(ctx, base, &sub_821758A0, ca::fn::kSetUpRace + 0x17C);               // bl CarAudioTask::SetListener
    PPC_STORE_U32(U32(ctx.r31) + ca::kPhase, ca::kPhaseStart);                // stw r11,9648(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_821764F0 CarAudioTask::ClassifyPlayerCar(r3 module) (also named
// CarAudioTask::RequestMusic): the request bit of the player car's class,
// from the race rules task's event and the data-table item's class byte;
// bits set before stay set.
PPC_FUNC_IMPL(__imp__sub_821764F0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    const uint32_t rules = LoadWord(ctx, base, g::kRaceRules);                // lis r11; lwz r11,-32024(r11)
    const uint32_t n = PPC_LOAD_U32(rules + kRulesEvent);                     // lwz r10,2184(r11)
    const int32_t item = static_cast<int32_t>(PPC_LOAD_U32(rules + kRulesItems + kRulesItemStride * n));
    uint32_t bit = fl::kRequest40;
    if (n != 1 && item != -1) {
        const uint32_t tables = LoadWord(ctx, base, data_tables::kTablesWord);
        // qel-fix: with no data tables the title read the class from guest
        // page 0; the first class's music is asked for instead.
        const uint32_t items = tables != 0 ? PPC_LOAD_U32(tables + data_tables::kItems) : 0;
        if (items != 0) {
            const uint32_t c = PPC_LOAD_U8(items + data_tables::kItemSize * static_cast<uint32_t>(item) + kItemClass);
            bit = ClassBit(c, item);
        }
    }
    st::SetFlags(ctx, base, st::Flags(ctx, base) | bit);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_821772D8 CarAudioTask::Release(r3 module), message 50 of state 37:
// the car records released; each car's two blocks freed and its two view
// holders deleted; bank slot 2's bank released; the shared bank's block
// freed.
PPC_FUNC_IMPL(__imp__sub_821772D8) {
    namespace orphans = game_data::orphan_reads;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    CallAt(ctx, base, ca::fn::kCarSoundsRelease, ca::fn::kRelease + 0x14);    // bl CarSounds::Release
    // qel-fix: the title freed the blocks while the archive could still be
    // reading into them (a car model's bank requests, the shared bank's),
    // and a late completion counted into the next race's words. Every read
    // of this race is withdrawn first; one already started is orphaned, runs
    // no callback, and its block goes to the archive, which frees it once
    // the read has landed.
    std::vector<uint32_t> handed_over;
    const auto withdraw = [&](uint32_t user, uint32_t loaded_word) {
        const auto release_of = [](uint32_t destination) {
            return destination != 0 ? orphans::BufferRelease{true, ca::fn::kXPhysicalFree} : orphans::BufferRelease{};
        };
        const auto pending = [&](uint32_t) { return guest_publish::ReadPublished(base, loaded_word) == 0; };
        const orphans::Withdrawal taken =
            orphans::WithdrawReadsOf(ctx, base, user, release_of, pending, ca::fn::kRelease + 0x18);
        handed_over.insert(handed_over.end(), taken.handed_over.begin(), taken.handed_over.end());
    };
    for (uint32_t i = 0; i < g::kCars; ++i) withdraw(g::Word(g::kContexts, i), g::Word(g::kLoaded, i));
    withdraw(U32(ctx.r31), g::kSharedLoaded);
    const auto free_block = [&](uint32_t block, uint32_t site) {
        if (block == 0 || std::find(handed_over.begin(), handed_over.end(), block) != handed_over.end()) return;
        ctx.r3 = block;
        Call(ctx, base, &sub_822965C8, site);                                 // bl XPhysicalFree
    };
    for (uint32_t i = 0; i < g::kCars; ++i) {
        free_block(PPC_LOAD_U32(g::Word(g::kLayer0Blocks, i)), ca::fn::kRelease + 0x30);
        free_block(PPC_LOAD_U32(g::Word(g::kLayer1Blocks, i)), ca::fn::kRelease + 0x3C);
        PPC_STORE_U32(g::Word(g::kLayer0Blocks, i), 0);
        PPC_STORE_U32(g::Word(g::kLayer1Blocks, i), 0);
        ctx.r3 = g::Layer1View(i);
        Call(ctx, base, &sub_82117B30, ca::fn::kRelease + 0x48);              // bl SoundBankHolderDelete
        ctx.r3 = g::Layer0View(i);
        Call(ctx, base, &sub_82117B30, ca::fn::kRelease + 0x54);              // bl SoundBankHolderDelete
    }
    st::MusicSlot(ctx, base, ca::slot::kReleaseBank, false, ca::fn::kRelease + 0x80);
    free_block(PPC_LOAD_U32(U32(ctx.r31) + ca::kSharedBlock), ca::fn::kRelease + 0x94);
    PPC_STORE_U32(U32(ctx.r31) + ca::kSharedBlock, 0);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
