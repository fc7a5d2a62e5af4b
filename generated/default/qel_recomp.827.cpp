// Translated functions: the race camera director's activation (view mode 5)
// and the building of one shot. RaceCameras::Direct resets the sequence
// object, sets the lens and the near plane, refreshes the camera target,
// empties the shot lists and the camera animations, gathers up to four
// participants from the current stage's racers, chooses one of the thirty
// scenes from the first participant's driver number (or its fallback byte),
// builds the scene's shots with their fade events and shows the scene's
// in-race screen. CameraSequence::LoadShot copies a shot description into a
// CameraShot and starts loading its camera animation.
//
// The scene scripts and the driver-number table are data
// (race_cameras::director); the code walks them the way the title's
// unrolled code writes them.
#include "fixed_view_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_cameras_task_steps.h"
#include "records/race_cameras.h"
#include "records/race_data.h"
#include "records/race_object.h"

PPC_FUNC(sub_821067A0);  // PackageHolder::PackageHolder
PPC_FUNC(sub_820AA368);  // CameraPasses::SetNear
PPC_FUNC(sub_82153290);  // CameraTarget::Update
PPC_FUNC(sub_821507D8);  // CameraAnims::ReleaseAll
PPC_FUNC(sub_82150078);  // CameraAnims::Clear
PPC_FUNC(sub_82150B10);  // CameraAnims::Load
PPC_FUNC(sub_820FFD88);  // Stages::Copy
PPC_FUNC(sub_821705F8);  // Race::RacerCount
PPC_FUNC(sub_820C0468);  // Vehicle::Get
PPC_FUNC(sub_82117178);  // DataTables::Item
PPC_FUNC(sub_82154378);  // FadeList::Insert
PPC_FUNC(sub_82154300);  // FadeList::Get
PPC_FUNC(sub_821543E8);  // ShotList::Insert
PPC_FUNC(sub_82156B68);  // CameraSequence::LoadShot
PPC_FUNC(sub_82211848);  // CameraMovie::Init
PPC_FUNC(sub_822118E0);  // CameraMovie::Request

using namespace ppc_ops;
using race_cameras_task_steps::Field;
using race_cameras_task_steps::LoadGlobal;
using race_cameras_task_steps::RaceData;

namespace {

namespace rc = race_cameras;
namespace dr = race_cameras::director;
namespace l16 = ::small_lists::list16;
namespace sl = ::small_lists;
namespace sq = race_cameras::sequence;
namespace pt = race_cameras::director::participant;
namespace pl = race_cameras::participants;

// Direct's frame: r23 to r31 and f31 kept; the lens's conversion doubleword
// at +80, the participants at +96, the stage copy at +144, one fade event at
// +224, the shot description at +256 and the built shot at +864.
constexpr uint32_t kDirectFrame = 1568;
constexpr unsigned kDirectGprs = 9;
constexpr uint32_t kParticipants = 96;
constexpr uint32_t kStageCopy = 144;
constexpr uint32_t kEvent = 224;
constexpr uint32_t kSource = 256;
constexpr uint32_t kBuilt = 864;
static_assert(fixed_view_steps::kConversionSlot + 8 <= kParticipants);
static_assert(kParticipants + pl::kCapacity * pt::kSize <= kStageCopy);
static_assert(kStageCopy + rc::stage::kSize <= kEvent && kEvent + rc::fade::kSize <= kSource);
static_assert(kSource + dr::source::kSize <= kBuilt);
static_assert(kBuilt + rc::shot::kSize <= kDirectFrame - 16 - 8 * (kDirectGprs + 1));

// LoadShot's frame: r29 to r31 kept, the event in transit at +80.
constexpr uint32_t kLoadFrame = 128;
constexpr uint32_t kLoadEvent = 80;

// The empty layout of a 16-node list at `list`: node i {i + 1, i}, the last
// node's next -1; the free head {0, -1}, the used head {-1, -1}, count 0.
// The payloads keep their bytes.
void ResetList(PPCContext& ctx, uint8_t* base, uint32_t list) {
    ctx.r10 = 0xFFFFu;  // li r10,-1
    for (uint32_t i = 0; i < l16::kCapacity; ++i) {
        ctx.r11 = i + 1 < l16::kCapacity ? i + 1 : 0xFFFFu;                           // li r11,i+1
        PPC_STORE_U16(list + sl::kNodeSize * i, static_cast<uint16_t>(ctx.r11));  // sth r11,4i(list)
        ctx.r9 = i;                                                                // li r9,i
        PPC_STORE_U16(list + sl::kNodeSize * i + sl::kNodeSlot, static_cast<uint16_t>(ctx.r9));
    }
    ctx.r11 = 0;
    PPC_STORE_U16(list + l16::kFreeHead, static_cast<uint16_t>(ctx.r11));      // sth r11,64(list)
    PPC_STORE_U16(list + l16::kFreeHead + 2, static_cast<uint16_t>(ctx.r10));  // sth r10,66(list)
    PPC_STORE_U16(list + l16::kUsedHead, static_cast<uint16_t>(ctx.r10));      // sth r10,68(list)
    PPC_STORE_U16(list + l16::kUsedHead + 2, static_cast<uint16_t>(ctx.r10));  // sth r10,70(list)
    PPC_STORE_U16(list + l16::kCount, static_cast<uint16_t>(ctx.r11));         // sth r11,72(list)
}

// lha: a list's count as the inserts take their position.
uint64_t CountOf(uint8_t* base, uint32_t list) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(PPC_LOAD_U16(list + l16::kCount))));
}

