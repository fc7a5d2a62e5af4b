// Translated step of Scene::Draw: the cars' auxiliary camera passes. For each
// of the three pass entries at 0x82002D40 whose view pass is enabled and
// whose car the scene's list gives, the entry's passes are pointed at the
// car and each pass's state group is recorded inline and handed to the
// group collector under the entry's key. The front end records the light
// pass only (a look-at along the light direction); the race records the
// projector, the scene's texture on samplers 11 to 15, the two vertical
// passes and the light pass, in that order.
//
// The step is inline in Scene::Draw; its locals live in a frame of its own
// below the draw's, and its calls return at addresses of the draw's range
// (records/scene.h, car_passes_sites and group_ops).
#include <cstdint>

#include "command_list/checked_slots.h"
#include "debug/draw_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/scene.h"
#include "scene_draw_parts.h"
#include "title_word_loads.h"
#include "vector_normalize.h"

namespace sc = scene_core;
namespace pe = sc::pass_entry;
namespace ig = sc::inline_group;
namespace ops = sc::group_ops;
namespace scn = sc::car_passes_scene;
namespace car = sc::car_passes_car;
namespace k = sc::car_passes_k;
namespace fn = sc::car_passes_fn;
namespace sites = sc::car_passes_sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The frame: r31 the scene, r30 the mode, r29 D, r28 the entry, r27 the car
// M, r26 the view pass V, r25 the open group's header, r24 a lookup's
// answer; f31 k. Every local is a 16-byte vector (or a 64-byte matrix) at a
// 16-byte boundary, then the conversion doubleword.
constexpr uint32_t kFrame = 512;
constexpr unsigned kSaved = 8;        // r24 .. r31
constexpr unsigned kSavedFloats = 1;  // f31
constexpr uint32_t kMatrix = 80;      // R, the car's matrix copied
constexpr uint32_t kCamera = 144;     // the scene camera's result
constexpr uint32_t kPosition = 208;   // pos
constexpr uint32_t kOrigin = 224;     // (z, z, z, e)
constexpr uint32_t kAim = 240;        // A
constexpr uint32_t kEye = 256;        // P, or the front end's eye
constexpr uint32_t kTransformed = 272;  // G
constexpr uint32_t kUp = 288;         // U, or the front end's (z, e, z, e)
constexpr uint32_t kVertical = 304;   // (z, e, z, z)
constexpr uint32_t kReversed = 320;   // -G
constexpr uint32_t kNormal = 336;     // N
constexpr uint32_t kTarget = 352;
constexpr uint32_t kConversion = 368;  // the doubleword of an integer's conversion
static_assert(kConversion + 8 <= kFrame - 8 - 8 * (kSaved + kSavedFloats) && kFrame % 16 == 0);

uint32_t Local(PPCContext& ctx, uint32_t offset) { return Low32(ctx.r1) + offset; }
uint32_t EntryWord(PPCContext& ctx, uint8_t* base, uint32_t offset) { return PPC_LOAD_U32(Low32(ctx.r28) + offset); }

// lwz r11,offset(r28); mulli r11,r11,592; add r3,r10,r11: the entry's pass.
uint32_t PassOf(PPCContext& ctx, uint8_t* base, uint32_t offset) {
    ctx.r11 = EntryWord(ctx, base, offset);                          // lwz r11,offset(r28)
    ctx.r11 = Low32(Low32(ctx.r11) * camera_pass::kRecordSize);      // mulli r11,r11,592
    ctx.r10 = Lis(camera_pass::kPasses);                             // lis r10,-32148
    ctx.r10 = Join(ctx.r10, Low(camera_pass::kPasses));              // addi r10,r10,-21504
    return Low32(Low32(ctx.r10) + Low32(ctx.r11));                   // add
}

// bl Vec4::Transform(r3 out, r4 matrix, r5 vector), a draw step of its own.
void Transform(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t vector, uint32_t site) {
    ctx.r3 = out;                      // addi r3,r1,out
    ctx.r4 = Local(ctx, kMatrix);      // addi r4,r1,80
    ctx.r5 = vector;                   // addi r5,...
    debug::RunDrawStep(base, fn::kTransform, [&] { Call(ctx, base, &sub_820AB560, site); });
}

