// Translated functions: the pool-A kind-6 object's set-up, its packed
// resource's completion and its finishing step. The set-up copies its
// owner's ModelParams member-wise, requests the packed resource n + 22529
// into pages of its own and creates its 16 x 16 texture. The completion
// takes the package, the skeleton and the six part models as entries of the
// resource's packed table: the package is loaded and bound into the first
// vector, the texture update's words rewritten, the first named entry found;
// the skeleton posed, its four named nodes' matrices copied and their
// positions turned; the six models loaded. The finishing step gives the part
// models their texture source and texture and, for a positive code, the
// package's second named entry.
//
// The completion runs on the archive's streaming thread while the main
// thread polls the block's state: it publishes the state last, after every
// word it builds (guest_publish.h).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::kind6_sites).
#include <cstdint>
#include <optional>

#include "base/log.h"
#include "debug/draw_steps.h"
#include "guest/shared_words.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "matrix_product_steps.h"
#include "packed_table_bounds.h"
#include "pool_a_kind_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "records/skeleton.h"
#include "title_word_loads.h"

namespace k6 = pool_a::kind6;
namespace fn = pool_a::kind6_fn;
namespace sites = pool_a::kind6_sites;
namespace title = pool_a::title;
namespace rb = scene_core::resource_block;
namespace gm = scene_core::game_model;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

// The completion's frame: R (the turn) and the identity it turns from, then
// the name buffer (the format's own text and two %s of at most 255 bytes
// each, with room to spare). r31 the object, r30 the table, r29 the node,
// r28 the node count, r27 the name index, r26 a part.
constexpr uint32_t kR = 96;
constexpr uint32_t kIdentity = 160;
constexpr uint32_t kName = 224;
constexpr uint32_t kNameBytes = 800;
constexpr unsigned kSaved = 6;
constexpr uint32_t kLoadedFrame = 1104;
static_assert(kName + kNameBytes + 8 + 8 * kSaved <= kLoadedFrame && kLoadedFrame % 16 == 0);
static_assert(kR % 16 == 0 && kIdentity % 16 == 0);
// The finishing step's: the name buffer from +96; r31 the object, r30 a
// part, r29 its counter.
constexpr uint32_t kFinishName = 96;
constexpr unsigned kFinishSaved = 3;
constexpr uint32_t kFinishFrame = 928;
static_assert(kFinishName + kNameBytes + 8 + 8 * kFinishSaved <= kFinishFrame && kFinishFrame % 16 == 0);
constexpr uint32_t kSetUpFrame = 112;
constexpr uint32_t kUpdateStackValues = 8;  // codes 0..7 in r7..r10, the 16 bytes at +3696 on the stack
constexpr uint32_t kArgs = 80;

static_assert(fn::kPackedEntry == 0x82294730u && pool_a::body::fn::kFindNamedEntry == 0x820D09B8u);
static_assert(pool_a::body::fn::kVec4Transform == 0x820AB560u && pool_a::body::fn::kEntryAddress == 0x82597118u);
static_assert(scene_core::fn::kLoadBlock == 0x820D07C8u && scene_core::fn::kGameModelSetPair444 == 0x820CE9F8u);

uint32_t R1(const PPCContext& ctx, uint32_t offset) { return U32(ctx.r1 + offset); }

// The packed model name: entry n of kind 6's name table, 0 for none.
// qel-fix: the title took entry n of the table at 0x82601980 for any model
// number; the table holds 32 entries and the car colour pairs follow it, so
// a number from 32 on (and any number past 44, from the car configuration)
// printed a string from a colour word's address. Such a number names no
// entry.
uint32_t PackedName(PPCContext& ctx, uint8_t* base) {
    const std::optional<uint32_t> n = pool_a::model_number::Read(base, U32(ctx.r31 + k6::kParams));
    if (!n || *n >= title::kPackedNameSlots) {
        base::Log(base::LogLevel::kWarning,
                  "pool-A object {:08X} (kind 6): model number {} has no entry in the packed name table (0..{}); "
                  "no named entry is looked up",
                  U32(ctx.r31), static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r31 + k6::kParams))),
                  title::kPackedNameSlots - 1);
        return 0;
    }
    ctx.r11 = U32(*n << 2);                                      // slwi r11,r11,2
    ctx.r10 = Lis(title::kPackedModelNames);                     // lis r10,-32160
    ctx.r10 = Join(ctx.r10, Low(title::kPackedModelNames));      // addi r10,r10,6528
    return PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                 // lwzx r5,r10,r11
}