uint32_t ParticipantAt(PPCContext& ctx, uint32_t i) { return U32(ctx.r1) + kParticipants + pt::kSize * i; }

// Step 6 for one racer slot: r27 the racer id. Fills r26 with the vehicle,
// r25 with the driver number, r24 with the fallback byte and kind in r3's
// halves, and places the participant.
void AddParticipant(PPCContext& ctx, uint8_t* base, uint64_t car) {
    // The racer among the race's entries.
    ctx.r26 = 0;                                                // li r26,0
    Call(ctx, base, &sub_821705F8, dr::calls::kRacerCount);     // Race::RacerCount
    ctx.r10 = ctx.r3;                                           // mr r10,r3
    // qel-fix: the race object's entry pointers are fourteen words; the title
    // walked as many as the racer count said and read entries of 0.
    if (static_cast<int32_t>(U32(ctx.r10)) > static_cast<int32_t>(pl::kRaceEntryCapacity)) ctx.r10 = pl::kRaceEntryCapacity;
    ctx.r9 = LoadGlobal(ctx, base, race_object::kPointer);      // lwz r9,race object
    for (ctx.r8 = 0; static_cast<int32_t>(U32(ctx.r8)) < static_cast<int32_t>(U32(ctx.r10)); ctx.r8 = U32(ctx.r8) + 1) {
        ctx.r7 = PPC_LOAD_U32(U32(ctx.r9) + pt::kRaceEntries + 4 * U32(ctx.r8));  // lwzx r7: the entry
        if (U32(ctx.r7) == 0) continue;                                           // qel-fix: an empty entry
        ctx.r6 = PPC_LOAD_U32(U32(ctx.r7) + pl::kRacerId);                     // lwz r6,24(r7)
        if (U32(ctx.r6) != U32(ctx.r27)) continue;                                // cmpw r6,r27; bne
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r7) + pl::kVehicleIndex);                   // lwz r3,20(r7)
        Call(ctx, base, &sub_820C0468, dr::calls::kVehicleGet);                   // Vehicle::Get
        ctx.r26 = U32(ctx.r3);                                                    // mr r26,r3
        break;
    }
    // Marked: the vehicle's first word has 0x400.
    ctx.r28 = 0;  // li r28,0
    // qel-fix: a racer without a vehicle is unmarked; the title read its
    // first word at guest 0.
    if (U32(ctx.r26) != 0) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r26) + 0);                       // lwz r11,0(r26)
        ctx.r28 = (U32(ctx.r11) & pl::kMarked) != 0 ? 1 : 0;            // rlwinm r28,r11,22,31,31
    }
    // The driver number, its fallback byte and the item's kind.
    ctx.r25 = PPC_LOAD_U32(Field(car, rc::race::kDriverNumber));  // lwz r25,3912(car)
    ctx.r24 = 0xFFu;                                              // li r24,255
    ctx.r23 = 0xFFFFu;                                            // li r23,-1 (as a half-word)
    if (static_cast<int32_t>(U32(ctx.r25)) >= 0) {                // cmpwi r25,0; blt
        ctx.r3 = U32(ctx.r25);                                    // mr r3,r25
        Call(ctx, base, &sub_82117178, dr::calls::kDriverItem);   // DataTables::Item
        ctx.r24 = PPC_LOAD_U8(U32(ctx.r3) + rc::driver_item::kFallback);   // lbz r24,35(r3)
        ctx.r23 = PPC_LOAD_U16(U32(ctx.r3) + rc::driver_item::kKind);      // lhz r23,88(r3)
    }
    // A marked racer of kind 1 or 3 goes first, the others after.
    uint32_t at = U32(ctx.r30);
    if (U32(ctx.r28) != 0 && (U32(ctx.r23) == 1 || U32(ctx.r23) == 3)) {
        for (ctx.r11 = U32(ctx.r30); U32(ctx.r11) > 0; ctx.r11 = U32(ctx.r11) - 1) {
            const uint32_t to = ParticipantAt(ctx, U32(ctx.r11));
            const uint32_t from = ParticipantAt(ctx, U32(ctx.r11) - 1);
            ctx.r10 = PPC_LOAD_U32(from + 0);                  // lwz r10,0(from)
            ctx.r9 = PPC_LOAD_U32(from + pt::kVehicle);        // lwz r9,4(from)
            PPC_STORE_U32(to + 0, U32(ctx.r10));               // stw r10,0(to)
            PPC_STORE_U32(to + pt::kVehicle, U32(ctx.r9));     // stw r9,4(to)
        }
        at = 0;
    }
    const uint32_t entry = ParticipantAt(ctx, at);
    PPC_STORE_U16(entry + pt::kDriver, static_cast<uint16_t>(ctx.r25));   // sth r25,0(entry)
    PPC_STORE_U8(entry + pt::kFallback, static_cast<uint8_t>(ctx.r24));   // stb r24,2(entry)
    PPC_STORE_U32(entry + pt::kVehicle, U32(ctx.r26));                    // stw r26,4(entry)
    ctx.r30 = U32(ctx.r30) + 1;                                           // addi r30,r30,1
}

