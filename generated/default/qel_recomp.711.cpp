// Translated functions: the race scene module (RaceMode +87,936). Its
// registration creates the race scene data and adds the module's eleven
// rows; the handlers fetch the race scene data's address from its global and
// hand it to the routine that does the work: the scenery's creation, the
// build of the cars, lights, post effects and screen objects once the
// loading has ended, the release when the race closes. The race frame
// (update, draw, effects switch) is qel_recomp.712.cpp.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include <fmt/format.h>

#include "base/title_end.h"
#include "guest_frames.h"
#include "module_registration.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "records/race_data.h"
#include "records/race_scene.h"

using namespace ppc_ops;

namespace {

namespace mod = race_scene::module;
namespace data = race_scene::data;
namespace fn = race_scene::fn;
namespace h = race_scene::handler;
namespace reg = module_registration;
namespace guest_words = race_scene::guest;

constexpr uint32_t kOperatorNew = 0x825A6880u;
constexpr uint32_t kFree = 0x825A9B58u;

// lis r11,-32146; lwz r3,-32044(r11): the race scene data (0x826D82D4).
constexpr uint64_t kDataPointerHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kDataPointerLow = static_cast<int16_t>(data::kPointer & 0xFFFFu);
static_assert(0x826E0000u + static_cast<uint32_t>(kDataPointerLow) == data::kPointer);

// lis r11,-32148; lwz r11,23340(r11): the race data; addis r11,r11,10;
// lwz r11,15088(r11): its set-up origin.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRaceDataLow = static_cast<int32_t>(race_data::kPointer & 0xFFFFu);
constexpr int32_t kSceneryLow = static_cast<int32_t>(guest_words::kSceneryGlobal & 0xFFFFu);
static_assert((race_data::kPointer & 0xFFFF0000u) == 0x826C0000u && kRaceDataLow < 0x8000);
static_assert((guest_words::kSceneryGlobal & 0xFFFF0000u) == 0x826C0000u && kSceneryLow < 0x8000);
constexpr uint64_t kOriginHigh = 10;
constexpr int32_t kOriginLow = 15088;
static_assert((kOriginHigh << 16) + kOriginLow == race_data::kSetupOrigin);

uint32_t LoadDataPointer(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kDataPointerHigh;
    return PPC_LOAD_U32(U32(ctx.r11) + kDataPointerLow);
}

// r11 := the race data's set-up origin (lis/lwz/addis/lwz).
void LoadSetupOrigin(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);
    ctx.r11 = U32(ctx.r11 + (kOriginHigh << 16));
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kOriginLow);
}

// r11 := the race data's set-up key minus 8, unsigned: at most 2 for keys
// 8, 9 and 10 (addi r11,r11,-8; cmplwi cr6,r11,2).
bool FixedVariantKey(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = kGlobalsHigh;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + kRaceDataLow);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r10) + race_data::kSetupKey);
    ctx.r11 = U32(ctx.r11 - race_scene::kFixedVariantKeys[0]);
    static_assert(race_scene::kFixedVariantKeys[2] - race_scene::kFixedVariantKeys[0] == 2);
    return U32(ctx.r11) <= 2;
}

// --- RaceSceneData::Create (0x8215D738..0x8215D790).
constexpr uint32_t kCreateFrame = 96;
constexpr uint32_t kCreateAfterNew = 0x8215D75Cu;
constexpr uint32_t kCreateAfterConstruct = 0x8215D76Cu;

// --- RaceSceneData::RaceSceneData (0x8215D6C8..0x8215D738).
constexpr uint32_t kConstructFrame = 112;
constexpr uint32_t kConstructAfterPrepare = 0x8215D6F4u;
constexpr uint32_t kModelConfigFirst = data::kCarSlots + race_scene::car_slot::kModelConfig;  // +48
static_assert(kModelConfigFirst == 48);
// lis r11,-32256; lfs f0,2608(r11): the light vectors' w.
constexpr uint64_t kTitleDataHigh = 0xFFFFFFFF82000000ull;
constexpr int32_t kLightWLow = static_cast<int32_t>(guest_words::kLightW & 0xFFFFu);
static_assert((guest_words::kLightW & 0xFFFF0000u) == 0x82000000u && kLightWLow == 2608);
constexpr uint32_t kVectorW[5] = {28, 44, 60, 76, 92};

// --- RaceSceneData::Destroy (0x8215D790..0x8215D7D8).
constexpr uint32_t kDestroyFrame = 96;
constexpr uint32_t kDestroyAfterFree = 0x8215D7C4u;

