// Translated functions: the shared model's follow simulation. The
// placement's movement since the last update (less the movement the update
// before took) drives a damped follow velocity, scaled up while the model
// climbs; each swinging node hangs as a point below its parent's matrix,
// pushed by that velocity and gravity, stepped by its own velocity, kept
// within its rest length and sprung back; the velocity's signed length feeds
// the two follow values. The engine's normals and orientation of the
// simulated nodes finish the pose.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/shared_model.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/shared_model.h"
#include "skeleton_steps.h"
#include "title_word_loads.h"

namespace ss = shared_model_skeleton;
namespace sn = shared_model_node;
namespace sp = shared_model_point;
namespace sk = shared_model_k;
namespace sites = shared_model_pose_sites;

using namespace ppc_ops;
using skeleton_steps::InNodes;
using skeleton_steps::SecondPass;
using skeleton_steps::SecondPassNode;
using title_word_loads::LoadK;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// UpdateFollow's frame: the velocity handed on at +80, the sign's conversion
// doubleword at +96; r30, r31 and f29..f31 (d across the calls) saved.
constexpr uint32_t kFollowFrame = 160;
constexpr unsigned kFollowSaved = 2;
constexpr unsigned kFollowSavedFloats = 3;
constexpr uint32_t kHanded = 80;
constexpr uint32_t kSignSlot = 96;
static_assert(kSignSlot + 8 <= kFollowFrame - 8 - 8 * (kFollowSaved + kFollowSavedFloats));

// SwingNode's frame: r24..r31 and f31 saved.
constexpr uint32_t kSwingFrame = 176;
constexpr unsigned kSwingSaved = 8;
constexpr unsigned kSwingSavedFloats = 1;

// The placements' translation rows.
constexpr uint32_t kCurrentRow3 = ss::kPlacementTranslation;
constexpr uint32_t kPreviousRow3 = ss::kPreviousTranslation;
static_assert(shared_model_matrix::kSize == 1u << 6);  // a node's matrix at its index shifted by 6

}  // namespace