// Step 6: the participants from the current stage, their count in r30 (the
// viewport is no longer needed).
void GatherParticipants(PPCContext& ctx, uint8_t* base) {
    for (uint32_t i = 0; i < pl::kCapacity; ++i) {
        const uint32_t entry = ParticipantAt(ctx, i);
        PPC_STORE_U16(entry + pt::kDriver, 0xFFFFu);  // sth r10,0(entry)
        PPC_STORE_U8(entry + pt::kFallback, 0xFFu);   // stb r9,2(entry)
        PPC_STORE_U32(entry + pt::kVehicle, 0);       // stw r8,4(entry)
    }
    ctx.r30 = 0;  // li r30,0
    ctx.r11 = RaceData(ctx, base);
    ctx.r5 = PPC_LOAD_U32(Field(ctx.r11, rc::race::kCurrentStage));  // lwz r5,804 of the stage list
    ctx.r4 = Field(ctx.r11, rc::race::kStages);                      // addis/addi r4,r11,366112
    ctx.r3 = U32(ctx.r1) + kStageCopy;                               // addi r3,r1,144
    Call(ctx, base, &sub_820FFD88, dr::calls::kStageCopy);           // Stages::Copy
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r1) + kStageCopy + rc::stage::kRacerCount);  // lwz r29,220(r1)
    // qel-fix: the participants hold four; the title walked every racer slot
    // the stage's count named.
    if (static_cast<int32_t>(U32(ctx.r29)) > static_cast<int32_t>(pl::kCapacity)) ctx.r29 = pl::kCapacity;
    for (uint32_t i = 0; static_cast<int32_t>(i) < static_cast<int32_t>(U32(ctx.r29)); ++i) {
        ctx.r27 = PPC_LOAD_U32(U32(ctx.r1) + kStageCopy + rc::stage::kRacerSlots + rc::stage::kRacerSlotSize * i);
        // qel-fix: racer ids index the 93 car entries; the title took any.
        if (U32(ctx.r27) >= pl::kCarEntryCount) continue;
        ctx.r11 = RaceData(ctx, base);
        const uint64_t car = Field(ctx.r11, rc::race::kCarEntries + rc::race::kCarEntrySize * U32(ctx.r27));
        ctx.r10 = PPC_LOAD_U32(Field(car, rc::race::kCarFlags));  // lwz r10,3888(car)
        if ((U32(ctx.r10) & pl::kCounted) == 0) continue;         // rlwinm. r10,r10,0,30,30; beq
        AddParticipant(ctx, base, car);
    }
}