// --- RaceScene::CreateScenery (0x8215B790..0x8215B8xx).
constexpr uint32_t kSceneryFrame = 160;
constexpr int32_t kSetupRecord = 80;  // the 44-byte scenery set-up record on the frame
constexpr uint32_t kAfterSceneryCreate = 0x8215B7ACu;
constexpr uint32_t kAfterCreateEntries = 0x8215B84Cu;
constexpr uint32_t kAfterStartLoad = 0x8215B858u;
constexpr uint32_t kSceneryCreateEntries = 0x820F3020u;
constexpr uint32_t kSceneryStartLoad = 0x820F1E00u;
// lis r9,-32160; addi r9,r9,11936: the course variant rows (0x82602EA0).
constexpr uint32_t kVariantRows = guest_words::kCourseVariants;

// --- RaceScene::Build (0x8215D100..0x8215D2B0).
constexpr uint32_t kBuildFrame = 112;
constexpr uint32_t kAfterSetUpCars = 0x8215D11Cu;
constexpr uint32_t kAfterLightsSetUp = 0x8215D128u;
constexpr uint32_t kSplitEffectsCalls = 0x8215D15Cu;   // the first of six, 12 bytes apart
constexpr uint32_t kSplitAfterNew1 = 0x8215D1A0u;
constexpr uint32_t kSplitAfterInit1 = 0x8215D1CCu;
constexpr uint32_t kSplitAfterNew2 = 0x8215D1DCu;
constexpr uint32_t kSplitAfterInit2 = 0x8215D208u;
constexpr uint32_t kSingleEffectsCalls = 0x8215D21Cu;  // the first of three, 12 bytes apart
constexpr uint32_t kSingleAfterNew = 0x8215D240u;
constexpr uint32_t kSingleAfterInit = 0x8215D26Cu;
constexpr uint32_t kAfterStageEffects = 0x8215D2A0u;
constexpr uint32_t kSetUpCars = 0x8215C248u;
constexpr uint32_t kLightsSetUp = 0x8215CF78u;
constexpr uint32_t kPostEffectsCreate = 0x82138A18u;
constexpr uint32_t kScreenObjectInit = 0x82133000u;
constexpr uint32_t kStageEffectsApply = 0x8228F5C0u;
constexpr uint32_t kSplitKinds[6] = {5, 9, 6, 7, 11, 10};
constexpr uint32_t kSingleKinds[3] = {1, 2, 3};

// ScreenObject::Init's six set-up words.
struct ScreenSetUp {
    uint32_t width, height, word16, word20, pass, word84;
};
constexpr ScreenSetUp kSingleView = {1024, 576, 0, 0, 0, 599};
constexpr ScreenSetUp kSplitView1 = {1024, 288, 0, 0, 1, 599};
constexpr ScreenSetUp kSplitView2 = {1024, 288, 0, 288, 2, 601};

// --- RaceScene::Release (0x8215B720..0x8215B790).
constexpr uint32_t kReleaseFrame = 112;
constexpr uint32_t kAfterFreeScenery = 0x8215B73Cu;
constexpr uint32_t kAfterSceneReset = 0x8215B740u;
constexpr uint32_t kAfterSceneRelease = 0x8215B74Cu;
constexpr uint32_t kAfterDestroyRace = 0x8215B754u;
constexpr uint32_t kAfterScreenDestroy = 0x8215B76Cu;
constexpr uint32_t kAfterScreenFree = 0x8215B774u;
constexpr uint32_t kSceneReset = 0x820C4D88u;
constexpr uint32_t kSceneRelease = 0x820C9608u;
constexpr uint32_t kSceneReleaseCalls = 50;

// --- RaceScene::Register (0x8215D808..).
constexpr uint32_t kRegisterFrame = 176;
constexpr unsigned kRegisterSaved = 4;  // r31 to r28
static_assert(reg::kRecordsEnd + 8 * kRegisterSaved + 8 <= kRegisterFrame);
// The prologue (7 instructions), mr r31,r3 and the bl come before Create
// returns; li/stw of the state, li r30,0 and the two class addresses (4)
// before the first registration block.
constexpr uint32_t kRegisterAfterCreate = fn::kRegister + 4 * (7 + 1 + 1);
constexpr uint32_t kFirstBlock = kRegisterAfterCreate + 4 * (3 + 4);

using reg::kKeep;
using reg::kNoHandler;
using reg::Registration;