// sub_820F0120 SharedModelSkeleton::UpdateFollow(r3 S). d = (current -
// previous) - movement per axis; the height factor h = float(pow(A, d.y)),
// taken again when above 1f, else 1f; k = h * gain; the follow velocity V =
// (k d.x + V.x, V.y + d.y k, d.z k + V.z) * c, each special node swung with a
// copy of (V, 1f). With a pose and following on, the follow values take the
// velocity's signed length and the movement and the previous placement take
// this update's. Then the engine's steps and the pose-valid flag. r31 = S,
// r30 = i.
PPC_FUNC_IMPL(__imp__sub_820F0120) {
    guest_frames::Open(ctx, base, kFollowFrame, kFollowSaved, kFollowSavedFloats);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, Low32(ctx.r31) + kCurrentRow3 + 0);     // lfs f0,336(r31)
    ctx.f13 = Lfs(base, Low32(ctx.r31) + kPreviousRow3 + 0);   // lfs f13,400(r31)
    ctx.f12 = Lfs(base, Low32(ctx.r31) + ss::kMovement + 0);   // lfs f12,416(r31)
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);                           // fsubs f0,f0,f13
    ctx.f31 = Fsubs(ctx.f0, ctx.f12);                          // fsubs f31,f0,f12 (d.x)
    ctx.f0 = Lfs(base, Low32(ctx.r31) + kCurrentRow3 + 4);     // lfs f0,340(r31)
    ctx.f13 = Lfs(base, Low32(ctx.r31) + kPreviousRow3 + 4);   // lfs f13,404(r31)
    ctx.f12 = Lfs(base, Low32(ctx.r31) + ss::kMovement + 4);   // lfs f12,420(r31)
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);                           // fsubs f0,f0,f13
    ctx.f30 = Fsubs(ctx.f0, ctx.f12);                          // fsubs f30,f0,f12 (d.y)
    ctx.f0 = Lfs(base, Low32(ctx.r31) + kCurrentRow3 + 8);     // lfs f0,344(r31)
    ctx.f13 = Lfs(base, Low32(ctx.r31) + kPreviousRow3 + 8);   // lfs f13,408(r31)
    ctx.f12 = Lfs(base, Low32(ctx.r31) + ss::kMovement + 8);   // lfs f12,424(r31)
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);                           // fsubs f0,f0,f13
    ctx.f29 = Fsubs(ctx.f0, ctx.f12);                          // fsubs f29,f0,f12 (d.z)
    ctx.r11 = Lis(sk::kHeightBase);                                  // lis r11,-32256
    ctx.f1 = Lfd(base, Join(ctx.r11, Low(sk::kHeightBase)));         // lfd f1,26400(r11)
    ctx.f2 = ctx.f30;                                                // fmr f2,f30
    Call(ctx, base, &sub_825A8ED0, sites::kFollowPow);           // pow
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);                                           // frsp f0,f1
    ctx.f13 = LoadK(ctx, base, sk::kOne);                        // lis r11,-32256; lfs f13,2608(r11)
    if (ctx.f0 > ctx.f13) {                                          // fcmpu cr6,f0,f13; ble cr6
        ctx.r11 = Lis(sk::kHeightBase);                              // lis r11,-32256
        ctx.f1 = Lfd(base, Join(ctx.r11, Low(sk::kHeightBase)));     // lfd f1,26400(r11)
        ctx.f2 = ctx.f30;                                            // fmr f2,f30
        Call(ctx, base, &sub_825A8ED0, sites::kFollowPowAgain);  // pow
        EnterScalar(ctx);
        ctx.f0 = Frsp(ctx.f1);                                       // frsp f0,f1
    } else {
        ctx.f0 = ctx.f13;                                            // fmr f0,f13
    }
    ctx.f13 = LoadK(ctx, base, sk::kMovementGain);                   // lis r11,-32256; lfs f13,10736(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                 // fmuls f0,f0,f13 (k)
    ctx.f13 = Fmuls(ctx.f0, ctx.f31);                                // fmuls f13,f0,f31
    ctx.f12 = Fmuls(ctx.f30, ctx.f0);                                // fmuls f12,f30,f0
    ctx.f11 = Fmuls(ctx.f29, ctx.f0);                                // fmuls f11,f29,f0
    ctx.f10 = LoadK(ctx, base, sk::kVelocityDamping);                // lis r11,-32256; lfs f10,7140(r11)
    ctx.f9 = Lfs(base, Low32(ctx.r31) + ss::kVelocity + 0);          // lfs f9,432(r31)
    ctx.f13 = Fadds(ctx.f13, ctx.f9);                                // fadds f13,f13,f9
    ctx.f9 = Lfs(base, Low32(ctx.r31) + ss::kVelocity + 4);          // lfs f9,436(r31)
    ctx.f12 = Fadds(ctx.f9, ctx.f12);                                // fadds f12,f9,f12
    ctx.f9 = Lfs(base, Low32(ctx.r31) + ss::kVelocity + 8);          // lfs f9,440(r31)
    ctx.f11 = Fadds(ctx.f11, ctx.f9);                                // fadds f11,f11,f9
    ctx.f13 = Fmuls(ctx.f13, ctx.f10);                               // fmuls f13,f13,f10
    ctx.f12 = Fmuls(ctx.f12, ctx.f10);                               // fmuls f12,f12,f10
    ctx.f11 = Fmuls(ctx.f11, ctx.f10);                               // fmuls f11,f11,f10
    ctx.f0 = LoadK(ctx, base, sk::kOne);                         // lis r11,-32256; lfs f0,2608(r11)
    Stfs(base, Low32(ctx.r31) + ss::kVelocity + 0, ctx.f13);         // stfs f13,432(r31)
    Stfs(base, Low32(ctx.r31) + ss::kVelocity + 4, ctx.f12);         // stfs f12,436(r31)
    Stfs(base, Low32(ctx.r31) + ss::kVelocity + 8, ctx.f11);         // stfs f11,440(r31)
    Stfs(base, Low32(ctx.r31) + ss::kVelocity + 12, ctx.f0);         // stfs f0,444(r31)
    // lwz r11..r8,432..444(r31); stw r11..r8,80..92(r1)
    guest_frames::CopyWords(ctx, base, Low32(Low32(ctx.r1) + kHanded), Low32(Low32(ctx.r31) + ss::kVelocity));
    // qel-fix: the title swings special node i for every i below the special
    // count, whatever the node count; the loop ends at min(count, node count
    // - first), a node below 0 skipped (skeleton_steps::SecondPassNode).
    for (ctx.r30 = 0;; ctx.r30 = Low32(ctx.r30) + 1) {  // li r30,0 ... addi r30,r30,1
        uint64_t node = 0;
        const SecondPass pass = SecondPassNode(ctx, base, ctx.r30, node);
        if (pass == SecondPass::kEnd) break;
        if (pass == SecondPass::kSkip) continue;
        ctx.r3 = Low32(ctx.r31);                                // mr r3,r31
        ctx.r4 = Low32(ctx.r30);                                // mr r4,r30
        ctx.r5 = Low32(Low32(ctx.r1) + kHanded);                // addi r5,r1,80
        Call(ctx, base, &sub_820EFD70, sites::kFollowSwing);  // SharedModelSkeleton::SwingNode
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + ss::kPoseValid);        // lwz r11,152(r31)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + ss::kFollowEnable);       // lwz r10,264(r31)
    if (Low32(ctx.r11) != 0 && Low32(ctx.r10) != 0) {           // cmpwi r11,0; beq; cmpwi r10,0; beq
        EnterScalar(ctx);
        ctx.f13 = Lfs(base, Low32(ctx.r31) + ss::kVelocity + 0);   // lfs f13,432(r31)
        ctx.f12 = Lfs(base, Low32(ctx.r31) + ss::kVelocity + 4);   // lfs f12,436(r31)
        ctx.f11 = Lfs(base, Low32(ctx.r31) + ss::kVelocity + 8);   // lfs f11,440(r31)
        ctx.f0 = LoadK(ctx, base, sk::kZero);                  // lis r11,-32256; lfs f0,2612(r11)
        ctx.r11 = ctx.f0 > ctx.f13 ? ~uint64_t{0} : 1;             // fcmpu cr6,f0,f13; li r11,1; ble cr6; li r11,-1
        ctx.f10 = WordToSingleThrough(base, Low32(ctx.r1) + kSignSlot, ctx.r11);  // extsw; std; lfd; fcfid; frsp
        ctx.f9 = Fmuls(ctx.f12, ctx.f12);                          // fmuls f9,f12,f12
        ctx.f9 = Fmadds(ctx.f11, ctx.f11, ctx.f9);                 // fmadds f9,f11,f11,f9
        ctx.f9 = Fmadds(ctx.f13, ctx.f13, ctx.f9);                 // fmadds f9,f13,f13,f9
        ctx.f9 = Fsqrts(ctx.f9);                                   // fsqrts f9,f9 (len)
        ctx.f9 = Fmuls(ctx.f9, ctx.f10);                           // fmuls f9,f9,f10
        ctx.f8 = LoadK(ctx, base, sk::kSpeedScale);                // lis r11,-32256; lfs f8,4208(r11)
        ctx.f9 = Fmuls(ctx.f9, ctx.f8);                            // fmuls f9,f9,f8 (u)
        if (ctx.f12 < ctx.f0)                                      // fcmpu cr6,f12,f0; bge cr6
            ctx.f8 = LoadK(ctx, base, sk::kFollowGainLow);             // lis r11,-32256; lfs f8,10708(r11)
        else
            ctx.f8 = LoadK(ctx, base, sk::kFollowGainHigh);             // lis r11,-32256; lfs f8,10772(r11)
        ctx.f7 = Lfs(base, Low32(ctx.r31) + ss::kFollowA);         // lfs f7,268(r31)
        ctx.f6 = Lfs(base, Low32(ctx.r31) + ss::kFollowB);         // lfs f6,272(r31)
        ctx.f8 = Fmsubs(ctx.f8, ctx.f9, ctx.f7);                   // fmsubs f8,f8,f9,f7
        ctx.f6 = Fadds(ctx.f8, ctx.f6);                            // fadds f6,f8,f6 (B')
        Stfs(base, Low32(ctx.r31) + ss::kFollowB, ctx.f6);         // stfs f6,272(r31)
        ctx.f5 = LoadK(ctx, base, sk::kFollowFilterB);              // lis r11,-32256; lfs f5,26392(r11)
        ctx.f5 = Fmuls(ctx.f5, ctx.f6);                            // fmuls f5,f5,f6
        ctx.f4 = LoadK(ctx, base, sk::kFollowFilterA);                   // lis r11,-32256; lfs f4,10796(r11)
        ctx.f7 = Fmadds(ctx.f7, ctx.f4, ctx.f5);                   // fmadds f7,f7,f4,f5 (A')
        Stfs(base, Low32(ctx.r31) + ss::kFollowA, ctx.f7);         // stfs f7,268(r31)
        for (uint32_t axis = 0; axis < 3; ++axis) {
            ctx.f0 = Lfs(base, Low32(ctx.r31) + kCurrentRow3 + 4 * axis);     // lfs f0,336+4a(r31)
            ctx.f13 = Lfs(base, Low32(ctx.r31) + kPreviousRow3 + 4 * axis);   // lfs f13,400+4a(r31)
            ctx.f0 = Fsubs(ctx.f0, ctx.f13);                                  // fsubs f0,f0,f13
            Stfs(base, Low32(ctx.r31) + ss::kMovement + 4 * axis, ctx.f0);    // stfs f0,416+4a(r31)
        }
        ctx.f0 = LoadK(ctx, base, sk::kOne);                    // lis r11,-32256; lfs f0,2608(r11)
        Stfs(base, Low32(ctx.r31) + ss::kMovement + 12, ctx.f0);    // stfs f0,428(r31)
        ctx.r3 = Low32(Low32(ctx.r31) + ss::kPreviousPlacement);             // addi r3,r31,352
        ctx.r4 = Low32(Low32(ctx.r31) + ss::kPlacement);              // addi r4,r31,288
        Call(ctx, base, &sub_820A0AC0, sites::kFollowCopy);     // Matrix::Copy
    }
    ctx.r3 = Low32(ctx.r31);                                        // mr r3,r31
    Call(ctx, base, &sub_8259A400, sites::kFollowNormals);      // SkeletonBase::AccumulateNormals
    ctx.r3 = Low32(ctx.r31);                                        // mr r3,r31
    Call(ctx, base, &sub_8259B660, sites::kFollowOrient);          // SkeletonBase::OrientSimulatedNodes
    ctx.r11 = 1;                                                    // li r11,1
    PPC_STORE_U32(Low32(ctx.r31) + ss::kPoseValid, Low32(ctx.r11));     // stw r11,152(r31)
    guest_frames::Close(ctx, base, kFollowFrame, kFollowSaved, kFollowSavedFloats);
}