// Step 7: the scene from the first participant, in r28.
void ChooseScene(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U16(ParticipantAt(ctx, 0) + pt::kDriver);  // lhz r11,96(r1)
    ctx.r28 = static_cast<uint64_t>(int64_t{sq::kNoScene});      // li r28,-1
    for (const dr::DriverScene& row : dr::kDriverScenes) {
        if (U32(ctx.r11) != row.driver) continue;  // cmplwi r11,driver; bne
        ctx.r28 = static_cast<uint64_t>(int64_t{row.scene});
        break;
    }
    if (static_cast<int32_t>(U32(ctx.r28)) == sq::kNoScene) {
        ctx.r10 = PPC_LOAD_U8(ParticipantAt(ctx, 0) + pt::kFallback);  // lbz r10,98(r1)
        if (U32(ctx.r10) < sizeof(dr::kFallbackScenes)) ctx.r28 = static_cast<uint64_t>(int64_t{dr::kFallbackScenes[U32(ctx.r10)]});
    }
    PPC_STORE_U32(U32(ctx.r31) + sq::kScene, U32(ctx.r28));  // stw r28,352(r31)
}

// Step 8 for one shot of the scene: the description at +256 (kind, the k-th
// participant's vehicle, the events through FadeList::Insert), then LoadShot
// into +864 and ShotList::Insert at the shot list's end.
void BuildShot(PPCContext& ctx, uint8_t* base, const dr::ShotScript& script, uint32_t k) {
    const uint32_t source = U32(ctx.r1) + kSource;
    ctx.r11 = script.kind;                                     // li r11,kind
    PPC_STORE_U32(source + dr::source::kKind, U32(ctx.r11));   // stw r11,256(r1)
    ctx.r10 = k < pl::kCapacity ? PPC_LOAD_U32(ParticipantAt(ctx, k) + pt::kVehicle) : 0;  // lwz r10,100+8k(r1)
    PPC_STORE_U32(source + dr::source::kVehicle, U32(ctx.r10));                       // stw r10,260(r1)
    ResetList(ctx, base, source + dr::source::kFades);
    for (uint32_t e = 0; e < script.fade_count; ++e) {
        const dr::FadeScript& f = script.fades[e];
        const uint32_t event = U32(ctx.r1) + kEvent;
        ctx.r11 = f.start;                                         // li r11,start
        PPC_STORE_U32(event + rc::fade::kStart, U32(ctx.r11));    // stw r11,224(r1)
        ctx.r10 = f.end;                                           // li r10,end
        PPC_STORE_U32(event + rc::fade::kEnd, U32(ctx.r10));      // stw r10,228(r1)
        ctx.r9 = f.kind;                                           // li r9,kind
        PPC_STORE_U32(event + rc::fade::kKind, U32(ctx.r9));      // stw r9,232(r1)
        ctx.r8 = f.wide ? dr::kWideArgument : 0;             // li r8,255 or r29 (0)
        for (uint32_t a = 0; a < 3; ++a) PPC_STORE_U32(event + rc::fade::kArguments + 4 * a, U32(ctx.r8));
        ctx.r7 = 0;
        PPC_STORE_U32(event + rc::fade::kCurrent, U32(ctx.r7));   // stw r7,248(r1)
        PPC_STORE_U32(event + rc::fade::kStill, U32(ctx.r7));      // stw r7,252(r1)
        ctx.r5 = CountOf(base, source + dr::source::kFades);       // lha r5,336(r1)
        ctx.r4 = event;                                            // addi r4,r1,224
        ctx.r3 = source + dr::source::kFades;                      // addi r3,r1,264
        Call(ctx, base, &sub_82154378, dr::calls::kFadeInsert);    // FadeList::Insert
    }
    ctx.r4 = source;                                             // addi r4,r1,256
    ctx.r3 = U32(ctx.r1) + kBuilt;                               // addi r3,r1,864
    Call(ctx, base, &sub_82156B68, dr::calls::kLoadShot);        // CameraSequence::LoadShot
    ctx.r5 = CountOf(base, U32(ctx.r31) + sq::kShots);           // lha r5,1024(r31)
    ctx.r4 = U32(ctx.r1) + kBuilt;                               // addi r4,r1,864
    ctx.r3 = U32(ctx.r31) + sq::kShots;                          // addi r3,r31,952
    Call(ctx, base, &sub_821543E8, dr::calls::kShotInsert);      // ShotList::Insert
}

}  // namespace