// print(buffer at r1 + at, format, name, suffix); false with no name.
bool PrintName(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t format, uint32_t suffix, uint32_t site) {
    const uint32_t name = PackedName(ctx, base);
    if (name == 0) return false;
    ctx.r5 = name;
    ctx.r6 = Lis(suffix);                                        // lis r6,suffix@ha
    ctx.r6 = Join(ctx.r6, Low(suffix));                          // addi r6,r6,suffix@l
    ctx.r4 = Lis(format);                                        // lis r4,format@ha
    ctx.r4 = Join(ctx.r4, Low(format));                          // addi r4,r4,format@l
    ctx.r3 = R1(ctx, at);                                        // addi r3,r1,at
    Call(ctx, base, &sub_825A93D0, site);                        // bl the formatted print
    return true;
}

// The packed table in the block's buffer (r30), read through one rule.
// qel-fix: the title took the entries' offsets as the file set them and
// handed the loaders whatever they pointed at, inside the read or not. The
// table must fit the read (4 + 4 x count bytes within the block's size word)
// and an entry's first word must lie inside it; an entry that does not is
// absent (0), and what it would build is left unbuilt.
struct PackedTable {
    uint32_t table = 0, size = 0, count = 0;
    bool fits = false;
};

PackedTable ReadTable(PPCContext& ctx, uint8_t* base) {
    PackedTable t;
    t.table = U32(ctx.r30);
    t.size = PPC_LOAD_U32(U32(ctx.r31 + k6::kBlockSize));
    if (t.table == 0 || t.size < 4) {
        base::Log(base::LogLevel::kWarning,
                  "pool-A object {:08X} (kind 6): the packed resource ({} bytes) holds no table; nothing is built "
                  "from it",
                  U32(ctx.r31), t.size);
        return t;
    }
    t.count = packed_table_bounds::LittleWord(base, t.table);
    t.fits = packed_table_bounds::TableInside(base, t.table, t.size);
    if (!t.fits)
        base::Log(base::LogLevel::kWarning,
                  "pool-A object {:08X} (kind 6): the packed table's {} entries do not fit the resource's {} bytes; "
                  "nothing is built from it",
                  U32(ctx.r31), t.count, t.size);
    return t;
}

// Entry i of the table, PackedTable::Entry(table, i, 1) when it lies inside
// the read, else 0.
uint32_t Entry(PPCContext& ctx, uint8_t* base, const PackedTable& t, uint32_t i, uint32_t site) {
    if (!t.fits) return 0;
    if (!packed_table_bounds::EntryInside(base, t.table, t.size, i)) {
        base::Log(base::LogLevel::kWarning,
                  "pool-A object {:08X} (kind 6): packed entry {} at offset {} lies outside the resource's {} "
                  "bytes; it is absent",
                  U32(ctx.r31), i, packed_table_bounds::LittleWord(base, U32(t.table + 4 + 4 * i)), t.size);
        return 0;
    }
    ctx.r5 = 1;                                                  // li r5,1
    ctx.r4 = i;                                                  // li r4,i
    ctx.r3 = t.table;                                            // mr r3,r30
    Call(ctx, base, &sub_82294730, site);                        // bl PackedTable::Entry
    return U32(ctx.r3);
}