// (a, b, c, d) from four float registers into the vector at `at`.
void StoreVector(uint8_t* base, uint32_t at, double a, double b, double c, double d) {
    Stfs(base, at + 0, a);
    Stfs(base, at + 4, b);
    Stfs(base, at + 8, c);
    Stfs(base, at + 12, d);
}

// The car's position: its matrix copied, then (z, z, z, e) through it.
void CarPosition(PPCContext& ctx, uint8_t* base, const sites::Position& at) {
    ctx.r3 = Local(ctx, kMatrix);                                  // addi r3,r1,80
    ctx.r4 = Low32(Low32(ctx.r27) + car::kWorld);                  // addi r4,r27,4304
    ctx.r5 = 64;                                                   // li r5,64
    Call(ctx, base, &sub_825A7410, at.copy);                       // memcpy
    ctx.f0 = LoadK(ctx, base, k::kZero);                           // lfs f0,K34
    ctx.f13 = LoadK(ctx, base, k::kOne);                           // lfs f13,K30
    StoreVector(base, Local(ctx, kOrigin), ctx.f0, ctx.f0, ctx.f0, ctx.f13);  // stfs x4
    Transform(ctx, base, Local(ctx, kPosition), Local(ctx, kOrigin), at.transform);
}

// Matrix::Copy(r3 to, r4 from).
void CopyMatrix(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from, uint32_t site) {
    ctx.r3 = to;
    ctx.r4 = from;
    Call(ctx, base, &sub_820A0AC0, site);
}

// One inline group in the making. `live` is cleared by a refused slot: the
// rest of the group is dropped (no more requests, no lookups), its chunk is
// closed and the collector is not handed it.
//
// qel-fix: the title writes every command through whatever
// CommandList::AllocateSlots answers, so a full list (which answers 0) had
// the group written at guest page 0 and a group without its end handed to
// the collector, to be replayed past its last slot. Every slot is reserved
// through the checked helper here, and a group that lost one is never
// handed on; the next group starts afresh.
struct Group {
    uint32_t first;  // its return addresses (group_ops)
    bool live = true;
};

// The current list (or collector) asked anew: the graphics component's
// slot 8, then the context's slot.
void FromContext(PPCContext& ctx, uint8_t* base, uint32_t slot, const Group& g, uint32_t op) {
    ctx.r3 = LoadWord(ctx, base, ig::kGraphicsComponent);                       // lis r11; lwz r3,-21600(r11)
    guest_frames::CallSlot(ctx, base, ig::kComponentContextSlot, ops::ComponentReturn(g.first, op));
    guest_frames::CallSlot(ctx, base, slot, ops::ContextReturn(g.first, op));
}

// `slots` slots of the current list into r11; false (and the group
// dropped) when refused or already dropped.
bool Reserve(PPCContext& ctx, uint8_t* base, Group& g, uint32_t op, uint32_t slots) {
    if (!g.live) return false;
    FromContext(ctx, base, ig::kContextListSlot, g, op);
    ctx.r11 = command_list::ReserveSlots(ctx, base, Low32(ctx.r3), slots, ops::OpReturn(g.first, op));
    if (Low32(ctx.r11) != 0) return true;
    g.live = false;
    return false;
}

void Open(PPCContext& ctx, uint8_t* base, Group& g) {
    FromContext(ctx, base, ig::kContextListSlot, g, ops::kOpen);
    Call(ctx, base, &sub_8258C9D0, ops::OpReturn(g.first, ops::kOpen));   // CommandList::OpenChunk
    if (!Reserve(ctx, base, g, ops::kHeader, 1)) return;
    ctx.r25 = Low32(ctx.r11);                                             // mr r25,r3
    ctx.r10 = ig::kGroupKind;                                             // li r10,5
    PPC_STORE_U16(Low32(ctx.r25) + ig::kHeaderKind, static_cast<uint16_t>(ctx.r10));  // sth r10,2(r25)
    ctx.r10 = 0;                                                          // li r10,0
    PPC_STORE_U32(Low32(ctx.r25) + ig::kHeaderLink, Low32(ctx.r10));      // stw r10,4(r25)
}