// sub_82156CC0 RaceCameras::Direct(r3 sequence, r4 viewport, r5 vehicle) ->
// r3 the sequence: the reset (class table, +16 and +20 cleared, the w words
// K30, the resource holder), the vehicle and viewport; zoom from
// K(0x82009300) and the display record's size, near = (+1868 / +1864) x
// zoom; the camera target; scene -1, the counters, both lists and the hold
// cleared; the camera animations released and cleared; the participants,
// the scene, its shots and its screen.
PPC_FUNC_IMPL(__imp__sub_82156CC0) {
    guest_frames::Open(ctx, base, kDirectFrame, kDirectGprs, 1);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ctx.r30 = U32(ctx.r4);  // mr r30,r4
    ctx.r29 = U32(ctx.r5);  // mr r29,r5
    // Step 1.
    ctx.r11 = Lis(rc::class_table::kDirector);
    ctx.r11 = Join(ctx.r11, Low(rc::class_table::kDirector));           // addi r11,r11,27452
    PPC_STORE_U32(U32(ctx.r31) + rc::object::kClass, U32(ctx.r11));     // stw r11,0(r31)
    ctx.r10 = 0;                                                        // li r10,0
    PPC_STORE_U32(U32(ctx.r31) + rc::object::kVehicle, U32(ctx.r10));   // stw r10,16(r31)
    PPC_STORE_U32(U32(ctx.r31) + rc::object::kViewport, U32(ctx.r10));  // stw r10,20(r31)
    ctx.r9 = fixed_view_steps::LoadWord(ctx, base, rc::k::kOne);        // lwz r9,K30(r11)
    for (uint32_t w = dr::kWFirst; w <= dr::kWLast; w += 16)
        if (w != dr::kWSkipped) PPC_STORE_U32(U32(ctx.r31) + w, U32(ctx.r9));  // stw r9,w(r31)
    ctx.r3 = U32(ctx.r31) + sq::kHolder;                                // addi r3,r31,10780
    Call(ctx, base, &sub_821067A0, dr::calls::kHolder);                 // PackageHolder::PackageHolder
    PPC_STORE_U32(U32(ctx.r31) + rc::object::kVehicle, U32(ctx.r29));   // stw r29,16(r31)
    PPC_STORE_U32(U32(ctx.r31) + rc::object::kViewport, U32(ctx.r30));  // stw r30,20(r31)
    // Step 2.
    fixed_view_steps::LensZoom(ctx, base, dr::calls::kLens);
    ctx.f1 = fixed_view_steps::ScaledNear(ctx, base);
    Call(ctx, base, &sub_820AA368, dr::calls::kSetNear);  // CameraPasses::SetNear
    // Step 3.
    ctx.r4 = U32(ctx.r29);                                // mr r4,r29
    ctx.r3 = U32(ctx.r31) + rc::object::kTarget;          // addi r3,r31,32
    Call(ctx, base, &sub_82153290, dr::calls::kTarget);   // CameraTarget::Update
    // Step 4.
    ctx.r11 = static_cast<uint64_t>(int64_t{sq::kNoScene});              // li r11,-1
    PPC_STORE_U32(U32(ctx.r31) + sq::kScene, U32(ctx.r11));             // stw r11,352(r31)
    ctx.r10 = 0;                                                        // li r10,0
    PPC_STORE_U32(U32(ctx.r31) + sq::kTicks, U32(ctx.r10));             // stw r10,356(r31)
    PPC_STORE_U32(U32(ctx.r31) + sq::kPlaying, U32(ctx.r10));           // stw r10,360(r31)
    ResetList(ctx, base, U32(ctx.r31) + sq::kSpareList);
    ResetList(ctx, base, U32(ctx.r31) + sq::kShots);
    ctx.r10 = 0;
    PPC_STORE_U32(U32(ctx.r31) + sq::kHold, U32(ctx.r10));              // stw r10,10756(r31)
    // Step 5.
    Call(ctx, base, &sub_821507D8, dr::calls::kReleaseAll);  // CameraAnims::ReleaseAll
    Call(ctx, base, &sub_82150078, dr::calls::kClear);       // CameraAnims::Clear
    // Steps 6 and 7.
    GatherParticipants(ctx, base);
    ChooseScene(ctx, base);
    // Steps 8 and 9.
    if (static_cast<int32_t>(U32(ctx.r28)) != sq::kNoScene) {  // cmpwi r28,-1; beq
        const dr::SceneScript& scene = dr::kScenes[U32(ctx.r28)];
        for (uint32_t k = 0; k < scene.shot_count; ++k) BuildShot(ctx, base, scene.shots[k], k);
        if (scene.screen != dr::kNoScreen) {
            ctx.r3 = U32(ctx.r31) + sq::kScreen;                         // addi r3,r31,10760
            Call(ctx, base, &sub_82211848, dr::calls::kScreenInit);      // CameraMovie::Init
            ctx.r5 = ~uint64_t{0};                                       // li r5,-1
            ctx.r4 = static_cast<uint64_t>(int64_t{scene.screen});       // li r4,screen
            ctx.r3 = U32(ctx.r31) + sq::kScreen;                         // addi r3,r31,10760
            Call(ctx, base, &sub_822118E0, dr::calls::kScreenRequest);   // CameraMovie::Request
        }
    }
    ctx.r3 = U32(ctx.r31);  // mr r3,r31
    guest_frames::Close(ctx, base, kDirectFrame, kDirectGprs, 1);
}