// In registration order.
constexpr Registration kTable[] = {
    {1, 0, h::kOnStartScenery, 2},
    {2, 3, h::kOnLoaded, 38},
    {38, 0, h::kOnUpdate, kKeep},
    {38, 1, h::kOnDraw, kKeep},
    {38, 29, h::kOnToggleEffects, kKeep},
    {38, 58, h::kOnToggleEffects, kKeep},
    {38, 44, kNoHandler, 32},
    {32, 3, h::kOnReloaded, 38},
    {38, 49, kNoHandler, 37},
    {37, 0, h::kNothing, kKeep},
    {37, 50, h::kOnReleased, 35},
};
static_assert(std::size(kTable) == mod::kRegisteredEntries);

// --- The handlers.
constexpr uint32_t kHandlerFrame = 96;
constexpr uint32_t kStartSceneryAfterCreate = 0x8215D0B4u;
constexpr uint32_t kReleasedAfterRelease = 0x8215D7ECu;

// One screen object: operator new(128,000) and, when that succeeded,
// ScreenObject::Init(r3 block, r4..r9 the set-up words); the object (or 0)
// is stored in the slot at r31 + slot.
void CreateScreenObject(PPCContext& ctx, uint8_t* base, uint32_t slot, const ScreenSetUp& setup,
                        uint32_t after_new, uint32_t after_init) {
    ctx.r3 = race_scene::screen_object::kSize;  // lis r3,1; ori r3,r3,62464
    ctx.lr = after_new;
    sub_825A6880(ctx, base);  // operator new
    if (U32(ctx.r3) != 0) {
        ctx.r9 = setup.word84;
        ctx.r8 = setup.pass;
        ctx.r7 = setup.word20;
        ctx.r6 = setup.word16;
        ctx.r5 = setup.height;
        ctx.r4 = setup.width;
        ctx.lr = after_init;
        sub_82133000(ctx, base);  // ScreenObject::Init
    } else {
        ctx.r3 = 0;
    }
    PPC_STORE_U32(U32(ctx.r31) + slot, ctx.r3);
}

}  // namespace

// sub_8215D738 RaceSceneData::Create(): 0 at 0x826D82D4, then 31,168 bytes
// from operator new, constructed, and their address at 0x826D82D4.
PPC_FUNC_IMPL(__imp__sub_8215D738) {
    guest_frames::Open(ctx, base, kCreateFrame, 1);
    ctx.r31 = kDataPointerHigh;
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31) + kDataPointerLow, ctx.r11);
    ctx.r3 = data::kSize;  // li r3,31168
    ctx.lr = kCreateAfterNew;
    sub_825A6880(ctx, base);  // operator new
    static_assert(kOperatorNew == 0x825A6880u);
    if (U32(ctx.r3) == 0) {
        // qel-fix: the title stored 0 and went on; every handler then used
        // the race scene data at guest 0 and Build wrote its car slots,
        // lights and screen-object slots over the bottom of guest memory.
        // No race can be shown without it.
        base::EndTitle(1, fmt::format("race scene data could not be allocated ({} bytes)", data::kSize));
    }
    ctx.lr = kCreateAfterConstruct;
    sub_8215D6C8(ctx, base);  // RaceSceneData::RaceSceneData
    PPC_STORE_U32(U32(ctx.r31) + kDataPointerLow, ctx.r3);
    guest_frames::Close(ctx, base, kCreateFrame, 1);
}

// sub_8215D6C8 RaceSceneData::RaceSceneData(r3 object): ModelConfig::Prepare
// on each car slot's ModelConfig (+48 + 4288 k, k = 0 to 6), then the w of
// the five vectors of each of the eleven light records (+30080 + 96 i) from
// the title's float at 0x82000A30. Nothing else is written. r3 the object.
PPC_FUNC_IMPL(__imp__sub_8215D6C8) {
    guest_frames::Open(ctx, base, kConstructFrame, 3);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = U32(ctx.r3 + kModelConfigFirst);
    ctx.r29 = race_scene_data::kCarSlotCount;  // li r29,7
    do {
        ctx.r3 = ctx.r30;
        ctx.lr = kConstructAfterPrepare;
        sub_820DB240(ctx, base);  // ModelConfig::Prepare
        ctx.r30 = U32(ctx.r30 + data::kCarSlotSize);
        ctx.r29 = U32(ctx.r29 - 1);
    } while (U32(ctx.r29) != 0);
    ctx.r11 = kTitleDataHigh;
    ctx.f0 = Lfs(base, U32(ctx.r11) + kLightWLow);
    ctx.r11 = U32(ctx.r31 + data::kLightRecords);
    ctx.ctr = data::kLightRecordCount;
    do {
        for (uint32_t w : kVectorW) Stfs(base, U32(ctx.r11) + w, ctx.f0);
        ctx.r11 = U32(ctx.r11 + data::kLightRecordSize);
        ctx.ctr = U32(ctx.ctr - 1);
    } while (U32(ctx.ctr) != 0);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kConstructFrame, 3);
}

