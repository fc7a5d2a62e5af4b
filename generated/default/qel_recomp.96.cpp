// Translated functions: the race mode (mode 1) and mode 8, with the race
// cameras task record and mode 8's block they embed.
#include "qel_pch.h"

#include "records/game_modes.h"
#include "records/guest_call.h"
#include "records/message_tables.h"
#include "records/mode_construction.h"

using namespace game_core;

namespace {

namespace cams = race_cameras_record;

// The constant F at every 16 bytes of +44 .. +252 and +284 .. +332.
void FillViewConstants(uint8_t* base, uint32_t view, uint32_t one) {
    // Steps of 16 from 44 to 252 give 14 words, and the second loop adds 4, at 284, 300, 316 and
    // 332. The loops stay separate because the next step after 252 would be 268, which must not be
    // written here.
    for (uint32_t at = 44; at <= 252; at += 16) PPC_STORE_U32(view + at, one);
    for (uint32_t at = 284; at <= 332; at += 16) PPC_STORE_U32(view + at, one);
}

// Writes only selected words of a view: the class word, zeros at +16 and +20, the repeated
// constant, and one more constant at an offset the caller picks, since that last position differs
// between view kinds. Everything else in the view keeps whatever the memory held, so a caller must
// not count on it being zero.
void BuildView(uint8_t* base, uint32_t view, uint32_t view_class, uint32_t last, uint32_t one) {
    PPC_STORE_U32(view, view_class);
    PPC_STORE_U32(view + 16, 0);
    PPC_STORE_U32(view + 20, 0);
    FillViewConstants(base, view, one);
    PPC_STORE_U32(view + last, one);
}

}  // namespace

// PackageHolder::PackageHolder (0x821067A0): r3 = holder; returns it.
PPC_FUNC_IMPL(__imp__sub_821067A0) {
    // The address is kept in a local because the calls below reuse r3 for their own argument and
    // result; it is put back into r3 at the end as the return value.
    const uint32_t holder = R3(ctx);
    PushFrame(ctx, base, 96);
    CallOn(ctx, base, kResourcePackageConstruct, holder + package_holder::kPackage, 0x821067B8);
    // Six consecutive 32-bit words, 24 bytes in all, cleared after the package has been
    // constructed.
    for (uint32_t w = 0; w < 6; ++w) PPC_STORE_U32(holder + package_holder::kWords + 4 * w, 0);
    PopFrame(ctx, base);
    ctx.r3 = holder;
}

// CameraSequence::CameraSequence (0x82106A50): r3 = sequence; returns it.
PPC_FUNC_IMPL(__imp__sub_82106A50) {
    const uint32_t sequence = R3(ctx);
    PushFrame(ctx, base, 96);
    // The same opening writes as BuildView, but without the extra last constant, so the helper is
    // not used here.
    PPC_STORE_U32(sequence, cams::kSequenceClass);
    PPC_STORE_U32(sequence + 16, 0);
    PPC_STORE_U32(sequence + 20, 0);
    // The constant is loaded as a 32-bit word and stored as one, so its bit pattern reaches the
    // view without passing through a floating-point conversion.
    FillViewConstants(base, sequence, PPC_LOAD_U32(cams::kOne));
    ctx.r3 = sequence + cams::kSequencePackage;
    // A direct C++ call does not set the guest link register, so the guest return address is
    // placed in it by hand before the callee runs.
    ctx.lr = 0x82106AD0;
    sub_821067A0(ctx, base);
    PopFrame(ctx, base);
    ctx.r3 = sequence;
}

