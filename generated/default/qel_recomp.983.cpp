// Translated functions: the kind-0 object's two body completions, one per
// set-up family (front end and race). Each names the model's texture,
// finds the block whose read completed and builds from it: a package is
// loaded and bound into its vector; package 0 then paints the car's colour
// into the composed texture (when its code 15 asks), rewrites the second
// texture pair and finds its base and variant entries; the skeleton is
// posed, its seven named nodes' matrices copied and their points turned.
// The race's differs only in its two suffixes, in loading its package from
// the data the archive hands over (the staging buffer) and in freeing
// nothing.
//
// They run on the archive's streaming thread while the main thread polls
// the blocks' states: each completion publishes its block's state last, after
// every word it builds (guest_publish.h), so a state seen as loaded brings
// the package, the texture, the entry indexes and the node points with it.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/pool_a.h, pool_a::body::sites).
#include <cstdint>

#include "base/log.h"
#include "debug/draw_steps.h"
#include "guest/shared_words.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "matrix_product_steps.h"
#include "pool_a_kind_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/dynamic_texture.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "records/skeleton.h"
#include "title_word_loads.h"

namespace body = pool_a::body;
namespace fn = pool_a::body::fn;
namespace title = pool_a::title;
namespace rb = scene_core::resource_block;
namespace tp = texture_paint;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

// The frame: the callees' stack arguments from +80 (Update's last four
// values at +80..+92; the painter's scale at +96, source pixels at +116 and
// destination at +132, the second pixel word after it), R and the identity
// it turns, the painter's offset vector, the two texture descriptors and
// the paint's pixel word, then the name buffer: room for the formats' own
// text and three %s of at most 255 bytes. r31 the object, r30 the handle,
// r29 the data, r28 the package index, r27 the node, r26 the node count,
// r25 the match count, r24 the name index or point.
constexpr uint32_t kArgs = 80;
constexpr uint32_t kR = 144;
constexpr uint32_t kIdentity = 208;
constexpr uint32_t kOffset = 272;
constexpr uint32_t kFirstDescriptor = 288;
constexpr uint32_t kSecondDescriptor = 308;
constexpr uint32_t kPaintPixels = 328;
constexpr uint32_t kName = 336;
constexpr uint32_t kNameBytes = 800;
constexpr unsigned kSaved = 8;
constexpr uint32_t kFrame = 1216;
static_assert(kName + kNameBytes + 8 + 8 * kSaved <= kFrame && kFrame % 16 == 0);
static_assert(kR % 16 == 0 && kIdentity % 16 == 0 && kOffset % 16 == 0);
static_assert(tp::kArgScale == 96 && tp::kArgSource == 116 && tp::kArgDestination == 132);
static_assert(kArgs + 16 <= tp::kArgScale && tp::kArgDestination + 8 + 4 <= kR);
constexpr uint32_t kSecondPixelsArg = tp::kArgDestination + 8;
constexpr uint32_t kUpdateStackValues = 8;  // codes 0..7 in r7..r10, 8..11 on the stack

// The family's words.
struct Family {
    uint32_t texture_suffix, variant_suffix;
    bool load_from_data;  // the package from r4 (the staging buffer), nothing freed
    const body::sites::CompletionSites& sites;
};
constexpr Family kFrontEnd{title::kTextureSuffix, title::kVariantSuffix, false, body::sites::kFrontEndSites};
constexpr Family kRace{title::kRaceTextureSuffix, title::kRaceVariantSuffix, true, body::sites::kRaceSites};

uint32_t R1(const PPCContext& ctx, uint32_t offset) { return U32(ctx.r1 + offset); }

// The model's name: the table's entry n, 0 when n is outside 0..44.
// qel-fix: the title took entry n of the name table whatever n was and
// printed the string there with no bound; a number from the car
// configuration past the table printed an arbitrary string over the stack.
// Such a number formats no name (the set-up has already refused it with a
// line; a completion that still names it finds no entries).
uint32_t ModelName(PPCContext& ctx, uint8_t* base) {
    const auto n = pool_a::model_number::Read(base, U32(ctx.r31 + body::kParams));
    if (!n) return 0;
    ctx.r11 = U32(*n << 2);                                     // slwi r11,r11,2
    ctx.r10 = Lis(title::kModelNames);                          // lis r10,-32160
    ctx.r10 = Join(ctx.r10, Low(title::kModelNames));           // addi r10,r10,6344
    return PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                // lwzx r5,r10,r11
}