// sub_820EFD70 SharedModelSkeleton::SwingNode(r3 S, r4 special node i, r5 the
// follow velocity V): for a swinging node n = first + i with a parent, n's
// matrix M becomes the parent's; with a pose and following on, the point P
// (special state i) is pushed by -V and gravity (once it has moved), stepped
// by its velocity, put back on the sphere of the rest length R about M's
// translation when not nearer, sprung and damped, and M's translation takes
// P; otherwise P hangs R below M's translation at rest. A point on its
// parent with R = 0 becomes NaN (0 / 0), as in the title. r31 = S, r30 = i,
// r29 = V, r28 = n, r27 = n's definition, r26 = the parent, r25 = M, r24 =
// P, f31 = R.
PPC_FUNC_IMPL(__imp__sub_820EFD70) {
    guest_frames::Open(ctx, base, kSwingFrame, kSwingSaved, kSwingSavedFloats);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r29 = Low32(ctx.r5);  // mr r29,r5
    // qel-fix: the title takes node first + i and the definition's parent as
    // they stand, reading and writing definitions and matrices past their
    // arrays for an i past the nodes or a parent outside them. Node n is
    // first + i only within the special nodes' range (SecondPassNode), and a
    // parent outside [0, node count) counts as none.
    const SecondPass pass = SecondPassNode(ctx, base, ctx.r30, ctx.r28);
    bool swings = pass == SecondPass::kNode;
    if (swings) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + ss::kNodes);               // lwz r11,84(r31)
        ctx.r10 = Low32(Low32(ctx.r28) * sn::kSize);                   // mulli r10,r28,160
        ctx.r27 = Low32(Low32(ctx.r11) + Low32(ctx.r10));                  // add r27,r11,r10
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r27) + sn::kFlags);            // lwz r11,132(r27)
        swings = (Low32(ctx.r11) & sn::kSwinging) != 0;                // rlwinm. r11,r11,0,23,23; beq
    }
    if (swings) {
        ctx.r26 = PPC_LOAD_U32(Low32(ctx.r27) + sn::kParent);          // lwz r26,128(r27)
        swings = S32(ctx.r26) != sn::kNoParent;                           // cmpwi r26,-1; beq
    }
    if (swings) swings = InNodes(ctx.r26, ctx.r8);                         // r8 = the node count
    if (!swings) {
        guest_frames::Close(ctx, base, kSwingFrame, kSwingSaved, kSwingSavedFloats);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + ss::kMatrices);               // lwz r11,148(r31)
    ctx.r10 = Low32(ctx.r28) << 6;                                         // rlwinm r10,r28,6,0,25
    ctx.r25 = Low32(Low32(ctx.r11) + Low32(ctx.r10));                      // add r25,r11,r10
    ctx.r10 = Low32(ctx.r26) << 6;                                         // rlwinm r10,r26,6,0,25
    ctx.r4 = Low32(Low32(ctx.r11) + Low32(ctx.r10));                       // add r4,r11,r10
    ctx.r3 = Low32(ctx.r25);                                               // mr r3,r25
    Call(ctx, base, &sub_820A0AC0, sites::kSwingCopy);                 // Matrix::Copy
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + ss::kSpecialStates);              // lwz r11,144(r31)
    ctx.r10 = Low32(ctx.r30) << 6;                                         // rlwinm r10,r30,6,0,25
    ctx.r24 = Low32(Low32(ctx.r11) + Low32(ctx.r10));                      // add r24,r11,r10
    EnterScalar(ctx);
    ctx.f31 = Lfs(base, Low32(ctx.r27) + sn::kRestLength);            // lfs f31,140(r27)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + ss::kPoseValid);                   // lwz r11,152(r31)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + ss::kFollowEnable);                  // lwz r10,264(r31)
    const uint32_t p = Low32(ctx.r24), m = Low32(ctx.r25) + shared_model_matrix::kTranslation, v = Low32(ctx.r29);
    if (Low32(ctx.r11) != 0 && Low32(ctx.r10) != 0) {                      // cmpwi r11,0; beq; cmpwi r10,0; beq
        ctx.r11 = PPC_LOAD_U32(p + sp::kMoved);                        // lwz r11,52(r24)
        if (S32(ctx.r11) == 1) {                                        // cmpwi r11,1; bne
            ctx.f0 = Lfs(base, p + sp::kPosition + 0);                 // lfs f0,0(r24)
            ctx.f13 = Lfs(base, v + 0);                                    // lfs f13,0(r29)
            ctx.f0 = Fsubs(ctx.f0, ctx.f13);                               // fsubs f0,f0,f13
            Stfs(base, p + sp::kPosition + 0, ctx.f0);                 // stfs f0,0(r24)
            ctx.f0 = Lfs(base, p + sp::kPosition + 4);                 // lfs f0,4(r24)
            ctx.f13 = Lfs(base, v + 4);                                    // lfs f13,4(r29)
            ctx.f12 = LoadK(ctx, base, sk::kSwingGravity);                      // lis r11,-32256; lfs f12,8712(r11)
            ctx.f0 = Fsubs(ctx.f0, ctx.f13);                               // fsubs f0,f0,f13
            ctx.f0 = Fsubs(ctx.f0, ctx.f12);                               // fsubs f0,f0,f12
            Stfs(base, p + sp::kPosition + 4, ctx.f0);                 // stfs f0,4(r24)
            ctx.f0 = Lfs(base, p + sp::kPosition + 8);                 // lfs f0,8(r24)
            ctx.f13 = Lfs(base, v + 8);                                    // lfs f13,8(r29)
            ctx.f0 = Fsubs(ctx.f0, ctx.f13);                               // fsubs f0,f0,f13
            Stfs(base, p + sp::kPosition + 8, ctx.f0);                 // stfs f0,8(r24)
        } else {
            ctx.r11 = 1;                                                   // li r11,1
            PPC_STORE_U32(p + sp::kMoved, Low32(ctx.r11));             // stw r11,52(r24)
        }
        ctx.f12 = LoadK(ctx, base, sk::kSwingStep);                        // lis r11,-32255; lfs f12,-30720(r11)
        for (uint32_t axis = 0; axis < 3; ++axis) {
            ctx.f0 = Lfs(base, p + sp::kVelocity + 4 * axis);          // lfs f0,32+4a(r24)
            ctx.f13 = Lfs(base, p + sp::kPosition + 4 * axis);         // lfs f13,0+4a(r24)
            ctx.f13 = Fmadds(ctx.f0, ctx.f12, ctx.f13);                    // fmadds f13,f0,f12,f13
            Stfs(base, p + sp::kPosition + 4 * axis, ctx.f13);         // stfs f13,0+4a(r24)
        }
        ctx.f10 = Lfs(base, m + 0);                                        // lfs f10,48(r25)
        ctx.f9 = Lfs(base, m + 4);                                         // lfs f9,52(r25)
        ctx.f8 = Lfs(base, m + 8);                                         // lfs f8,56(r25)
        ctx.f13 = Fsubs(ctx.f10, Lfs(base, p + sp::kPosition + 0));    // lfs f0,0(r24); fsubs f13,f10,f0 (dx)
        ctx.f12 = Fsubs(ctx.f9, Lfs(base, p + sp::kPosition + 4));     // lfs f0,4(r24); fsubs f12,f9,f0 (dy)
        ctx.f11 = Fsubs(ctx.f8, Lfs(base, p + sp::kPosition + 8));     // lfs f0,8(r24); fsubs f11,f8,f0 (dz)
        ctx.f0 = Fmuls(ctx.f12, ctx.f12);                                  // fmuls f0,f12,f12
        ctx.f0 = Fmadds(ctx.f11, ctx.f11, ctx.f0);                         // fmadds f0,f11,f11,f0
        ctx.f0 = Fmadds(ctx.f13, ctx.f13, ctx.f0);                         // fmadds f0,f13,f13,f0
        ctx.f0 = Fsqrts(ctx.f0);                                           // fsqrts f0,f0 (len)
        if (!(ctx.f0 < ctx.f31)) {                                         // fcmpu cr6,f0,f31; blt cr6
            ctx.f0 = Fdivs(ctx.f31, ctx.f0);                               // fdivs f0,f31,f0 (q)
            ctx.f13 = Fmuls(ctx.f0, ctx.f13);                              // fmuls f13,f0,f13
            ctx.f12 = Fmuls(ctx.f0, ctx.f12);                              // fmuls f12,f0,f12
            ctx.f11 = Fmuls(ctx.f0, ctx.f11);                              // fmuls f11,f0,f11
            Stfs(base, p + sp::kPosition + 0, Fsubs(ctx.f10, ctx.f13));  // fsubs f7,f10,f13; stfs f7,0(r24)
            Stfs(base, p + sp::kPosition + 4, Fsubs(ctx.f9, ctx.f12));   // fsubs f7,f9,f12; stfs f7,4(r24)
            Stfs(base, p + sp::kPosition + 8, Fsubs(ctx.f8, ctx.f11));   // fsubs f7,f8,f11; stfs f7,8(r24)
        }
        ctx.f10 = LoadK(ctx, base, sk::kSwingStiffness);                        // lis r11,-32256; lfs f10,8676(r11)
        ctx.f9 = LoadK(ctx, base, sk::kFollowFilterA);                           // lis r11,-32256; lfs f9,10796(r11)
        ctx.f0 = Fmuls(ctx.f10, ctx.f13);                                  // fmuls f0,f10,f13
        ctx.f0 = Fadds(ctx.f0, Lfs(base, p + sp::kVelocity + 0));      // lfs f7,32(r24); fadds f0,f0,f7
        ctx.f0 = Fmuls(ctx.f0, ctx.f9);                                    // fmuls f0,f0,f9
        Stfs(base, p + sp::kVelocity + 0, ctx.f0);                     // stfs f0,32(r24)
        ctx.f12 = Fsubs(ctx.f12, ctx.f31);                                 // fsubs f12,f12,f31
        ctx.f0 = Fmuls(ctx.f12, ctx.f10);                                  // fmuls f0,f12,f10
        ctx.f0 = Fadds(ctx.f0, Lfs(base, p + sp::kVelocity + 4));      // lfs f7,36(r24); fadds f0,f0,f7
        ctx.f0 = Fmuls(ctx.f0, ctx.f9);                                    // fmuls f0,f0,f9
        Stfs(base, p + sp::kVelocity + 4, ctx.f0);                     // stfs f0,36(r24)
        ctx.f0 = Fmuls(ctx.f10, ctx.f11);                                  // fmuls f0,f10,f11
        ctx.f0 = Fadds(ctx.f0, Lfs(base, p + sp::kVelocity + 8));      // lfs f7,40(r24); fadds f0,f0,f7
        ctx.f0 = Fmuls(ctx.f0, ctx.f9);                                    // fmuls f0,f0,f9
        Stfs(base, p + sp::kVelocity + 8, ctx.f0);                     // stfs f0,40(r24)
        // lwz r11..r9,0..8(r24); stw r11..r9,48..56(r25)
        for (uint32_t axis = 0; axis < 3; ++axis)
            PPC_STORE_U32(m + 4 * axis, PPC_LOAD_U32(p + sp::kPosition + 4 * axis));
    } else {
        ctx.f0 = LoadK(ctx, base, sk::kZero);                          // lis r11,-32256; lfs f0,2612(r11)
        ctx.f13 = LoadK(ctx, base, sk::kOne);                          // lfs f13,2608(r11)
        ctx.f12 = Lfs(base, m + 4);                                        // lfs f12,52(r25)
        ctx.f12 = Fsubs(ctx.f12, ctx.f31);                                 // fsubs f12,f12,f31
        ctx.r11 = PPC_LOAD_U32(m + 0);                                     // lwz r11,48(r25)
        ctx.r10 = PPC_LOAD_U32(m + 8);                                     // lwz r10,56(r25)
        PPC_STORE_U32(p + sp::kPosition + 0, Low32(ctx.r11));          // stw r11,0(r24)
        Stfs(base, p + sp::kPosition + 4, ctx.f12);                    // stfs f12,4(r24)
        PPC_STORE_U32(p + sp::kPosition + 8, Low32(ctx.r10));          // stw r10,8(r24)
        Stfs(base, p + sp::kPositionW, ctx.f13);                       // stfs f13,12(r24)
        Stfs(base, p + sp::kVelocity + 0, ctx.f0);                     // stfs f0,32(r24)
        Stfs(base, p + sp::kVelocity + 4, ctx.f0);                     // stfs f0,36(r24)
        Stfs(base, p + sp::kVelocity + 8, ctx.f0);                     // stfs f0,40(r24)
        Stfs(base, p + sp::kVelocityW, ctx.f13);                       // stfs f13,44(r24)
        Stfs(base, m + 4, ctx.f12);                                        // stfs f12,52(r25)
    }
    guest_frames::Close(ctx, base, kSwingFrame, kSwingSaved, kSwingSavedFloats);
}