// sub_8215D790 RaceSceneData::Destroy(): nothing when 0x826D82D4 holds 0;
// otherwise the block is freed. Its word keeps the address. The element
// destructors the title runs over each car slot's ModelConfig arrays first
// are all the empty one: they are not called.
PPC_FUNC_IMPL(__imp__sub_8215D790) {
    ctx.r3 = LoadDataPointer(ctx, base);
    if (U32(ctx.r3) == 0) return;
    guest_frames::Open(ctx, base, kDestroyFrame, 0);
    ctx.lr = kDestroyAfterFree;
    sub_825A9B58(ctx, base);  // free
    static_assert(kFree == 0x825A9B58u);
    guest_frames::Close(ctx, base, kDestroyFrame, 0);
}

// sub_8215B790 RaceScene::CreateScenery(r3 data): Scenery::Create, its record
// into data+0, the 44-byte set-up record (split-screen flag, the course
// variant's two words), Scenery::CreateEntries and Scenery::StartLoad.
PPC_FUNC_IMPL(__imp__sub_8215B790) {
    guest_frames::Open(ctx, base, kSceneryFrame, 1);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.lr = kAfterSceneryCreate;
    sub_820F2F88(ctx, base);  // Scenery::Create
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kSceneryLow);
    PPC_STORE_U32(U32(ctx.r31) + data::kScenery, ctx.r11);
    // The course variant: 3 for set-up keys 8 to 10, else the race data's +32.
    if (FixedVariantKey(ctx, base)) {
        ctx.r11 = race_scene::kFixedVariant;
    } else {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r10) + race_data::kWord32);
    }
    ctx.r9 = kVariantRows;  // lis/addi
    ctx.r11 = U32(ctx.r11 << 3);  // rlwinm r11,r11,3,0,28
    ctx.r11 = U32(ctx.r11 + ctx.r9);
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r11) + 0);
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r11) + 4);
    LoadSetupOrigin(ctx, base);
    // xori r11,r11,4; cntlzw r11,r11; rlwinm r11,r11,27,31,31: 1 for origin 4.
    ctx.r11 = ctx.r11 ^ race_scene::kSplitScreenOrigin;
    ctx.r11 = Cntlzw(ctx.r11);
    ctx.r11 = Rlwinm(ctx.r11, 27, 31, 31);
    ctx.r10 = 1;
    ctx.r6 = 0;
    const uint32_t record = U32(ctx.r1) + kSetupRecord;
    PPC_STORE_U32(record + 0, ctx.r10);
    PPC_STORE_U32(record + 4, ctx.r11);
    PPC_STORE_U32(record + 8, ctx.r6);
    PPC_STORE_U32(record + 12, ctx.r6);
    PPC_STORE_U32(record + 16, ctx.r6);
    PPC_STORE_U32(record + 20, ctx.r6);
    PPC_STORE_U32(record + 24, ctx.r8);
    PPC_STORE_U32(record + 28, ctx.r7);
    // The title leaves +32 as the frame held it; the scenery copies the whole
    // record, so it gets 0 here rather than an old stack word.
    PPC_STORE_U32(record + 32, ctx.r6);
    PPC_STORE_U32(record + 36, ctx.r6);
    PPC_STORE_U32(record + 40, ctx.r6);
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + kSceneryLow);
    ctx.r4 = record;
    ctx.lr = kAfterCreateEntries;
    sub_820F3020(ctx, base);  // Scenery::CreateEntries
    static_assert(kSceneryCreateEntries == 0x820F3020u);
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + kSceneryLow);
    ctx.lr = kAfterStartLoad;
    sub_820F1E00(ctx, base);  // Scenery::StartLoad
    static_assert(kSceneryStartLoad == 0x820F1E00u);
    guest_frames::Close(ctx, base, kSceneryFrame, 1);
}