// The texture name into the buffer: print(buffer, format, name, suffix).
bool PrintTextureName(PPCContext& ctx, uint8_t* base, const Family& f) {
    const uint32_t name = ModelName(ctx, base);
    if (name == 0) return false;
    ctx.r5 = name;
    ctx.r6 = Lis(f.texture_suffix);                             // lis r6,suffix@ha
    ctx.r6 = Join(ctx.r6, Low(f.texture_suffix));               // addi r6,r6,suffix@l
    ctx.r4 = Lis(title::kTextureFormat);                        // lis r4,format@ha
    ctx.r4 = Join(ctx.r4, Low(title::kTextureFormat));          // addi r4,r4,format@l
    ctx.r3 = R1(ctx, kName);                                    // addi r3,r1,336
    Call(ctx, base, &sub_825A93D0, f.sites.print_name);         // bl the formatted print
    return true;
}

// Step 7: the car's paint drawn into the composed texture (pair 1).
void DrawPaint(PPCContext& ctx, uint8_t* base, const Family& f) {
    // qel-fix: with no composed texture (its creation failed, pixel word 0)
    // the painter wrote the paint from guest address 0 on. Nothing is drawn.
    if (PPC_LOAD_U32(ctx.r31 + body::kTexturePair1 + 4) == 0) {
        base::Log(base::LogLevel::kWarning, "pool A body object {:08X}: no composed texture to paint", U32(ctx.r31));
        return;
    }
    ctx.r3 = R1(ctx, kFirstDescriptor);                         // addi r3,r1,288
    Call(ctx, base, &sub_820EEBC0, f.sites.clear_first);        // bl Slot20::Clear
    ctx.r3 = R1(ctx, kSecondDescriptor);                        // addi r3,r1,308
    Call(ctx, base, &sub_820EEBC0, f.sites.clear_second);       // bl Slot20::Clear
    ctx.r5 = R1(ctx, kPaintPixels);                             // addi r5,r1,328
    ctx.r4 = R1(ctx, kFirstDescriptor);                         // addi r4,r1,288
    ctx.r3 = LoadWord(ctx, base, body::kSceneGlobal);           // lis r11; lwz r3,11844(r11)
    Call(ctx, base, &sub_820C4E68, f.sites.copy_paint);         // bl Car::CopyPaint
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, body::kZero);                     // lfs f0,C0
    ctx.f13 = LoadK(ctx, base, body::kOne);                     // lfs f13,C1
    const uint32_t offset = R1(ctx, kOffset), scale = R1(ctx, tp::kArgScale);
    Stfs(base, offset + 0, ctx.f0);                             // stfs f0,272(r1)
    Stfs(base, offset + 4, ctx.f0);                             // stfs f0,276(r1)
    Stfs(base, offset + 8, ctx.f0);                             // stfs f0,280(r1)
    Stfs(base, offset + 12, ctx.f13);                           // stfs f13,284(r1)
    for (uint32_t c = 0; c < 16; c += 4) Stfs(base, scale + c, ctx.f13);  // stfs f13,96+c(r1)
    ctx.r11 = PPC_LOAD_U32(R1(ctx, kPaintPixels));              // lwz r11,328(r1)
    PPC_STORE_U32(R1(ctx, tp::kArgSource), U32(ctx.r11));       // stw r11,116(r1)
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + body::kTexturePair1 + 4);  // lwz r11,6688(r31)
    PPC_STORE_U32(R1(ctx, tp::kArgDestination), U32(ctx.r11));  // stw r11,132(r1)
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + body::kTexturePair1 + 12);  // lwz r11,6696(r31)
    PPC_STORE_U32(R1(ctx, kSecondPixelsArg), U32(ctx.r11));     // stw r11,140(r1)
    ctx.r9 = PPC_LOAD_U64(offset + 8);                          // ld r9,280(r1)
    ctx.r8 = PPC_LOAD_U64(offset + 0);                          // ld r8,272(r1)
    ctx.r7 = PPC_LOAD_U64(R1(ctx, kFirstDescriptor) + 16);      // ld r7,304(r1)
    ctx.r6 = PPC_LOAD_U64(R1(ctx, kFirstDescriptor) + 8);       // ld r6,296(r1)
    ctx.r5 = PPC_LOAD_U64(R1(ctx, kFirstDescriptor) + 0);       // ld r5,288(r1)
    ctx.f1 = ctx.f0;                                            // fmr f1,f0
    ctx.r4 = 0;                                                 // li r4,0
    ctx.r3 = body::kPaintRectangle;                             // li r3,8
    Call(ctx, base, &sub_820EE638, f.sites.draw_paint);         // bl TexturePaint::DrawImage
    ctx.r3 = R1(ctx, kSecondDescriptor);                        // addi r3,r1,308
    Call(ctx, base, &sub_82106540, f.sites.paint_end_first);    // bl EmptyDestructor
    ctx.r3 = R1(ctx, kFirstDescriptor);                         // addi r3,r1,288
    Call(ctx, base, &sub_82106540, f.sites.paint_end_second);   // bl EmptyDestructor
}