// A slot's first three words.
void Words(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t w0, uint32_t w1, uint32_t w2) {
    ctx.r10 = w0;
    PPC_STORE_U32(at + 0, Low32(ctx.r10));
    ctx.r10 = w1;
    PPC_STORE_U32(at + 4, Low32(ctx.r10));
    ctx.r10 = w2;
    PPC_STORE_U32(at + 8, Low32(ctx.r10));
}

void Command(PPCContext& ctx, uint8_t* base, Group& g, uint32_t op, uint32_t id, uint32_t w1, uint32_t w2) {
    if (Reserve(ctx, base, g, op, 1)) Words(ctx, base, Low32(ctx.r11), id, w1, w2);
}

// (7, 4, f) and the matrix at `matrix` copied into its four rows.
void MatrixCommand(PPCContext& ctx, uint8_t* base, Group& g, uint32_t f, uint32_t matrix) {
    Command(ctx, base, g, ops::kMatrixCommand, ig::kShaderConstants, ig::kMatrixRows, f);
    if (!Reserve(ctx, base, g, ops::kMatrixRows, ig::kMatrixRows)) return;
    CopyMatrix(ctx, base, Low32(ctx.r11), matrix, ops::FollowReturn(g.first, ops::kMatrixRows));
}

// (2, 3, 0) with the items (s, 20, a), (s, 16, b), (s, 24, c).
void SamplerStates(PPCContext& ctx, uint8_t* base, Group& g, uint32_t s, uint32_t a, uint32_t b, uint32_t c) {
    Command(ctx, base, g, ops::kSamplerCommand, ig::kSamplerStates, ig::kSamplerItems, 0);
    if (!Reserve(ctx, base, g, ops::kSamplerItems, ig::kSamplerItems)) return;
    const uint32_t values[ig::kSamplerItems] = {a, b, c};
    for (uint32_t n = 0; n < ig::kSamplerItems; ++n)
        Words(ctx, base, Low32(ctx.r11) + 16 * n, s, ig::kSamplerSetters[n], values[n]);
}

// (4, 1, 0) with the item (s, r24).
void Texture(PPCContext& ctx, uint8_t* base, Group& g, uint32_t s) {
    Command(ctx, base, g, ops::kTextureCommand, ig::kTextures, 1, 0);
    if (!Reserve(ctx, base, g, ops::kTextureItem, 1)) return;
    ctx.r10 = s;                                                          // li r10,s
    PPC_STORE_U32(Low32(ctx.r11) + 0, Low32(ctx.r10));                    // stw r10,0(r11)
    PPC_STORE_U32(Low32(ctx.r11) + 4, Low32(ctx.r24));                    // stw r24,4(r11)
}

// (4, 1, 0) with the item (s, RT(the entry's word `target`)).
void TargetTexture(PPCContext& ctx, uint8_t* base, Group& g, uint32_t s, uint32_t target) {
    if (!g.live) return;
    ctx.r3 = EntryWord(ctx, base, target);                                // lwz r3,target(r28)
    Call(ctx, base, &sub_8209F7A8, ops::LookupReturn(g.first, ops::kTextureCommand));  // CameraPasses::RenderTarget
    ctx.r24 = Low32(ctx.r3);                                              // mr r24,r3
    Texture(ctx, base, g, s);
}

// (7, 1, f) and its row, whose four floats `row` stores once the slot is
// had (the requests' calls may change the volatile float registers).
template <class Row>
void VectorCommand(PPCContext& ctx, uint8_t* base, Group& g, uint32_t f, Row&& row) {
    Command(ctx, base, g, ops::kVectorCommand, ig::kShaderConstants, 1, f);
    if (Reserve(ctx, base, g, ops::kVectorRow, 1)) row(Low32(ctx.r11));
}