// RaceCameras::RaceCameras (0x82107168): r3 = task record; returns it.
PPC_FUNC_IMPL(__imp__sub_82107168) {
    const uint32_t at = R3(ctx);
    PushFrame(ctx, base, 112);
    const uint32_t one = PPC_LOAD_U32(cams::kOne);  // copied raw
    PPC_STORE_U32(at, cams::kClass);
    ClearTable(ctx, base, at + cams::kTable, 0x82107194);
    // Two views of the same class lie side by side, kViewSize apart: i = 0 starts at
    // kCarSizedViews and i = 1 one view size later.
    for (uint32_t i = 0; i < 2; ++i)
        BuildView(base, at + cams::kCarSizedViews + cams::kViewSize * i, cams::kCarSizedViewClass, cams::kViewLastConstant, one);
    BuildView(base, at + cams::kFixedView, cams::kFixedViewClass, cams::kViewLastConstant, one);
    // The chase view takes its own offset for the last constant, unlike the three views built
    // before it.
    BuildView(base, at + cams::kChaseView, cams::kChaseViewClass, cams::kChaseViewLastConstant, one);
    CallOn(ctx, base, kTracksideCamerasConstruct, at + cams::kTrackside, 0x82107264);
    ctx.r3 = at + cams::kSequence;
    ctx.lr = 0x82107270;
    sub_82106A50(ctx, base);
    CallOn(ctx, base, kStageViewConstruct, at + cams::kStageView, 0x8210727C);
    // These records share the views' stride but get just one word each; no class word or zeros are
    // written to them here.
    for (uint32_t i = 0; i < cams::kRecordCount; ++i)
        PPC_STORE_U32(at + cams::kRecords + cams::kViewSize * i + cams::kRecordConstant, one);
    // The tail is four words: the first becomes all ones, which is -1 when read as signed, and the
    // other three become zero.
    PPC_STORE_U32(at + cams::kTail, 0xFFFFFFFFu);
    for (uint32_t w = 1; w < 4; ++w) PPC_STORE_U32(at + cams::kTail + 4 * w, 0);
    PopFrame(ctx, base);
    ctx.r3 = at;
}

// TracksideCameras::DestroyZoneSlots (0x82106A00): r3 = task record + 13360,
// the trackside cameras; the four zone file slots, last first.
PPC_FUNC_IMPL(__imp__sub_82106A00) {
    const uint32_t trackside = R3(ctx);
    PushFrame(ctx, base, 96);
    uint32_t site = 0x82106A18;
    // The slots are destroyed in the order the table lists them, so reordering kZoneSlots changes
    // the teardown order. The site moves on by 12, three 4-byte instructions per call: 0x82106A18,
    // then 0x82106A24, and so on.
    for (uint32_t slot : cams::kZoneSlots) {
        CallOn(ctx, base, kZoneSlotDestruct, trackside + slot, site);
        site += 12;
    }
    PopFrame(ctx, base);
}

// RaceCameras::~RaceCameras (0x82106AF0): r3 = task record.
PPC_FUNC_IMPL(__imp__sub_82106AF0) {
    const uint32_t at = R3(ctx);
    PushFrame(ctx, base, 96);
    // The class word is set again before anything is torn down, so a virtual call made during
    // teardown would resolve to this class, as in a C++ destructor.
    PPC_STORE_U32(at, cams::kClass);
    for (uint32_t w = 0; w < 6; ++w) PPC_STORE_U32(at + cams::kClearedOnTeardown + 4 * w, 0);
    CallOn(ctx, base, kResourcePackageDestruct, at + cams::kPackage, 0x82106B2C);
    ctx.r3 = at + cams::kTrackside;
    ctx.lr = 0x82106B38;
    sub_82106A00(ctx, base);
    PopFrame(ctx, base);
    ctx.r3 = at;
}

// RaceCameras::DeletingDestructor (0x82106B60): r3 = task record, r4 = flags.
PPC_FUNC_IMPL(__imp__sub_82106B60) {
    // Both arguments are read before the first call, because r4 is a volatile register that the
    // destructor may overwrite.
    const uint32_t at = R3(ctx), flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    ctx.r3 = at;
    ctx.lr = 0x82106B7C;
    sub_82106AF0(ctx, base);
    // Freeing has to follow the destructor, which still reads and writes the record. The address
    // returned below is only a value once the storage has been released.
    FreeWhenFlagged(ctx, base, at, flags, 0x82106B8C);
    PopFrame(ctx, base);
    ctx.r3 = at;
}