// Step 8: DynamicTexture::Update on pair 2 with the twelve texture codes.
void UpdateSecondPair(PPCContext& ctx, uint8_t* base, const Family& f) {
    for (uint32_t v = kUpdateStackValues; v < body::kTextureCodeCount; ++v) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + body::kTextureCodes + 4 * v);       // lwz r11,3664+4v(r31)
        PPC_STORE_U32(R1(ctx, kArgs + 4 * (v - kUpdateStackValues)), U32(ctx.r11));  // stw r11,80+..(r1)
    }
    ctx.r10 = PPC_LOAD_U64(ctx.r31 + body::kTextureCodes + 24);              // ld r10,3688(r31)
    ctx.r9 = PPC_LOAD_U64(ctx.r31 + body::kTextureCodes + 16);               // ld r9,3680(r31)
    ctx.r8 = PPC_LOAD_U64(ctx.r31 + body::kTextureCodes + 8);                // ld r8,3672(r31)
    ctx.r7 = PPC_LOAD_U64(ctx.r31 + body::kTextureCodes + 0);                // ld r7,3664(r31)
    ctx.r6 = U32(ctx.r31 + body::kTexturePair2 + 12);                        // addi r6,r31,6712
    ctx.r5 = U32(ctx.r31 + body::kTexturePair2 + 8);                         // addi r5,r31,6708
    ctx.r4 = U32(ctx.r31 + body::kTexturePair2 + 4);                         // addi r4,r31,6704
    ctx.r3 = U32(ctx.r31 + body::kTexturePair2 + 0);                         // addi r3,r31,6700
    Call(ctx, base, &sub_820ED6D0, f.sites.update);                          // bl DynamicTexture::Update
}

// ModelDraw::FindNamedEntry(package 0, the name buffer) into +7232 + 4 slot.
void FindEntry(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t site) {
    ctx.r4 = R1(ctx, kName);                                               // addi r4,r1,336
    ctx.r3 = U32(ctx.r31 + body::Package(0));                              // addi r3,r31,4000
    Call(ctx, base, &sub_820D09B8, site);                                  // bl ModelDraw::FindNamedEntry
    PPC_STORE_U32(ctx.r31 + body::kEntryIndexes + 4 * slot, U32(ctx.r3));  // stw r3,7232+4v(r31)
}