// (7, 1, 0x01014D01) with (W, H, z, z), W and H the pass's target size.
void TargetSize(PPCContext& ctx, uint8_t* base, Group& g, uint32_t pass) {
    VectorCommand(ctx, base, g, ig::kTargetSize, [&](uint32_t at) {
        ctx.r10 = PPC_LOAD_U32(pass + camera_pass::kViewportWidth);             // lwz r10,504(pass)
        ctx.f13 = WordToSingleThrough(base, Local(ctx, kConversion), ctx.r10);  // extsw; std; lfd; fcfid; frsp
        ctx.r10 = PPC_LOAD_U32(pass + camera_pass::kViewportHeight);            // lwz r10,508(pass)
        ctx.f12 = WordToSingleThrough(base, Local(ctx, kConversion), ctx.r10);
        ctx.r10 = Lis(k::kZero);                                                // lis r10,-32256
        ctx.f0 = Lfs(base, Join(ctx.r10, Low(k::kZero)));                       // lfs f0,2612(r10)
        StoreVector(base, at, ctx.f13, ctx.f12, ctx.f0, ctx.f0);
    });
}

// The end slot, the chunk closed, and a complete group to the collector
// with the entry's key and f1 = z.
void Finish(PPCContext& ctx, uint8_t* base, Group& g, uint32_t key) {
    Command(ctx, base, g, ops::kEnd, ig::kEnd, 0, 0);
    FromContext(ctx, base, ig::kContextListSlot, g, ops::kClose);
    Call(ctx, base, &sub_8258CA50, ops::OpReturn(g.first, ops::kClose));  // CommandList::CloseChunk
    if (!g.live) return;
    FromContext(ctx, base, ig::kContextCollectorSlot, g, ops::kAdd);
    ctx.r4 = Low32(ctx.r25);                                              // mr r4,r25
    ctx.r5 = EntryWord(ctx, base, key);                                   // lwz r5,key(r28)
    ctx.f1 = LoadK(ctx, base, k::kZero);                                  // lfs f1,K34
    guest_frames::CallSlot(ctx, base, ig::kCollectorAddSlot, ops::OpReturn(g.first, ops::kAdd));
}

// The camera matrix at r1 + 144 into the pass of the entry's word `pass`.
void IntoPass(PPCContext& ctx, uint8_t* base, uint32_t pass, uint32_t site) {
    CopyMatrix(ctx, base, Low32(PassOf(ctx, base, pass) + camera_pass::kViewProjection), Local(ctx, kCamera), site);
}