// Steps 2 to 4: the package loaded and bound, the update, the first entry.
void BuildPackage(PPCContext& ctx, uint8_t* base, const PackedTable& t, bool named) {
    ctx.r4 = Entry(ctx, base, t, k6::kPackageEntry, sites::kLoadedPackageEntry);
    if (U32(ctx.r4) != 0) {
        ctx.r3 = U32(ctx.r31 + k6::Package(0));                  // addi r3,r31,4016
        Call(ctx, base, &sub_82596F68, sites::kLoadedPackage);   // bl ResourcePackage::Load
    }
    ctx.r5 = U32(ctx.r31 + k6::Package(0));                      // addi r5,r31,4016
    ctx.r4 = 0;                                                  // li r4,0
    ctx.r3 = U32(ctx.r31 + k6::Vector(0));                       // addi r3,r31,4064
    guest_frames::CallSlot(ctx, base, pool_a::body::fn::kVectorBindSlot, sites::kLoadedBind);  // slot 4: bind
    // DynamicTexture::Update on +7040 .. +7052: codes 0..7 by value in r7 to
    // r10, the 16 bytes at +3696 on the stack.
    for (uint32_t v = 0; v < 4; ++v) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + k6::kTextureValue + 4 * v));   // lwz r11,3696+4v(r31)
        PPC_STORE_U32(R1(ctx, kArgs + 4 * v), U32(ctx.r11));                  // stw r11,80+4v(r1)
    }
    static_assert(k6::kTextureCodes + 4 * kUpdateStackValues == k6::kTextureValue);
    ctx.r10 = PPC_LOAD_U64(U32(ctx.r31 + k6::kTextureCodes + 24));           // ld r10,3688(r31)
    ctx.r9 = PPC_LOAD_U64(U32(ctx.r31 + k6::kTextureCodes + 16));            // ld r9,3680(r31)
    ctx.r8 = PPC_LOAD_U64(U32(ctx.r31 + k6::kTextureCodes + 8));             // ld r8,3672(r31)
    ctx.r7 = PPC_LOAD_U64(U32(ctx.r31 + k6::kTextureCodes + 0));             // ld r7,3664(r31)
    ctx.r6 = U32(ctx.r31 + k6::kUpdateWords + 12);                           // addi r6,r31,7052
    ctx.r5 = U32(ctx.r31 + k6::kUpdateWords + 8);                            // addi r5,r31,7048
    ctx.r4 = U32(ctx.r31 + k6::kUpdateWords + 4);                            // addi r4,r31,7044
    ctx.r3 = U32(ctx.r31 + k6::kUpdateWords + 0);                            // addi r3,r31,7040
    Call(ctx, base, &sub_820ED6D0, sites::kLoadedUpdate);                    // bl DynamicTexture::Update
    if (!named) return;
    ctx.r4 = R1(ctx, kName);                                                 // addi r4,r1,224
    ctx.r3 = U32(ctx.r31 + k6::Package(0));                                  // addi r3,r31,4016
    Call(ctx, base, &sub_820D09B8, sites::kLoadedFind);                      // bl ModelDraw::FindNamedEntry
    PPC_STORE_U32(U32(ctx.r31 + k6::kFirstEntry), U32(ctx.r3));              // stw r3,7056(r31)
}

// Steps 5 and 6: the skeleton posed from entry 1, the node scan.
void BuildSkeleton(PPCContext& ctx, uint8_t* base, const PackedTable& t) {
    ctx.r4 = Entry(ctx, base, t, k6::kSkeletonEntry, sites::kLoadedSkeletonEntry);
    if (U32(ctx.r4) != 0) {
        ctx.r5 = 0;                                                          // li r5,0
        ctx.r3 = U32(ctx.r31 + k6::kSkeleton);                               // addi r3,r31,3776
        Call(ctx, base, &sub_82599A20, sites::kLoadedAlloc);                 // bl Skeleton::AllocNodeMatrices
        ctx.r3 = U32(ctx.r31 + k6::kSkeleton);                               // addi r3,r31,3776
        Call(ctx, base, &sub_82599AF0, sites::kLoadedBuild);                 // bl Skeleton::BuildNodeMatrices
        ctx.r3 = U32(ctx.r31 + k6::kSkeleton);                               // addi r3,r31,3776
        Call(ctx, base, &sub_82599C58, sites::kLoadedPose);                  // bl Skeleton::PoseBones
        ctx.r3 = U32(ctx.r31 + k6::kSkeleton);                               // addi r3,r31,3776
        Call(ctx, base, &sub_825998A0, sites::kLoadedUpdateMatrices);        // bl Skeleton::UpdateMatrices
    }
    ctx.r3 = U32(ctx.r31 + k6::kSkeleton);                                   // addi r3,r31,3776
    Call(ctx, base, &sub_82599880, sites::kLoadedNodeCount);                 // bl Skeleton::NodeCount
    ctx.r28 = ctx.r3;                                                        // mr r28,r3
    for (ctx.r29 = 0; S32(ctx.r29) < S32(ctx.r28); ctx.r29 = U32(ctx.r29 + 1)) {  // cmpw r29,r28; blt
        for (ctx.r27 = 0; U32(ctx.r27) < k6::kNamedNodes; ctx.r27 = U32(ctx.r27 + 1)) {
            const uint32_t m = U32(ctx.r27);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + k6::kSkeleton + skeleton::kNodes));   // lwz r11,3860(r31)
            ctx.r11 = U32(ctx.r11 + skeleton::kNodeSize * U32(ctx.r29));              // mulli; add
            if (!pool_a_kind_steps::SameName(base, U32(ctx.r11), k6::kNodeNames[m])) continue;
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + k6::kSkeleton + skeleton::kMatrices));  // lwz r11,3924(r31)
            ctx.r4 = U32(ctx.r11 + 64 * U32(ctx.r29));                                // slwi; add r4
            ctx.r3 = U32(ctx.r31 + k6::NodeCopy(m));                                  // addi r3,r31,7136+64m
            Call(ctx, base, &sub_820A0AC0, sites::kLoadedCopy + 8 * m);               // bl Matrix::Copy
        }
    }
}