// RaceMode::RaceMode (0x821073B8): r3 = object; returns it.
PPC_FUNC_IMPL(__imp__sub_821073B8) {
    namespace race = race_mode_layout;
    const uint32_t mode = R3(ctx);
    PushFrame(ctx, base, 112);
    // The base comes first and receives both class words, one for the mode and one for the
    // messages record embedded in it; the members are set up afterwards.
    ConstructModeBase(ctx, base, mode, race::kClass, race::kMessagesClass, 0x821073D0);
    ClearTable(ctx, base, mode + race::kModule1, 0x82107438);
    ctx.r3 = mode + race::kCameras;
    ctx.lr = 0x82107450;
    sub_82107168(ctx, base);
    uint32_t site = 0x82107460;
    // Each pass advances the site by 20, or five instructions. Five modules use 0x82107460 to
    // 0x821074B0, and one more step gives 0x821074C4, the site used for module 7 below.
    for (uint32_t module : race::kModules2To6) {
        ClearTable(ctx, base, mode + module, site);
        site += 20;
    }
    ClearTable(ctx, base, mode + race::kModule7, 0x821074C4);
    CallOn(ctx, base, kResourcePackageConstruct, mode + race::kModule7Package, 0x821074D8);
    ClearTable(ctx, base, mode + race::kModule8, 0x821074E8);
    ctx.r3 = mode + race::kModule8Overlays;
    ctx.lr = 0x82107500;
    sub_8215DE80(ctx, base);  // RaceOverlays::Clear
    ClearTable(ctx, base, mode + race::kModule9, 0x8210750C);
    PopFrame(ctx, base);
    ctx.r3 = mode;
}

// RaceMode::~RaceMode (0x82107518): r3 = mode.
PPC_FUNC_IMPL(__imp__sub_82107518) {
    namespace race = race_mode_layout;
    const uint32_t mode = R3(ctx);
    PushFrame(ctx, base, 96);
    // Both class words are put back to the race mode's own before its members go, matching what
    // the constructor passed to the base.
    PPC_STORE_U32(mode + game_mode::kClass, race::kClass);
    PPC_STORE_U32(mode + game_mode::kMessages + game_messages::kClass, race::kMessagesClass);
    // Teardown runs against construction order: the overlays, then module 7's package, then the
    // cameras. The modules that only had a table cleared need no call here.
    ctx.r3 = mode + race::kModule8Overlays;
    ctx.lr = 0x82107544;
    sub_8215E1D0(ctx, base);  // RaceOverlays::Shutdown
    ctx.r3 = mode + race::kModule7Package;
    ctx.lr = 0x82107550;
    sub_82106540(ctx, base);
    ctx.r3 = mode + race::kCameras;
    ctx.lr = 0x8210755C;
    sub_82106AF0(ctx, base);
    // Done last, so the object keeps the race mode's class words for as long as its members are
    // being torn down.
    RestoreBaseClasses(base, mode);
    PopFrame(ctx, base);
    ctx.r3 = mode;
}

// RaceMode::DeletingDestructor (0x82107590): r3 = mode, r4 = flags.
PPC_FUNC_IMPL(__imp__sub_82107590) {
    const uint32_t mode = R3(ctx), flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    ctx.r3 = mode;
    ctx.lr = 0x821075AC;
    sub_82107518(ctx, base);
    FreeWhenFlagged(ctx, base, mode, flags, 0x821075BC);
    PopFrame(ctx, base);
    ctx.r3 = mode;
}