// The light pass as the front end points it: a look-at from pos + d D.
void FrontEndPasses(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = Low32(Low32(ctx.r31) + scn::kBasisBlock);                    // addi r3,r31,5072
    ctx.r4 = Low32(ctx.r29);                                              // mr r4,r29
    ctx.f1 = LoadK(ctx, base, k::kFrontBasis);                            // lfs f1,K2FB0
    Call(ctx, base, &sub_820C4EB8, sites::kFrontAfterBasis);              // Scene::BuildOffsetMatrix
    CarPosition(ctx, base, sites::kFrontPosition);
    ctx.f0 = LoadK(ctx, base, k::kFrontEyeDistance);                      // lfs f0,K21E4: d
    for (uint32_t lane = 0; lane < 12; lane += 4) {
        ctx.f13 = Lfs(base, Low32(ctx.r29) + lane);                       // lfs f13,lane(r29)
        ctx.f13 = Fmuls(ctx.f0, ctx.f13);                                 // fmuls f13,f0,f13
        ctx.f12 = Lfs(base, Local(ctx, kPosition) + lane);                // lfs f12,lane+208(r1)
        ctx.f13 = Fadds(ctx.f12, ctx.f13);                                // fadds f13,f12,f13
        Stfs(base, Local(ctx, kEye) + lane, ctx.f13);                     // stfs f13,lane+256(r1)
    }
    ctx.f13 = LoadK(ctx, base, k::kOne);                                  // lfs f13,K30: e
    ctx.f12 = LoadK(ctx, base, k::kZero);                                 // lfs f12,K34: z
    Stfs(base, Local(ctx, kEye) + 12, ctx.f13);
    StoreVector(base, Local(ctx, kUp), ctx.f12, ctx.f13, ctx.f12, ctx.f13);  // (z, e, z, e)
    ctx.r3 = Local(ctx, kCamera);                                         // addi r3,r1,144
    ctx.r4 = Local(ctx, kEye);                                            // addi r4,r1,256
    ctx.r5 = Local(ctx, kPosition);                                       // addi r5,r1,208
    ctx.r6 = Local(ctx, kUp);                                             // addi r6,r1,288
    ctx.f1 = LoadK(ctx, base, k::kHalfHeight);                            // lfs f1,K21F4
    ctx.f2 = ctx.f1;                                                      // fmr f2,f1
    ctx.f3 = ctx.f12;                                                     // fmr f3,f12
    ctx.f4 = LoadK(ctx, base, k::kFrontFar);                              // lfs f4,K0C34
    Call(ctx, base, &sub_82597518, sites::kFrontAfterLookAt);             // SceneCamera::SetOrthoLookAt
    IntoPass(ctx, base, pe::kLightPass, sites::kFrontAfterCopy);

    Group g{sites::kFrontGroup};
    Open(ctx, base, g);
    MatrixCommand(ctx, base, g, ig::kLightMatrix, Local(ctx, kCamera));
    SamplerStates(ctx, base, g, ig::kLightSampler, 0, 0, 2);
    TargetTexture(ctx, base, g, ig::kLightSampler, pe::kLightTarget);
    TargetSize(ctx, base, g, PassOf(ctx, base, pe::kLightPass));
    Finish(ctx, base, g, pe::kLightKey);
}

// The projector: a perspective look-at from the car's lamp along its lamp
// direction, with the car's up.
void ProjectorPass(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = Local(ctx, kAim);                                            // addi r3,r1,240
    ctx.r4 = Low32(ctx.r27);                                              // mr r4,r27
    Call(ctx, base, &sub_820DAAC8, sites::kProjectorAfterPick);          // CarModel::SceneVectorA
    ctx.r3 = Local(ctx, kMatrix);                                         // addi r3,r1,80
    ctx.r4 = Low32(Low32(ctx.r27) + car::kWorld);                         // addi r4,r27,4304
    ctx.r5 = 64;                                                          // li r5,64
    Call(ctx, base, &sub_825A7410, sites::kProjectorAfterCopy);          // memcpy
    Transform(ctx, base, Local(ctx, kEye), Low32(Low32(ctx.r31) + scn::kLampOffset), sites::kProjectorAfterEye);
    ctx.f0 = LoadK(ctx, base, k::kZero);                                  // lfs f0,K34
    StoreVector(base, Local(ctx, kMatrix) + 48, ctx.f0, ctx.f0, ctx.f0, ctx.f0);  // R's last row
    Transform(ctx, base, Local(ctx, kTransformed), Local(ctx, kAim), sites::kProjectorAfterAim);
    ctx.f0 = LoadK(ctx, base, k::kZero);                                  // lfs f0,K34
    ctx.f13 = LoadK(ctx, base, k::kOne);                                  // lfs f13,K30
    StoreVector(base, Local(ctx, kVertical), ctx.f0, ctx.f13, ctx.f0, ctx.f0);  // (z, e, z, z)
    Transform(ctx, base, Local(ctx, kUp), Local(ctx, kVertical), sites::kProjectorAfterUp);
    for (uint32_t lane = 0; lane < 16; lane += 4) {
        ctx.f0 = Lfs(base, Local(ctx, kTransformed) + lane);              // lfs f0,lane+272(r1)
        ctx.f0 = Fneg(ctx.f0);                                            // fneg f0,f0
        Stfs(base, Local(ctx, kReversed) + lane, ctx.f0);                 // stfs f0,lane+320(r1)
    }
    NormalizeVectorAt(ctx, base, Local(ctx, kReversed), Local(ctx, kNormal));  // N
    for (uint32_t lane = 0; lane < 12; lane += 4) {
        ctx.f0 = Lfs(base, Local(ctx, kEye) + lane);                      // lfs f0,lane+256(r1)
        ctx.f13 = Lfs(base, Local(ctx, kNormal) + lane);                  // lfs f13,lane+336(r1)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                  // fsubs f0,f0,f13
        Stfs(base, Local(ctx, kTarget) + lane, ctx.f0);                   // stfs f0,lane+352(r1)
    }
    ctx.f2 = LoadK(ctx, base, k::kOne);                                   // lfs f2,K30
    Stfs(base, Local(ctx, kTarget) + 12, ctx.f2);                         // stfs f2,364(r1)
    ctx.r3 = Local(ctx, kCamera);                                         // addi r3,r1,144
    ctx.r4 = Local(ctx, kEye);                                            // addi r4,r1,256
    ctx.r5 = Local(ctx, kTarget);                                         // addi r5,r1,352
    ctx.r6 = Local(ctx, kUp);                                             // addi r6,r1,288
    ctx.f1 = Lfs(base, Low32(ctx.r31) + scn::kLampParameter);             // lfs f1,5436(r31)
    ctx.f3 = ctx.f2;                                                      // fmr f3,f2
    ctx.f4 = LoadK(ctx, base, k::kProjectorFar);                          // lfs f4,K2FA8
    Call(ctx, base, &sub_82597610, sites::kProjectorAfterLookAt);         // SceneCamera::SetPerspectiveLookAt
    IntoPass(ctx, base, pe::kProjectorPass, sites::kProjectorAfterPassCopy);

    Group g{sites::kProjectorGroup};
    Open(ctx, base, g);
    MatrixCommand(ctx, base, g, ig::kProjectorMatrix, Local(ctx, kCamera));
    SamplerStates(ctx, base, g, ig::kProjectorSampler, 0, 0, 2);
    TargetTexture(ctx, base, g, ig::kProjectorSampler, pe::kProjectorTarget);
    TargetSize(ctx, base, g, PassOf(ctx, base, pe::kProjectorPass));
    Finish(ctx, base, g, pe::kProjectorKey);
}