// Steps 7 and 8: R, then each position from its copy's translation row
// (x, y, z times the scale, w = C1) turned by R; then w = C0.
void TurnPositions(PPCContext& ctx, uint8_t* base) {
    matrix_product_steps::StoreIdentity(base, R1(ctx, kIdentity), ctx.r10, ctx.r9);
    EnterScalar(ctx);
    matrix_product_steps::SetRowsW(ctx, base, R1(ctx, kR));
    ctx.r5 = Lis(title::kNodeAngle);                                         // lis r5,angle@ha
    ctx.r5 = Join(ctx.r5, Low(title::kNodeAngle));                           // addi r5,r5,angle@l
    ctx.r4 = R1(ctx, kIdentity);                                             // addi r4,r1,160
    ctx.r3 = R1(ctx, kR);                                                    // addi r3,r1,96
    Call(ctx, base, &sub_820A67F8, sites::kLoadedTurn);                      // bl Matrix::RotateY
    for (uint32_t m = 0; m < k6::kNamedNodes; ++m) {
        const uint32_t point = U32(ctx.r31 + k6::Position(m)), matrix = U32(ctx.r31 + k6::NodeCopy(m));
        EnterScalar(ctx);
        ctx.f0 = LoadK(ctx, base, title::kNodeScale);                        // lfs f0,scale
        ctx.f13 = LoadK(ctx, base, k6::kOne);                                // lfs f13,C1
        for (uint32_t c = 0; c < 12; c += 4) {
            ctx.f12 = Lfs(base, U32(matrix + 48 + c));                       // lfs f12,48+c(matrix)
            Stfs(base, U32(point + c), Fmuls(ctx.f12, ctx.f0));              // fmuls f12,f12,f0; stfs
        }
        Stfs(base, U32(point + 12), ctx.f13);                                // stfs f13,12(point)
        ctx.r5 = point;                                                      // addi r5,r31,7072+16m
        ctx.r4 = R1(ctx, kR);                                                // addi r4,r1,96
        ctx.r3 = point;                                                      // addi r3,r31,7072+16m
        debug::RunDrawStep(base, pool_a::body::fn::kVec4Transform,
                           [&] { Call(ctx, base, &sub_820AB560, sites::kLoadedTransform); });  // Vec4::Transform
    }
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, k6::kZero);                                    // lfs f0,C0
    for (uint32_t m = 0; m < k6::kNamedNodes; ++m)
        Stfs(base, U32(ctx.r31 + k6::Position(m) + 12), ctx.f0);             // stfs f0,7084+16m(r31)
}

}  // namespace