// Step 9: the base entry, then variants 1 to 5.
void FindEntries(PPCContext& ctx, uint8_t* base, const Family& f, bool named) {
    if (!named) return;
    FindEntry(ctx, base, 0, f.sites.find_base);
    for (ctx.r24 = 1; U32(ctx.r24) <= body::kVariants; ctx.r24 = U32(ctx.r24 + 1)) {  // v = 1 .. 5
        ctx.r7 = ctx.r24;                                                  // mr r7,r24
        ctx.r6 = Lis(f.variant_suffix);                                    // lis r6,suffix@ha
        ctx.r6 = Join(ctx.r6, Low(f.variant_suffix));                      // addi r6,r6,suffix@l
        ctx.r5 = ModelName(ctx, base);                                     // lwzx r5,r10,r11
        ctx.r4 = Lis(title::kVariantFormat);                               // lis r4,format@ha
        ctx.r4 = Join(ctx.r4, Low(title::kVariantFormat));                 // addi r4,r4,format@l
        ctx.r3 = R1(ctx, kName);                                           // addi r3,r1,336
        Call(ctx, base, &sub_825A93D0, f.sites.print_variant);             // bl the formatted print
        FindEntry(ctx, base, U32(ctx.r24), f.sites.find_variant);
    }
}

// Steps 3 to 9 for package k (r28): load, bind, free, then for package 0
// the paint, the second pair and the entries; the block's state last.
void BuildPackage(PPCContext& ctx, uint8_t* base, const Family& f, bool named) {
    const uint32_t k = U32(ctx.r28);
    const uint32_t block = U32(ctx.r31 + body::PackageBlock(k));
    if (f.load_from_data) {
        ctx.r4 = ctx.r29;                                                  // mr r4,r29
    } else {
        ctx.r4 = guest::LoadSharedWord(base, block + rb::kBuffer);         // lwz r4,3968+24k(r31)
    }
    ctx.r3 = U32(ctx.r31 + body::Package(k));                              // addi r3,r31,4000+24k
    Call(ctx, base, &sub_82596F68, f.sites.package_load);                  // bl ResourcePackage::Load
    ctx.r5 = U32(ctx.r31 + body::Package(k));                              // addi r5,r31,4000+24k
    ctx.r4 = 0;                                                            // li r4,0
    ctx.r3 = U32(ctx.r31 + body::Vector(k));                               // addi r3,r31,4048+20k
    guest_frames::CallSlot(ctx, base, fn::kVectorBindSlot, f.sites.bind);  // slot 4: bind the package
    if (k == 0) {
        if (PPC_LOAD_U32(ctx.r31 + body::kPaintTexture) == body::kPaintWanted) DrawPaint(ctx, base, f);
        UpdateSecondPair(ctx, base, f);
        FindEntries(ctx, base, f, named);
    }
    // The block's buffer given back (the front end's own pages) and
    // cleared, then its state: the title sets the state before all this;
    // it is published last so that a main thread that sees the package
    // loaded also sees what was built from it.
    if (!f.load_from_data) {
        ctx.r4 = U32(block + rb::kBuffer);                                 // addi r4,r31,3968+24k
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + body::kPoolRecord);                // lwz r3,7256(r31)
        Call(ctx, base, &sub_820C3CE0, f.sites.free_pages);                // bl ScenePoolsA::FreePages
    }
    ctx.r11 = 0;                                                           // li r11,0
    guest::StoreSharedWord(base, block + rb::kBuffer, U32(ctx.r11));       // stw r11,3968+24k(r31)
    ctx.r11 = rb::kUsed;                                                   // li r11,3
    guest_publish::PublishWord(base, block + rb::kState, U32(ctx.r11));    // stw r11,3972+24k(r31)
}