// sub_8215D100 RaceScene::Build(r3 data): the cars (d+16), the lights
// (d+30064), the three screen-object slots cleared, then for a split screen
// (set-up origin 4) post effects 5, 9, 6, 7, 11, 10 and the two half-screen
// objects, else post effects 1, 2, 3 and the single view's object; last the
// stage's effect settings.
PPC_FUNC_IMPL(__imp__sub_8215D100) {
    guest_frames::Open(ctx, base, kBuildFrame, 2);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r3 = U32(ctx.r31 + data::kCarSlotCount);
    ctx.lr = kAfterSetUpCars;
    sub_8215C248(ctx, base);  // RaceScene::SetUpCars
    static_assert(kSetUpCars == 0x8215C248u);
    ctx.r3 = U32(ctx.r31 + data::kLights);
    ctx.lr = kAfterLightsSetUp;
    sub_8215CF78(ctx, base);  // RaceLights::SetUp
    static_assert(kLightsSetUp == 0x8215CF78u);
    ctx.r30 = 0;
    for (uint32_t slot : data::kScreenSlots) PPC_STORE_U32(U32(ctx.r31) + slot, ctx.r30);
    LoadSetupOrigin(ctx, base);
    static_assert(kPostEffectsCreate == 0x82138A18u && kScreenObjectInit == 0x82133000u);
    if (U32(ctx.r11) == race_scene::kSplitScreenOrigin) {
        uint32_t at = kSplitEffectsCalls;
        for (uint32_t kind : kSplitKinds) {
            ctx.r4 = kind;
            ctx.r3 = 0;
            ctx.lr = at;
            sub_82138A18(ctx, base);  // PostEffects::Create
            at += 12;
        }
        CreateScreenObject(ctx, base, data::kSplitView1, kSplitView1, kSplitAfterNew1, kSplitAfterInit1);
        CreateScreenObject(ctx, base, data::kSplitView2, kSplitView2, kSplitAfterNew2, kSplitAfterInit2);
    } else {
        uint32_t at = kSingleEffectsCalls;
        for (uint32_t kind : kSingleKinds) {
            ctx.r4 = kind;
            ctx.r3 = 0;
            ctx.lr = at;
            sub_82138A18(ctx, base);  // PostEffects::Create
            at += 12;
        }
        CreateScreenObject(ctx, base, data::kSingleView, kSingleView, kSingleAfterNew, kSingleAfterInit);
    }
    // The stage's effect settings: (1, 0) for set-up keys 8 to 10, else
    // (0, the race data's +32).
    if (FixedVariantKey(ctx, base)) {
        ctx.r4 = 0;
        ctx.r3 = 1;
    } else {
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r10) + race_data::kWord32);
        ctx.r3 = 0;
    }
    ctx.lr = kAfterStageEffects;
    sub_8228F5C0(ctx, base);  // StageEffects::Apply
    static_assert(kStageEffectsApply == 0x8228F5C0u);
    guest_frames::Close(ctx, base, kBuildFrame, 2);
}

// sub_8215B720 RaceScene::Release(r3 data): the course scenery released,
// the scene reset and Scene::Release 50 times, the race's post effects
// destroyed, then each screen object destroyed and freed, its slot 0.
PPC_FUNC_IMPL(__imp__sub_8215B720) {
    guest_frames::Open(ctx, base, kReleaseFrame, 3);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.lr = kAfterFreeScenery;
    sub_8215AA88(ctx, base);  // RaceScene::FreeScenery
    ctx.lr = kAfterSceneReset;
    sub_820C4D88(ctx, base);  // Scene::Reset
    static_assert(kSceneReset == 0x820C4D88u && kSceneRelease == 0x820C9608u);
    ctx.r30 = kSceneReleaseCalls;
    do {
        ctx.lr = kAfterSceneRelease;
        sub_820C9608(ctx, base);  // Scene::Release
        ctx.r30 = U32(ctx.r30 - 1);
    } while (U32(ctx.r30) != 0);
    ctx.lr = kAfterDestroyRace;
    sub_82133A70(ctx, base);  // PostEffects::DestroyRace
    ctx.r29 = 0;
    for (uint32_t slot : data::kScreenSlots) {
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + slot);
        if (U32(ctx.r30) != 0) {
            ctx.r3 = ctx.r30;
            ctx.lr = kAfterScreenDestroy;
            sub_82132FC8(ctx, base);  // ScreenObject::~ScreenObject
            ctx.r3 = ctx.r30;
            ctx.lr = kAfterScreenFree;
            sub_825A9B58(ctx, base);  // free
        }
        PPC_STORE_U32(U32(ctx.r31) + slot, ctx.r29);
    }
    guest_frames::Close(ctx, base, kReleaseFrame, 3);
}