// The texture source (the scene's +432) asked through its slot 3.
void AskTextureSource(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = Low32(Low32(ctx.r31) + scn::kTextureSource);                 // addi r3,r31,432
    ctx.r4 = 0;                                                           // li r4,0
    guest_frames::CallSlot(ctx, base, scn::kTextureSourceSlot, site);
}

// ResourcePackage::ResourceAt(r3 the source's answer, entry 0).
void TextureEntry(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r4 = 0;                                                           // li r4,0
    Call(ctx, base, &sub_82597118, site);
}

// The scene's texture on samplers 11 to 15: their sampler states always,
// the binding only when the lookup gives a texture.
void TextureGroup(PPCContext& ctx, uint8_t* base) {
    Group g{sites::kTextureGroup};
    Open(ctx, base, g);
    for (uint32_t s = ig::kFirstTextureSampler; s < ig::kFirstTextureSampler + ig::kTextureSamplers; ++s) {
        SamplerStates(ctx, base, g, s, 1, 1, 1);
        if (!g.live) break;
        AskTextureSource(ctx, base, sites::kTextureAfterAsk);
        if (Low32(ctx.r3) == 0) continue;                                 // cmplwi r3,0; beq
        AskTextureSource(ctx, base, sites::kTextureAfterSecondAsk);
        TextureEntry(ctx, base, sites::kTextureAfterEntry);
        if (Low32(ctx.r3) == 0) continue;                                 // cmplwi r3,0; beq
        AskTextureSource(ctx, base, sites::kTextureAfterThirdAsk);
        TextureEntry(ctx, base, sites::kTextureAfterSecondEntry);
        ctx.r24 = Low32(ctx.r3);                                          // mr r24,r3
        Texture(ctx, base, g, s);
    }
    Finish(ctx, base, g, pe::kTextureKey);
}

// The five floats of SceneCamera::Prepare, each rounded to single after its
// operation: pos.y + top, pos.y - K21F4, size k, apex k, last.
struct PrepareFloats {
    uint32_t top, size, apex, last;
};