// Step 11: the node scan; r25 counts the matches.
void ScanNodes(PPCContext& ctx, uint8_t* base, const Family& f) {
    ctx.r3 = U32(ctx.r31 + body::kSkeleton);                                // addi r3,r31,3760
    Call(ctx, base, &sub_82599880, f.sites.node_count);                     // bl Skeleton::NodeCount
    ctx.r26 = ctx.r3;                                                       // mr r26,r3
    ctx.r25 = 0;                                                            // li r25,0
    for (ctx.r27 = 0; S32(ctx.r27) < S32(ctx.r26); ctx.r27 = U32(ctx.r27 + 1)) {  // cmpw r27,r26; blt
        for (ctx.r24 = 0; U32(ctx.r24) < body::kNamedNodes; ctx.r24 = U32(ctx.r24 + 1)) {
            const uint32_t t = U32(ctx.r24);
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + body::kSkeleton + skeleton::kNodes);   // lwz r11,3844(r31)
            ctx.r11 = U32(ctx.r11 + skeleton::kNodeSize * U32(ctx.r27));            // mulli; add
            if (!pool_a_kind_steps::SameName(base, U32(ctx.r11), title::kNodeNames[t])) continue;
            ctx.r25 = U32(ctx.r25 + 1);                                             // addi r25,r25,1
            ctx.r11 = PPC_LOAD_U32(ctx.r31 + body::kSkeleton + skeleton::kMatrices);  // lwz r11,3908(r31)
            ctx.r4 = U32(ctx.r11 + body::kMatrixSize * U32(ctx.r27));               // slwi; add r4
            if (t == body::kNamedNodes - 1) {
                PPC_STORE_U32(ctx.r31 + body::kNode7Matrix, U32(ctx.r4));           // stw r4,7200(r31)
                continue;
            }
            ctx.r3 = U32(ctx.r31 + (t < body::kEarlyNodes ? body::NodeCopy(t) : body::LateCopy(t - body::kEarlyNodes)));
            Call(ctx, base, &sub_820A0AC0, f.sites.copy_node + 8 * t);              // bl Matrix::Copy
        }
    }
}

// Point at `point` from the translation row of the matrix at `matrix`:
// x, y, z times the scale, w = C1, then Vec4::Transform by R as the
// draw step of its address.
void TurnPoint(PPCContext& ctx, uint8_t* base, uint32_t point, uint32_t matrix, uint32_t site) {
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, title::kNodeScale);                          // lfs f0,scale
    ctx.f13 = LoadK(ctx, base, body::kOne);                                // lfs f13,C1
    for (uint32_t c = 0; c < 12; c += 4) {
        ctx.f12 = Lfs(base, matrix + 48 + c);                              // lfs f12,48+c(matrix)
        Stfs(base, point + c, Fmuls(ctx.f12, ctx.f0));                     // fmuls f12,f12,f0; stfs
    }
    Stfs(base, point + 12, ctx.f13);                                       // stfs f13,12(point)
    ctx.r5 = point;                                                        // addi r5,...
    ctx.r4 = R1(ctx, kR);                                                  // addi r4,r1,144
    ctx.r3 = point;                                                        // addi r3,...
    debug::RunDrawStep(base, fn::kVec4Transform, [&] { Call(ctx, base, &sub_820AB560, site); });  // Vec4::Transform
}

// Steps 12 to 15: R, the points of nodes 1 to 4, of 5 and 6 when all seven
// names matched, and of node 7 when it was found.
void TurnPoints(PPCContext& ctx, uint8_t* base, const Family& f) {
    matrix_product_steps::StoreIdentity(base, R1(ctx, kIdentity), ctx.r10, ctx.r9);
    EnterScalar(ctx);
    matrix_product_steps::SetRowsW(ctx, base, R1(ctx, kR));
    ctx.r5 = Lis(title::kNodeAngle);                                       // lis r5,angle@ha
    ctx.r5 = Join(ctx.r5, Low(title::kNodeAngle));                         // addi r5,r5,angle@l
    ctx.r4 = R1(ctx, kIdentity);                                           // addi r4,r1,208
    ctx.r3 = R1(ctx, kR);                                                  // addi r3,r1,144
    Call(ctx, base, &sub_820A67F8, f.sites.turn);                          // bl Matrix::RotateY
    for (uint32_t j = 0; j < body::kEarlyNodes; ++j)
        TurnPoint(ctx, base, U32(ctx.r31 + body::NodePoint(j)), U32(ctx.r31 + body::NodeCopy(j)), f.sites.transform);
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, body::kZero);                                // lfs f0,C0
    for (uint32_t j = 0; j < body::kEarlyNodes; ++j) Stfs(base, ctx.r31 + body::NodePoint(j) + 12, ctx.f0);
    if (U32(ctx.r25) == body::kNamedNodes) {                               // cmpwi r25,7; bne
        for (uint32_t j = 0; j < body::kLateNodes; ++j)
            TurnPoint(ctx, base, U32(ctx.r31 + body::LatePoint(j)), U32(ctx.r31 + body::LateCopy(j)),
                      f.sites.transform + 0x40);
        EnterScalar(ctx);
        ctx.f0 = LoadK(ctx, base, body::kZero);                            // lfs f0,C0
        for (uint32_t j = 0; j < body::kLateNodes; ++j) Stfs(base, ctx.r31 + body::LatePoint(j) + 12, ctx.f0);
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + body::kNode7Matrix);                  // lwz r11,7200(r31)
    if (U32(ctx.r11) != 0)                                                 // cmplwi r11,0; beq
        TurnPoint(ctx, base, U32(ctx.r31 + body::kNode7Point), U32(ctx.r11), f.sites.transform + 0x80);
}