// sub_8215D808 RaceScene::Register(r3 module): the race scene data created,
// state 1, then the eleven rows in order.
PPC_FUNC_IMPL(__imp__sub_8215D808) {
    guest_frames::Open(ctx, base, kRegisterFrame, kRegisterSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.lr = kRegisterAfterCreate;
    sub_8215D738(ctx, base);  // RaceSceneData::Create
    ctx.r11 = mod::kInitialState;
    PPC_STORE_U32(U32(ctx.r31) + mod::kState, ctx.r11);
    ctx.r30 = 0;
    reg::LoadDelegateClasses(ctx);
    reg::RegisterAll(ctx, base, kTable, kFirstBlock);
    guest_frames::Close(ctx, base, kRegisterFrame, kRegisterSaved);
}

// sub_8215D0F8: an empty routine reached only through title data.
PPC_FUNC_IMPL(__imp__sub_8215D0F8) {}

// sub_8215D098 RaceScene::OnStartScenery(r3 module, r4 messages): the
// scenery created for the race scene data, then the module's +9608 := 0.
PPC_FUNC_IMPL(__imp__sub_8215D098) {
    guest_frames::Open(ctx, base, kHandlerFrame, 1);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r3 = LoadDataPointer(ctx, base);
    ctx.lr = kStartSceneryAfterCreate;
    sub_8215B790(ctx, base);  // RaceScene::CreateScenery
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31) + mod::kEffectsToggled, ctx.r11);
    guest_frames::Close(ctx, base, kHandlerFrame, 1);
}

// sub_8215D528 RaceScene::OnLoaded(r3 module, r4 messages): b Build.
PPC_FUNC_IMPL(__imp__sub_8215D528) {
    ctx.r3 = LoadDataPointer(ctx, base);
    sub_8215D100(ctx, base);  // b RaceScene::Build
}

// sub_8215D538 RaceScene::OnUpdate(r3 module, r4 messages): b Update.
PPC_FUNC_IMPL(__imp__sub_8215D538) {
    ctx.r3 = LoadDataPointer(ctx, base);
    sub_8215D2B0(ctx, base);  // b RaceScene::Update
}

// sub_8215C770 RaceScene::OnDraw(r3 module, r4 messages): b Race::Draw.
PPC_FUNC_IMPL(__imp__sub_8215C770) {
    ctx.r3 = LoadDataPointer(ctx, base);
    sub_8215B4F8(ctx, base);  // b Race::Draw
}

// sub_8215C750 RaceScene::OnToggleEffects(r3 module, r4 messages): +9608
// flipped (0 becomes 1, anything else 0), then b Race::ToggleEffects.
PPC_FUNC_IMPL(__imp__sub_8215C750) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + mod::kEffectsToggled);
    // cntlzw r11,r11; rlwinm r11,r11,27,31,31: 1 when it was 0.
    ctx.r11 = Cntlzw(ctx.r11);
    ctx.r11 = Rlwinm(ctx.r11, 27, 31, 31);
    PPC_STORE_U32(U32(ctx.r3) + mod::kEffectsToggled, ctx.r11);
    ctx.r3 = LoadDataPointer(ctx, base);
    sub_8215B690(ctx, base);  // b Race::ToggleEffects
}

// sub_8215D0D8 RaceScene::OnReloaded(r3 module, r4 messages): a pending
// effects switch undone (+9608 := 0 and b Race::ToggleEffects) when +9608
// is non-zero; otherwise nothing.
PPC_FUNC_IMPL(__imp__sub_8215D0D8) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + mod::kEffectsToggled);
    if (U32(ctx.r11) == 0) return;
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r3) + mod::kEffectsToggled, ctx.r11);
    ctx.r3 = LoadDataPointer(ctx, base);
    sub_8215B690(ctx, base);  // b Race::ToggleEffects
}

// sub_8215D7D8 RaceScene::OnReleased(r3 module, r4 messages): Release on
// the race scene data, then b RaceSceneData::Destroy.
PPC_FUNC_IMPL(__imp__sub_8215D7D8) {
    guest_frames::Open(ctx, base, kHandlerFrame, 0);
    ctx.r3 = LoadDataPointer(ctx, base);
    ctx.lr = kReleasedAfterRelease;
    sub_8215B720(ctx, base);  // RaceScene::Release
    guest_frames::Close(ctx, base, kHandlerFrame, 0);
    sub_8215D790(ctx, base);  // b RaceSceneData::Destroy
}