// A pass fitted by SceneCamera::Prepare along `direction` around the car's
// height, then its group: the matrix, the samplers, the render target and,
// for the vertical passes, their plane (z, e, z, pos.y).
struct Fitted {
    const sites::Vertical& at;
    PrepareFloats floats;
    uint32_t pass, target, key, matrix_word, sampler, plane_word;
};

void FittedPass(PPCContext& ctx, uint8_t* base, const Fitted& p, uint32_t direction, bool plane) {
    CarPosition(ctx, base, p.at.position);
    ctx.f0 = Lfs(base, Local(ctx, kPosition) + 4);                        // lfs f0,212(r1): pos.y
    ctx.f13 = LoadK(ctx, base, p.floats.top);                             // lfs f13,top
    ctx.f1 = Fadds(ctx.f0, ctx.f13);                                      // fadds f1,f0,f13
    ctx.f13 = LoadK(ctx, base, k::kHalfHeight);                           // lfs f13,K21F4
    ctx.f2 = Fsubs(ctx.f0, ctx.f13);                                      // fsubs f2,f0,f13
    ctx.f13 = LoadK(ctx, base, p.floats.size);                            // lfs f13,size
    ctx.f3 = Fmuls(ctx.f13, ctx.f31);                                     // fmuls f3,f13,f31
    ctx.f13 = LoadK(ctx, base, p.floats.apex);                            // lfs f13,apex
    ctx.f4 = Fmuls(ctx.f13, ctx.f31);                                     // fmuls f4,f13,f31
    ctx.f5 = LoadK(ctx, base, p.floats.last);                             // lfs f5,last
    ctx.r3 = Local(ctx, kCamera);                                         // addi r3,r1,144
    ctx.r4 = Low32(ctx.r26);                                              // mr r4,r26
    ctx.r5 = direction;                                                   // addi r5,r1,304 / mr r5,r29
    Call(ctx, base, &sub_82598768, p.at.prepare);                         // SceneCamera::Prepare
    IntoPass(ctx, base, p.pass, p.at.copy);

    Group g{p.at.group};
    Open(ctx, base, g);
    MatrixCommand(ctx, base, g, p.matrix_word, Local(ctx, kCamera));
    SamplerStates(ctx, base, g, p.sampler, plane ? 1 : 0, plane ? 1 : 0, 2);
    TargetTexture(ctx, base, g, p.sampler, p.target);
    if (plane) {
        VectorCommand(ctx, base, g, p.plane_word, [&](uint32_t at) {
            ctx.r10 = Lis(k::kZero);                                    // lis r10,-32256
            ctx.f0 = Lfs(base, Join(ctx.r10, Low(k::kZero)));           // lfs f0,2612(r10)
            ctx.f13 = Lfs(base, Join(ctx.r10, Low(k::kOne)));           // lfs f13,2608(r10)
            ctx.f12 = Lfs(base, Local(ctx, kPosition) + 4);             // lfs f12,212(r1): pos.y
            StoreVector(base, at, ctx.f0, ctx.f13, ctx.f0, ctx.f12);    // (z, e, z, pos.y)
        });
    }
    Finish(ctx, base, g, p.key);
}

const Fitted kVerticalA{sites::kVerticalA,
                        {k::kVerticalTopA, k::kVerticalSizeA, k::kHalfHeight, k::kVerticalLastA},
                        pe::kVerticalPassA, pe::kVerticalTargetA, pe::kVerticalKeyA, ig::kVerticalMatrixA,
                        ig::kVerticalSamplerA, ig::kVerticalPlaneA};
const Fitted kVerticalB{sites::kVerticalB,
                        {k::kHalfHeight, k::kVerticalSizeB, k::kVerticalApexB, k::kVerticalLastB},
                        pe::kVerticalPassB, pe::kVerticalTargetB, pe::kVerticalKeyB, ig::kVerticalMatrixB,
                        ig::kVerticalSamplerB, ig::kVerticalPlaneB};
