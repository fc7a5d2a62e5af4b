// TrackZones::Create natively: the block from the standard library's heap,
// its zones' class records, the follower's vehicle, the zone list and each
// zone's set-up, the native one where SetupTable has it.
#include <cstdint>

#include "debug/draw_steps.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "memory/crt_allocators.h"
#include "memory/override_support.h"
#include "track_zones/guest_words.h"
#include "track_zones/route_ranges.h"
#include "track_zones/zone_record.h"
#include "track_zones/zone_setups.h"
#include "track_zones/zones.h"
#include "vehicle_accessors/flags.h"
#include "vehicle_accessors/race_members.h"

namespace track_zones {
namespace {

namespace ll = link_list;

constexpr uint32_t kRaceDataWord = 0x826C5B2Cu;
constexpr uint32_t kPeerSocketWord = 0x826C7824u;
// The race data's words the follower choice reads (named as its header
// names them): the local players, the set-up origin, the stage list with the
// current stage's number at +804.
constexpr uint32_t kLocalPlayers = 366100, kSetupOrigin = 670448, kStages = 366112;
constexpr uint32_t kCurrentStage = kStages + 804, kStageSize = 80;
constexpr uint32_t kZoneCapacity = 128;
// Create's frame below sp, with the set-up pair at sp - 144.
constexpr uint32_t kCreateFrame = 240;
constexpr uint32_t kPairBelow = 144;
constexpr uint32_t kSetupReturn = 0x8228F078u;
// What the title's List128::Insert leaves below Create's frame, where every
// set-up then builds its ranges: its 112-byte frame's back chain and its
// save of Create's r29 (the vehicle), 8 bytes at frame - 32. A range's item
// areas keep them, and so do the zone slots the ranges are copied into.
constexpr uint32_t kListInsertFrame = 112;
constexpr uint32_t kInsertSavedR29 = 32;
// The translated Create copies the current stage into its frame at +112
// through Stages::Copy; the title's copy opens a 96-byte frame, its back
// chain at frame - 96, which the set-ups' scratch ranges carry into the
// zone slots just as the words above.
constexpr uint32_t kStagesCopyAddress = 0x820FFD88u;
constexpr uint32_t kStageCopy = 112;
constexpr uint32_t kStagesCopyFrame = 96;

// Whether the translated Create's stage copy runs the title's Stages::Copy
// (which leaves its back chain below Create's frame): it runs unless the copy
// is hidden (--debug_hide) or that function's override copies natively, which
// it does with native_vehicle_accessors on and a copy known to be safe (a
// destination below the physical-memory views, each range inside one view,
// no backing memory shared: the override's own test).
bool TitleStageCopyRuns(uint32_t out, uint32_t record) {
    if (debug::IsHidden(kStagesCopyAddress)) return false;
    if (!FLAGS_native_vehicle_accessors_storage_().get()) return true;
    return !vehicle_accessors::SafeToCopy(out, record, kStageSize);
}

// Slot 1 only with two local players, set-up origin 6, a current stage
// whose first word is not 1 and the online layer's peer-socket word 0. The
// stage record is read in place (the translated form copies it first), and
// the word the title's copy leaves below Create's frame is written exactly
// when that copy would have run.
uint32_t FollowedSlot(uint8_t* base, uint32_t race, uint32_t players, uint32_t sp) {
    if (players != 2 || Word(base, race + kSetupOrigin) != 6) return 0;
    const uint32_t stage = race + kStages + kStageSize * Word(base, race + kCurrentStage);
    const uint32_t frame = sp - kCreateFrame;
    if (TitleStageCopyRuns(frame + kStageCopy, stage)) SetWord(base, frame - kStagesCopyFrame, frame);
    if (Word(base, stage) == 1) return 0;
    return Word(base, kPeerSocketWord) == 0 ? 1 : 0;
}

}  // namespace

bool OwnerCreate(uint8_t* base, uint32_t sp, const OwnerCalls& owner, const SetupCalls& setup, uint64_t* result) {
    QEL_LOG_ONCE("sub_8228E788 TrackZones::Create");
    // The translated Create allocates through the title's operator new,
    // whose override serves it from the native heap only with both switches
    // on: the native runs only then, so both take the same block.
    if (!memory::CrtHeapActive()) return false;
    const uint32_t race = Word(base, kRaceDataWord);
    const uint32_t players = Word(base, race + kLocalPlayers);
    const auto made = memory::crt::OperatorNew(base, zone_block::kSize);
    if (!made) return false;
    const uint32_t block = *made;
    // qel-fix: the title tests the block only to skip its constructor; a
    // block of 0 then has its list reset at guest 0 and the set-ups write
    // 1.2 MB from guest 16. A block of 0 ends the title with a clear line.
    // Here the test is defensive only: memory::crt::Malloc never yields 0
    // (it declines instead, and the translated Create runs); only the
    // title's operator new, on the translated path, can give 0.
    if (block == 0) EndForNoZoneBlock();
    ZoneBlockConstruct(base, block);
    SetWord(base, kBlockWord, block);
    const uint32_t vehicle = RacersVehicle(base, FollowedSlot(base, race, players, sp));

    const uint32_t list = block + zone_block::kZones;
    ResetList(base, list, kZoneCapacity);
    List128Insert(base, list, block + zone_block::kFirstZone, 0);
    for (uint32_t k = 1; k < kZoneCount; ++k)
        List128Insert(base, list, block + zone_block::kFirstZone + zone::kSize * k,
                      guest::load_be<uint16_t>(base, list + ll::Count(kZoneCapacity)));

    const uint32_t frame = sp - kCreateFrame;
    SetWord(base, frame - kListInsertFrame, frame);
    guest::store_be<uint64_t>(base, frame - kInsertSavedR29, vehicle);
    for (uint32_t k = 0; k < kZoneCount; ++k) {
        const uint32_t zone = ZoneAt(base, block, k);
        const uint32_t function = Word(base, Word(base, zone + zone::kKind) + zone_class::kSetup);
        // The pair stands in the frame for either path, as the translated
        // form writes it before every set-up.
        SetWord(base, sp - kPairBelow + setup_pair::kIndex, k);
        SetWord(base, sp - kPairBelow + setup_pair::kVehicle, vehicle);
        const int32_t row = SetupRowOf(function);
        const uint32_t answer =
            row >= 0 ? SetupFunctions[static_cast<uint32_t>(row)](base, zone, k, vehicle, frame, setup)
                     : owner.call_zone(owner.context, function, zone, sp - kPairBelow, true, frame, kSetupReturn);
        *result = answer;
    }
    return true;
}

}  // namespace track_zones