// sub_820D8430 PoolA6::OnLoaded(r3 handle, r4 data, r6 object): for the
// packed block's handle, everything built from the packed table in the
// block's buffer (the name, the package, the update, the first entry, the
// skeleton and its four nodes, the positions, the six part models), the
// buffer given back and the block loaded (state 3, published last); any
// other handle changes nothing.
PPC_FUNC_IMPL(__imp__sub_820D8430) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r6 + k6::kHandle));                       // lwz r11,3748(r6)
    if (U32(ctx.r3) != U32(ctx.r11)) return;                                 // cmpw r3,r11; bnelr
    guest_frames::Open(ctx, base, kLoadedFrame, kSaved);
    ctx.r31 = U32(ctx.r6);                                                   // mr r31,r6
    ctx.r30 = guest::LoadSharedWord(base, U32(ctx.r31 + k6::kBuffer));       // lwz r30,3760(r31)
    const bool named = PrintName(ctx, base, kName, title::kTextureFormat, title::kPackedSuffix, sites::kLoadedPrint);
    const PackedTable t = ReadTable(ctx, base);
    BuildPackage(ctx, base, t, named);
    BuildSkeleton(ctx, base, t);
    TurnPositions(ctx, base);
    ctx.r26 = U32(ctx.r31 + k6::kParts);                                     // addi r26,r31,4256
    for (uint32_t k = 0; k < k6::kPartCount; ++k) {
        ctx.r4 = Entry(ctx, base, t, k6::kFirstPartEntry + k, sites::kLoadedPartEntry);
        if (U32(ctx.r4) != 0) {
            ctx.r5 = 0;                                                      // li r5,0
            ctx.r3 = ctx.r26;                                                // mr r3,r26
            Call(ctx, base, &sub_82596920, sites::kLoadedPart);              // bl Model::Load
        }
        ctx.r26 = U32(ctx.r26 + gm::kSize);                                  // addi r26,r26,464
    }
    ctx.r3 = U32(ctx.r31 + k6::kBlock);                                      // addi r3,r31,3744
    Call(ctx, base, &sub_820D0758, sites::kLoadedRelease);                   // bl ModelDraw::ReleaseBlock
    ctx.r11 = rb::kUsed;                                                     // li r11,3
    guest_publish::PublishWord(base, U32(ctx.r31 + k6::kState), U32(ctx.r11));  // stw r11,3764(r31)
    guest_frames::Close(ctx, base, kLoadedFrame, kSaved);
}

// sub_820D7D38 ModelDraw::SetUp4064(r3 object) -> r3: 0 while the packed
// resource is read; else every part model takes the first vector as its
// texture source and the 16 x 16 texture's header, and, when the code
// (+192) is positive and the first entry was found, the package's second
// named entry (the car's name, its suffix and the code): its address (+460)
// and the first entry's index (+436) on every part model; then 1.
PPC_FUNC_IMPL(__imp__sub_820D7D38) {
    ctx.r11 = guest_publish::ReadPublished(base, U32(ctx.r3 + k6::kState));  // lwz r11,3764(r3)
    if (U32(ctx.r11) == rb::kReading) {                                      // cmpwi r11,2; bne
        ctx.r3 = 0;                                                          // li r3,0
        return;
    }
    guest_frames::Open(ctx, base, kFinishFrame, kFinishSaved);
    ctx.r31 = U32(ctx.r3);                                                   // mr r31,r3
    ctx.r30 = U32(ctx.r31 + k6::kParts);                                     // addi r30,r31,4256
    for (ctx.r29 = 0; U32(ctx.r29) < k6::kPartCount; ctx.r29 = U32(ctx.r29 + 1)) {
        ctx.r11 = U32(ctx.r31 + k6::Vector(0));                              // addi r11,r31,4064
        PPC_STORE_U32(U32(ctx.r30 + k6::kModelTextureSource), U32(ctx.r11));  // stw r11,48(r30)
        ctx.r5 = 0;                                                          // li r5,0
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + k6::kTexture));                  // lwz r4,3728(r31)
        ctx.r3 = ctx.r30;                                                    // mr r3,r30
        Call(ctx, base, &sub_820CE9F8, sites::kFinishPair);                  // bl GameModel::SetPair444
        ctx.r30 = U32(ctx.r30 + gm::kSize);                                  // addi r30,r30,464
    }
    // The code is the second name's number (the format's %d, in r7).
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r31 + k6::kCode));                         // lwz r7,192(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + k6::kFirstEntry));                  // lwz r10,7056(r31)
    if (S32(ctx.r7) > 0 && S32(ctx.r10) != k6::kNoEntry &&                   // cmpwi r7,0; ble; cmpwi r10,-1; beq
        PrintName(ctx, base, kFinishName, title::kVariantFormat, title::kPackedEntrySuffix, sites::kFinishPrint)) {
        ctx.r4 = R1(ctx, kFinishName);                                       // addi r4,r1,96
        ctx.r3 = U32(ctx.r31 + k6::Package(0));                              // addi r3,r31,4016
        Call(ctx, base, &sub_820D09B8, sites::kFinishFind);                  // bl ModelDraw::FindNamedEntry
        PPC_STORE_U32(U32(ctx.r31 + k6::kSecondEntry), U32(ctx.r3));         // stw r3,7060(r31)
        if (S32(ctx.r3) != k6::kNoEntry) {                                   // cmpwi r3,-1; beq
            ctx.r30 = U32(ctx.r31 + k6::kParts);                             // addi r30,r31,4256
            for (ctx.r29 = 0; U32(ctx.r29) < k6::kPartCount; ctx.r29 = U32(ctx.r29 + 1)) {
                ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + k6::kSecondEntry));      // lwz r4,7060(r31)
                ctx.r3 = U32(ctx.r31 + k6::Package(0));                      // addi r3,r31,4016
                Call(ctx, base, &sub_82597118, sites::kFinishEntry);         // bl ResourcePackage::EntryAddress
                PPC_STORE_U32(U32(ctx.r30 + gm::kReplacement), U32(ctx.r3)); // stw r3,460(r30)
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + k6::kFirstEntry));      // lwz r11,7056(r31)
                PPC_STORE_U32(U32(ctx.r30 + gm::kReplacedNumber), U32(ctx.r11));  // stw r11,436(r30)
                ctx.r30 = U32(ctx.r30 + gm::kSize);                          // addi r30,r30,464
            }
        }
    }
    ctx.r3 = 1;                                                              // li r3,1
    guest_frames::Close(ctx, base, kFinishFrame, kFinishSaved);
}