const Fitted kLight{sites::kLight,
                    {k::kHalfHeight, k::kLightSize, k::kLightApex, k::kLightLast},
                    pe::kLightPass, pe::kLightTarget, pe::kLightKey, ig::kLightMatrix, ig::kLightSampler, 0};

void RacePasses(PPCContext& ctx, uint8_t* base) {
    ctx.f0 = LoadK(ctx, base, k::kRaceScale);                             // lfs f0,K2FAC
    ctx.f13 = Lfs(base, Low32(ctx.r26) + camera_pass::kFieldOfView);      // lfs f13,368(r26)
    ctx.f31 = Fdivs(ctx.f0, ctx.f13);                                     // fdivs f31,f0,f13: k
    ProjectorPass(ctx, base);
    TextureGroup(ctx, base);
    ctx.f0 = LoadK(ctx, base, k::kZero);                                  // lfs f0,K34
    ctx.f13 = LoadK(ctx, base, k::kOne);                                  // lfs f13,K30
    StoreVector(base, Local(ctx, kVertical), ctx.f0, ctx.f13, ctx.f0, ctx.f0);  // (z, e, z, z)
    FittedPass(ctx, base, kVerticalA, Local(ctx, kVertical), true);
    FittedPass(ctx, base, kVerticalB, Local(ctx, kVertical), true);
    ctx.r3 = Low32(Low32(ctx.r31) + scn::kBasisBlock);                    // addi r3,r31,5072
    ctx.r4 = Low32(ctx.r29);                                              // mr r4,r29
    ctx.f1 = LoadK(ctx, base, k::kVerticalLastA);                         // lfs f1,K2204
    Call(ctx, base, &sub_820C4EB8, sites::kLightAfterBasis);              // Scene::BuildOffsetMatrix
    FittedPass(ctx, base, kLight, Low32(ctx.r29), false);
}

static_assert(Lis(k::kZero) == Lis(k::kOne) && camera_pass::kFieldOfView == 368 && camera_pass::kViewProjection == 144);
static_assert(Built(ig::kGraphicsComponent) == ig::kGraphicsComponent && Built(camera_pass::kPasses) == camera_pass::kPasses);

}  // namespace

namespace scene_draw_guest {

// r3 the scene, r4 the mode (0 the front end), r5 the light direction D.
void PrepareCarPasses(PPCContext& __restrict ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, kFrame, kSaved, kSavedFloats);
    EnterScalar(ctx);
    ctx.r31 = Low32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                              // mr r30,r4
    ctx.r29 = Low32(ctx.r5);                                              // mr r29,r5
    ctx.r28 = Lis(pe::kTable);                                            // lis r28,-32256
    ctx.r28 = Join(ctx.r28, Low(pe::kTable));                             // addi r28,r28,11584
    for (uint32_t n = 0; n < pe::kCount; ++n, ctx.r28 = Low32(ctx.r28 + pe::kSize)) {
        ctx.r3 = EntryWord(ctx, base, pe::kCarIndex);                     // lwz r3,36(r28)
        debug::RunDrawStep(base, fn::kMode6, [&] { Call(ctx, base, &sub_820C4FB8, sites::kAfterMode6); });
        ctx.r4 = Low32(ctx.r3);                                           // mr r4,r3
        ctx.r3 = Low32(Low32(ctx.r31) + scn::kCarModels);                 // addi r3,r31,5028
        Call(ctx, base, &sub_82593FC0, sites::kAfterListAt);              // List::At
        ctx.r27 = Low32(ctx.r3);                                          // mr r27,r3
        ctx.r26 = PassOf(ctx, base, pe::kViewPass);                       // V
        if (PPC_LOAD_U32(Low32(ctx.r26) + camera_pass::kEnabled) == 0) continue;  // lwz r11,588(r26); beq
        if (Low32(ctx.r27) == 0) continue;                                // cmplwi r27,0; beq
        EnterScalar(ctx);
        if (Low32(ctx.r30) == 0)
            FrontEndPasses(ctx, base);
        else
            RacePasses(ctx, base);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved, kSavedFloats);
}

}  // namespace scene_draw_guest