// GameMode8Block::GameMode8Block (0x821075E0): r3 = block; returns it.
PPC_FUNC_IMPL(__imp__sub_821075E0) {
    namespace m8 = game_mode8_layout;
    const uint32_t at = R3(ctx);
    PushFrame(ctx, base, 96);
    // Here the site is the address of the call itself, and the link register gets the instruction
    // after it: 0x82107604 gives 0x82107608.
    auto reset = [&](uint32_t offset, uint32_t site) {
        ctx.r3 = at + offset;
        ctx.lr = site + 4;
        sub_82107358(ctx, base);
    };
    CallOn(ctx, base, 0x8223D2F0u, at, 0x821075F8);
    reset(m8::kResetModules[0], 0x82107604);
    CallOn(ctx, base, 0x8223F140u, at + 19544, 0x82107610);
    CallOn(ctx, base, 0x8223DFC0u, at + 30912, 0x8210761C);
    CallOn(ctx, base, 0x822386F0u, at + 42740, 0x82107628);
    reset(m8::kResetModules[1], 0x82107634);
    reset(m8::kResetModules[2], 0x82107640);
    reset(m8::kResetModules[3], 0x8210764C);
    // A full word and then a single byte are cleared; the bytes next to the flag are left as they
    // were.
    PPC_STORE_U32(at + m8::kWord, 0);
    PPC_STORE_U8(at + m8::kFlagByte, 0);
    PopFrame(ctx, base);
    ctx.r3 = at;
}

// GameMode8Block::~GameMode8Block (0x82106BB0): r3 = block; its modules, last first.
PPC_FUNC_IMPL(__imp__sub_82106BB0) {
    const uint32_t at = R3(ctx);
    PushFrame(ctx, base, 96);
    // The offsets fall from 42740 to 0, so the module at the start of the block, the first one
    // constructed, is destroyed last.
    CallOn(ctx, base, 0x82238368u, at + 42740, 0x82106BC8);
    CallOn(ctx, base, 0x822531F0u, at + 41952, 0x82106BD4);
    CallOn(ctx, base, 0x82255198u, at + 30912, 0x82106BE0);
    CallOn(ctx, base, 0x822544E8u, at + 30388, 0x82106BEC);
    CallOn(ctx, base, 0x82257548u, at + 19544, 0x82106BF8);
    CallOn(ctx, base, 0x8223BF00u, at, 0x82106C04);
    PopFrame(ctx, base);
    ctx.r3 = at;
}

// GameMode8::GameMode8 (0x82107670): r3 = object; returns it.
PPC_FUNC_IMPL(__imp__sub_82107670) {
    namespace m8 = game_mode8_layout;
    const uint32_t mode = R3(ctx);
    PushFrame(ctx, base, 96);
    ConstructModeBase(ctx, base, mode, m8::kClass, m8::kMessagesClass, 0x82107688);
    ctx.r3 = mode + m8::kBlock;
    ctx.lr = 0x821076E0;
    // The block is embedded in the mode at kBlock, so it is built in place and needs no allocation
    // or free of its own.
    sub_821075E0(ctx, base);
    PopFrame(ctx, base);
    ctx.r3 = mode;
}

// GameMode8::~GameMode8 (0x821076F8): r3 = mode.
PPC_FUNC_IMPL(__imp__sub_821076F8) {
    namespace m8 = game_mode8_layout;
    const uint32_t mode = R3(ctx);
    PushFrame(ctx, base, 96);
    PPC_STORE_U32(mode + game_mode::kClass, m8::kClass);
    PPC_STORE_U32(mode + game_mode::kMessages + game_messages::kClass, m8::kMessagesClass);
    ctx.r3 = mode + m8::kBlock;
    ctx.lr = 0x82107728;
    sub_82106BB0(ctx, base);
    // The block's modules are already gone by this point; only then does the object stop carrying
    // mode 8's class words.
    RestoreBaseClasses(base, mode);
    PopFrame(ctx, base);
    ctx.r3 = mode;
}

// GameMode8::DeletingDestructor (0x82107758): r3 = mode, r4 = flags.
PPC_FUNC_IMPL(__imp__sub_82107758) {
    const uint32_t mode = R3(ctx), flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    ctx.r3 = mode;
    ctx.lr = 0x82107774;
    sub_821076F8(ctx, base);
    // The mode and its embedded block share one allocation, so this single conditional free covers
    // both.
    FreeWhenFlagged(ctx, base, mode, flags, 0x82107784);
    PopFrame(ctx, base);
    ctx.r3 = mode;
}