// Steps 10 to 15 for the skeleton: posed from its block's buffer, the node
// scan and the points; the block's state last (the title sets it before the
// scan).
void BuildSkeleton(PPCContext& ctx, uint8_t* base, const Family& f) {
    ctx.r5 = 0;                                                            // li r5,0
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + body::kSkeletonBuffer);                // lwz r4,3744(r31)
    ctx.r3 = U32(ctx.r31 + body::kSkeleton);                               // addi r3,r31,3760
    Call(ctx, base, &sub_82599A20, f.sites.alloc_matrices);                // bl Skeleton::AllocNodeMatrices
    ctx.r3 = U32(ctx.r31 + body::kSkeleton);                               // addi r3,r31,3760
    Call(ctx, base, &sub_82599AF0, f.sites.build_matrices);                // bl Skeleton::BuildNodeMatrices
    ctx.r3 = U32(ctx.r31 + body::kSkeleton);                               // addi r3,r31,3760
    Call(ctx, base, &sub_82599C58, f.sites.pose);                          // bl Skeleton::PoseBones
    ctx.r3 = U32(ctx.r31 + body::kSkeleton);                               // addi r3,r31,3760
    Call(ctx, base, &sub_825998A0, f.sites.update_matrices);               // bl Skeleton::UpdateMatrices
    ScanNodes(ctx, base, f);
    TurnPoints(ctx, base, f);
    ctx.r11 = rb::kUsed;                                                   // li r11,3
    guest_publish::PublishWord(base, U32(ctx.r31 + body::kSkeletonState), U32(ctx.r11));  // stw r11,3748(r31)
}

// The completion (r3 handle, r4 data, r6 object).
void OnBodyLoaded(PPCContext& ctx, uint8_t* base, const Family& f) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r6);  // mr r31,r6
    ctx.r30 = U32(ctx.r3);  // mr r30,r3
    ctx.r29 = U32(ctx.r4);  // mr r29,r4
    const bool named = PrintTextureName(ctx, base, f);
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + body::PackageHandle(0));              // lwz r11,3956(r31)
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + body::PackageHandle(1));              // lwz r10,3980(r31)
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + body::kSkeletonHandle);                // lwz r9,3732(r31)
    if (U32(ctx.r30) == U32(ctx.r11)) {                                    // cmpw r30,r11; beq
        ctx.r28 = 0;                                                       // li r28,0
        BuildPackage(ctx, base, f, named);
    } else if (U32(ctx.r30) == U32(ctx.r10)) {                             // cmpw r30,r10; beq
        ctx.r28 = 1;                                                       // li r28,1
        BuildPackage(ctx, base, f, named);
    } else if (U32(ctx.r30) == U32(ctx.r9)) {                              // cmpw r30,r9; bne
        BuildSkeleton(ctx, base, f);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

}  // namespace

// sub_820D47A8 PoolA0::OnBodyLoaded(r3 handle, r4 data, r6 object): the
// front end's completion; a package comes from its block's own pages, which
// it gives back.
PPC_FUNC_IMPL(__imp__sub_820D47A8) { OnBodyLoaded(ctx, base, kFrontEnd); }

// sub_820D4F80 PoolA0::OnBodyLoadedRace(r3 handle, r4 data, r6 object): the
// race's; a package comes from the data handed over (the staging buffer).
PPC_FUNC_IMPL(__imp__sub_820D4F80) { OnBodyLoaded(ctx, base, kRace); }