// sub_820D8A08 ScenePools::SetUpA6(r3 object, r4 ModelParams): the owner's
// parameters copied member-wise to +32, pool A's record, the packed resource
// n + 22529 requested into the block's own pages, then the 16 x 16 texture.
PPC_FUNC_IMPL(__imp__sub_820D8A08) {
    guest_frames::Open(ctx, base, kSetUpFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                   // mr r31,r3
    ctx.r3 = U32(ctx.r31 + k6::kParams);                                     // addi r3,r31,32
    Call(ctx, base, &sub_820D7EE8, sites::kSetUpBuildData);                  // bl ModelDraw::BuildData
    ctx.r11 = LoadWord(ctx, base, k6::kPoolAGlobal);                         // lis r11,-32148; lwz r11,11840(r11)
    PPC_STORE_U32(U32(ctx.r31 + k6::kPoolRecord), U32(ctx.r11));             // stw r11,7392(r31)
    // qel-fix: the id is n + 22529 with the model number unbounded (from the
    // car configuration); a number outside 0..44 requests nothing (the block
    // stays as the reset left it, not pending), with one error line.
    const std::optional<uint32_t> n = pool_a::model_number::Read(base, U32(ctx.r31 + k6::kParams));
    if (n) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + k6::kParams));                  // lwz r11,32(r31)
        ctx.r4 = U32(ctx.r11 + pool_a::ids::kPacked.base);                   // addi r4,r11,22529
        ctx.r6 = Lis(fn::kOnLoaded);                                         // lis r6,-32243
        ctx.r6 = Join(ctx.r6, Low(fn::kOnLoaded));                           // addi r6,r6,-31696
        ctx.r5 = ctx.r31;                                                    // mr r5,r31
        ctx.r3 = U32(ctx.r31 + k6::kBlock);                                  // addi r3,r31,3744
        Call(ctx, base, &sub_820D07C8, sites::kSetUpLoad);                   // bl ModelDraw::LoadResourceBlock
    } else {
        base::Log(base::LogLevel::kError,
                  "pool-A object {:08X} (kind {}): model number {} is outside 0..{}; it requests none of the "
                  "resources the number chooses",
                  U32(ctx.r31), 6, static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r31 + k6::kParams))),
                  pool_a::model_number::kSlots - 1);
    }
    ctx.r7 = U32(ctx.r31 + k6::kTexture + 4);                                // addi r7,r31,3732
    ctx.r6 = U32(ctx.r31 + k6::kTexture);                                    // addi r6,r31,3728
    ctx.r5 = k6::kTextureSide;                                               // li r5,16
    ctx.r4 = k6::kTextureSide;                                               // li r4,16
    ctx.r3 = k6::kTextureFormat;                                             // lis r3,6184; ori r3,r3,134
    Call(ctx, base, &sub_820ECF08, sites::kSetUpCreate);                     // bl DynamicTexture::Create
    guest_frames::Close(ctx, base, kSetUpFrame, 1);
}