// sub_82156B68 CameraSequence::LoadShot(r3 shot, r4 description): kind, its
// animation id 22824 + kind and the vehicle; the shot's fade list emptied,
// frame 0 and flags 1; each of the description's events in order appended
// (FadeList::Get, FadeList::Insert at the count); CameraAnims::Load of the
// id.
PPC_FUNC_IMPL(__imp__sub_82156B68) {
    namespace sh = race_cameras::shot;
    namespace src = race_cameras::director::source;
    guest_frames::Open(ctx, base, kLoadFrame, 3);
    ctx.r31 = U32(ctx.r3);  // mr r31,r3
    ctx.r30 = U32(ctx.r4);  // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + src::kKind);        // lwz r11,0(r30)
    PPC_STORE_U32(U32(ctx.r31) + sh::kKind, U32(ctx.r11));    // stw r11,0(r31)
    ctx.r11 = U32(ctx.r11) + sh::kFirstAnimation;             // addi r11,r11,22824
    PPC_STORE_U32(U32(ctx.r31) + sh::kAnimation, U32(ctx.r11));  // stw r11,4(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + src::kVehicle);     // lwz r10,4(r30)
    PPC_STORE_U32(U32(ctx.r31) + sh::kVehicle, U32(ctx.r10));  // stw r10,8(r31)
    ResetList(ctx, base, U32(ctx.r31) + sh::kFades);
    ctx.r9 = 0;                                               // li r9,0
    PPC_STORE_U32(U32(ctx.r31) + sh::kFrame, U32(ctx.r9));    // stw r9,600(r31)
    ctx.r8 = sh::flag::kNew;                                   // li r8,1
    PPC_STORE_U32(U32(ctx.r31) + sh::kFlags, U32(ctx.r8));    // stw r8,604(r31)
    for (ctx.r29 = 0; static_cast<int32_t>(U32(ctx.r29)) < static_cast<int32_t>(CountOf(base, U32(ctx.r30) + src::kFades));
         ctx.r29 = U32(ctx.r29) + 1) {
        ctx.r5 = U32(ctx.r29);                                        // mr r5,r29
        ctx.r4 = U32(ctx.r30) + src::kFades;                          // addi r4,r30,8
        ctx.r3 = U32(ctx.r1) + kLoadEvent;                            // addi r3,r1,80
        Call(ctx, base, &sub_82154300, dr::calls::kLoadFadeGet);      // FadeList::Get
        ctx.r4 = U32(ctx.r3);                                         // mr r4,r3
        ctx.r5 = CountOf(base, U32(ctx.r31) + sh::kFades);            // lha r5,84(r31)
        ctx.r3 = U32(ctx.r31) + sh::kFades;                           // addi r3,r31,12
        Call(ctx, base, &sub_82154378, dr::calls::kLoadFadeInsert);   // FadeList::Insert
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + sh::kAnimation);             // lwz r3,4(r31)
    Call(ctx, base, &sub_82150B10, dr::calls::kLoadAnimation);        // CameraAnims::Load
    guest_frames::Close(ctx, base, kLoadFrame, 3);
}
