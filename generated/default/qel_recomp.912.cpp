// Translated functions: the course's shared model and its skeleton object:
// their construction (the game model, the two model load requests, the
// skeleton object with its own request, its deferred update record, follow
// words and identity placements, and the model's position, angles, scale and
// words), their destruction in the reverse order with the virtual table words
// of each level, the deleting destructors and the skeleton's thunk, the
// model's load step (the model built once request A reports its data, the
// requests cancelled when asked, the skeleton loaded and its named node's
// bind vector taken as the position), the skeleton's load (the node data
// read, the node whose name holds the title's text found, the pose reset)
// and the pose reset.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/shared_model.h).
#include <cstdint>

#include "guest_frames.h"
#include "pool_record_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/shared_model.h"
#include "title_word_loads.h"

namespace sm = shared_model;
namespace ss = shared_model_skeleton;
namespace sd = shared_model_deferred;
namespace sites = shared_model_sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

constexpr uint32_t kFrame = 112;
constexpr unsigned kSavedOne = 1, kSavedTwo = 2, kSavedFour = 4;
constexpr uint32_t kOneBits = 0x3F800000u;

// lis r11,table@ha; addi r11,r11,table@l; stw r11,at(r31).
void StoreTableAt(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t table) {
    ctx.r11 = Lis(table);
    ctx.r11 = Join(ctx.r11, Low(table));
    PPC_STORE_U32(U32(ctx.r31 + at), U32(ctx.r11));
}

// The identity at rec + at (rec the register holding the record) from exact
// words: lis r10,16256 (1.0); li r9,0; sixteen stw.
void StoreIdentity(PPCContext& ctx, uint8_t* base, uint32_t rec, uint32_t at) {
    ctx.r10 = Lis(kOneBits);  // lis r10,16256
    ctx.r9 = 0;               // li r9,0
    for (uint32_t k = 0; k < 16; ++k)
        PPC_STORE_U32(U32(rec + at + 4 * k), U32(k % 5 == 0 ? ctx.r10 : ctx.r9));  // stw r10/r9,at+4k(rec)
}

// f0 = z, f13 = 1f; (z, z, z, 1f) at rec + at.
void StoreZeroPoint(PPCContext& ctx, uint8_t* base, uint32_t rec, uint32_t at) {
    ctx.f0 = LoadK(ctx, base, shared_model_k::kZero);   // lis r11; lfs f0,2612(r11)
    ctx.f13 = LoadK(ctx, base, shared_model_k::kOne);   // lfs f13,2608(r11)
    Stfs(base, U32(rec + at + 0), ctx.f0);              // stfs f0,at(rec)
    Stfs(base, U32(rec + at + 4), ctx.f0);              // stfs f0,at+4(rec)
    Stfs(base, U32(rec + at + 8), ctx.f0);              // stfs f0,at+8(rec)
    Stfs(base, U32(rec + at + 12), ctx.f13);            // stfs f13,at+12(rec)
}

// The follow words, placements and vectors the constructor and the pose
// reset both give S (at rec): +268, +272 = z; +288 and +352 the identity;
// +416 and +432 = (z, z, z, 1f).
void ResetFollow(PPCContext& ctx, uint8_t* base, uint32_t rec) {
    ctx.f0 = LoadK(ctx, base, shared_model_k::kZero);   // lis r11; lfs f0,2612(r11)
    Stfs(base, U32(rec + ss::kFollowA), ctx.f0);        // stfs f0,268(rec)
    Stfs(base, U32(rec + ss::kFollowB), ctx.f0);        // stfs f0,272(rec)
    StoreIdentity(ctx, base, rec, ss::kPlacement);
    StoreIdentity(ctx, base, rec, ss::kPreviousPlacement);
    StoreZeroPoint(ctx, base, rec, ss::kMovement);
    StoreZeroPoint(ctx, base, rec, ss::kVelocity);
}

static_assert(Lis(kOneBits) == 0x3F800000u);
static_assert(Lis(shared_model_k::kZero) == Lis(shared_model_k::kOne));

}  // namespace

// sub_820EF258 SharedModel::SharedModel(r3 model) -> r3 model: the game
// model, SharedModel's virtual table, the two model load requests, the
// skeleton object; position and angles (z, z, z, 1f), scale (1f, 1f, 1f,
// 1f); +1044 = 1 (drawn), +1040 = 0, +1048 = 0.
PPC_FUNC_IMPL(__imp__sub_820EF258) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, &sub_820CE928, sites::kConstructGameModel);               // GameModel::GameModel
    StoreTableAt(ctx, base, sm::kVtable, sm::kVtableWord);                    // lis; addi; stw r11,0(r31)
    ctx.r3 = U32(ctx.r31 + sm::kRequestA);                                    // addi r3,r31,464
    Call(ctx, base, &sub_820F0C50, sites::kConstructRequestA);                // LoadRequest::LoadRequest
    ctx.r3 = U32(ctx.r31 + sm::kRequestB);                                    // addi r3,r31,500
    Call(ctx, base, &sub_820F0C50, sites::kConstructRequestB);                // LoadRequest::LoadRequest
    ctx.r3 = U32(ctx.r31 + sm::kSkeleton);                                    // addi r3,r31,544
    Call(ctx, base, &sub_820F03F0, sites::kConstructSkeleton);                // SharedModelSkeleton::SharedModelSkeleton
    StoreZeroPoint(ctx, base, U32(ctx.r31), sm::kPosition);
    StoreZeroPoint(ctx, base, U32(ctx.r31), sm::kAngles);
    for (uint32_t k = 0; k < 4; ++k) Stfs(base, U32(ctx.r31 + sm::kScale + 4 * k), ctx.f13);  // stfs f13,1024+4k(r31)
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U32(U32(ctx.r31 + sm::kDrawFlags), U32(ctx.r11));               // stw r11,1044(r31)
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r31 + sm::kSelectedValue), U32(ctx.r10));           // stw r10,1040(r31)
    PPC_STORE_U32(U32(ctx.r31 + sm::kSetUp), U32(ctx.r10));                   // stw r10,1048(r31)
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820EF310 SharedModel::~SharedModel(r3 model): SharedModel's virtual
// table; the skeleton object, request B, request A, the game model.
PPC_FUNC_IMPL(__imp__sub_820EF310) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    StoreTableAt(ctx, base, sm::kVtable, sm::kVtableWord);                    // lis; addi; stw r11,0(r31)
    ctx.r3 = U32(ctx.r31 + sm::kSkeleton);                                    // addi r3,r31,544
    Call(ctx, base, &sub_820EFFD8, sites::kDestructSkeleton);                 // SharedModelSkeleton::~SharedModelSkeleton
    ctx.r3 = U32(ctx.r31 + sm::kRequestB);                                    // addi r3,r31,500
    Call(ctx, base, &sub_820F0DB8, sites::kDestructRequestB);                 // LoadRequest::~LoadRequest
    ctx.r3 = U32(ctx.r31 + sm::kRequestA);                                    // addi r3,r31,464
    Call(ctx, base, &sub_820F0DB8, sites::kDestructRequestA);                 // LoadRequest::~LoadRequest
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, &sub_820CE990, sites::kDestructGameModel);                // GameModel::~GameModel
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820EF368 SharedModel::Load(r3 model, r4 cancel) -> r3 the set-up flag
// (+1048). Nothing until request A reports its data (+476 = 2) and not once
// set up; then the model is built from both requests' data, both requests
// are cancelled when r4 is non-zero, and once the skeleton loads its named
// node's first bind vector becomes the position and the model is set up.
PPC_FUNC_IMPL(__imp__sub_820EF368) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + sm::kSetUp));                        // lwz r11,1048(r31)
    if (U32(ctx.r11) == 0) {                                                  // cmpwi cr6,r11,0; bne cr6,done
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + sm::kRequestA + load_request::kState));  // lwz r10,476(r31)
        if (U32(ctx.r10) == load_request::kPresent) {                                 // cmpwi cr6,r10,2; bne cr6,done
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + sm::kRequestA + load_request::kData));  // lwz r4,480(r31)
            ctx.r5 = PPC_LOAD_U32(U32(ctx.r31 + sm::kRequestB + load_request::kData));  // lwz r5,516(r31)
            ctx.r3 = ctx.r31;                                                           // mr r3,r31
            Call(ctx, base, &sub_82596920, sites::kLoadModel);                          // Model::Load
            if (U32(ctx.r30) != 0) {                                                    // cmpwi cr6,r30,0; beq cr6
                ctx.r3 = U32(ctx.r31 + sm::kRequestA);                                  // addi r3,r31,464
                Call(ctx, base, &sub_820F0D30, sites::kLoadCancelA);                    // LoadRequest::Cancel
                ctx.r3 = U32(ctx.r31 + sm::kRequestB);                                  // addi r3,r31,500
                Call(ctx, base, &sub_820F0D30, sites::kLoadCancelB);                    // LoadRequest::Cancel
            }
            ctx.r3 = U32(ctx.r31 + sm::kSkeleton);                                      // addi r3,r31,544
            Call(ctx, base, &sub_820F0070, sites::kLoadSkeleton);                       // SharedModelSkeleton::Load
            if (U32(ctx.r3) != 0) {                                                     // cmpwi cr6,r3,0; beq cr6,done
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + sm::kSkeleton + ss::kNamedNode));  // lwz r11,800(r31)
                ctx.r10 = PPC_LOAD_U32(U32(ctx.r31 + sm::kSkeleton + ss::kBind0));      // lwz r10,632(r31)
                ctx.r11 = Rlwinm(ctx.r11, 4, 0, 27);                                    // rlwinm r11,r11,4,0,27
                ctx.r7 = U32(ctx.r10 + ctx.r11);                                        // add r7,r10,r11
                guest_frames::CopyWords(ctx, base, U32(ctx.r31 + sm::kPosition), U32(ctx.r7));  // lwz/stw x4
                ctx.r11 = 1;                                                            // li r11,1
                PPC_STORE_U32(U32(ctx.r31 + sm::kSetUp), U32(ctx.r11));                 // stw r11,1048(r31)
            }
        }
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + sm::kSetUp));                          // done: lwz r3,1048(r31)
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}

static_assert(sm::kSkeleton + ss::kNamedNode == 800 && sm::kSkeleton + ss::kBind0 == 632);

// sub_820EF740 SharedModel::DeletingDestructor(r3 model, r4 flags) -> r3
// model: the destructor, then with bit 0 of the flags the model's memory
// freed.
PPC_FUNC_IMPL(__imp__sub_820EF740) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    Call(ctx, base, &sub_820EF310, sites::kDeleteDestruct);                   // SharedModel::~SharedModel
    pool_record_steps::FreeIfFlagged(ctx, base, sites::kDeleteFree);
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}

// sub_820EFB30 SharedModelSkeleton::ResetPose(r3 S): every node's state
// takes its three bind vectors, and the definition's vector at +64 as its
// fourth when its flags hold 0x40; the follow values, placements, movement
// and velocity go back to their starting values and the pose is no longer
// valid (+152 = 0). A leaf: r3 stays S, r12 the count, r7 the node, r4 its
// bind offset, r6 its state, r5 the source.
PPC_FUNC_IMPL(__imp__sub_820EFB30) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + ss::kDefinition));                        // lwz r11,80(r3)
    ctx.r12 = PPC_LOAD_U32(U32(ctx.r11 + shared_model_definition::kNodeCount));   // lwz r12,4(r11)
    ctx.r7 = 0;                                                                   // li r7,0
    while (static_cast<int32_t>(U32(ctx.r7)) < static_cast<int32_t>(U32(ctx.r12))) {  // cmpw cr6,r7,r12; bge cr6
        ctx.r4 = Rlwinm(ctx.r7, 4, 0, 27);                                        // rlwinm r4,r7,4,0,27
        ctx.r0 = Mulli(ctx.r7, shared_model_state::kSize);                        // mulli r0,r7,144
        ctx.r6 = PPC_LOAD_U32(U32(ctx.r3 + ss::kStates));                         // lwz r6,136(r3)
        ctx.r6 = U32(ctx.r6 + ctx.r0);                                            // add r6,r6,r0
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r3 + ss::kBind0));                          // lwz r5,88(r3)
        ctx.r5 = U32(ctx.r5 + ctx.r4);                                            // add r5,r5,r4
        guest_frames::CopyWords(ctx, base, U32(ctx.r6 + shared_model_state::kBind0), U32(ctx.r5));
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r3 + ss::kBind1));                          // lwz r5,92(r3)
        ctx.r5 = U32(ctx.r5 + ctx.r4);                                            // add r5,r5,r4
        guest_frames::CopyWords(ctx, base, U32(ctx.r6 + shared_model_state::kBind1), U32(ctx.r5));
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r3 + ss::kBind2));                          // lwz r5,96(r3)
        ctx.r5 = U32(ctx.r5 + ctx.r4);                                            // add r5,r5,r4
        guest_frames::CopyWords(ctx, base, U32(ctx.r6 + shared_model_state::kBind2), U32(ctx.r5));
        ctx.r0 = Mulli(ctx.r7, shared_model_node::kSize);                         // mulli r0,r7,160
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r3 + ss::kNodes));                          // lwz r5,84(r3)
        ctx.r5 = U32(ctx.r5 + ctx.r0);                                            // add r5,r5,r0
        ctx.r0 = PPC_LOAD_U32(U32(ctx.r5 + shared_model_node::kFlags));           // lwz r0,132(r5)
        if ((U32(ctx.r0) & shared_model_node::kHasVector) != 0)                   // rlwinm. r0,r0,0,25,25; beq
            guest_frames::CopyWords(ctx, base, U32(ctx.r6 + shared_model_state::kVector),
                                    U32(ctx.r5 + shared_model_node::kVector));
        ctx.r7 = U32(ctx.r7 + 1);                                                 // addi r7,r7,1
    }
    ResetFollow(ctx, base, U32(ctx.r3));
    ctx.r10 = 0;                                                                  // li r10,0
    PPC_STORE_U32(U32(ctx.r3 + ss::kPoseValid), U32(ctx.r10));                    // stw r10,152(r3)
}

// sub_820EFFD8 SharedModelSkeleton::~SharedModelSkeleton(r3 S): the virtual
// table words of each level back, the skeleton's request destroyed, the
// callback object's base table, then the engine skeleton's destructor.
PPC_FUNC_IMPL(__imp__sub_820EFFD8) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                        // mr r31,r3
    StoreTableAt(ctx, base, ss::kVtable, ss::kVtableWord);                        // stw r11,0(r31)
    StoreTableAt(ctx, base, ss::kCallback, ss::kCallbackVtableWord);              // stw r11,176(r31)
    StoreTableAt(ctx, base, ss::kDeferred + sd::kCall, sd::kCallBaseVtableWord);  // stw r11,240(r31)
    StoreTableAt(ctx, base, ss::kDeferred + sd::kData, sd::kDataBaseVtableWord);  // stw r11,220(r31)
    StoreTableAt(ctx, base, ss::kDeferred + sd::kData, sd::kDataRootVtableWord);  // stw r11,220(r31)
    StoreTableAt(ctx, base, ss::kDeferred + sd::kVtable, sd::kBaseVtableWord);    // stw r11,216(r31)
    ctx.r3 = U32(ctx.r31 + ss::kRequest);                                         // addi r3,r31,180
    Call(ctx, base, &sub_820F0DB8, sites::kSkeletonDestructRequest);              // LoadRequest::~LoadRequest
    StoreTableAt(ctx, base, ss::kCallback, ss::kCallbackBaseVtableWord);          // stw r11,176(r31)
    ctx.r3 = ctx.r31;                                                             // mr r3,r31
    Call(ctx, base, &sub_8259A9D0, sites::kSkeletonDestructBase);                 // SkeletonBase::~SkeletonBase
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820F0068: the deleting destructor reached through the callback
// object at S + 176: r3 back by 176, then on as
// SharedModelSkeleton::DeletingDestructor (a tail branch).
PPC_FUNC_IMPL(__imp__sub_820F0068) {
    ctx.r3 = U32(ctx.r3 - ss::kCallback);  // addi r3,r3,-176
    sub_820F05D8(ctx, base);               // b SharedModelSkeleton::DeletingDestructor
}

// sub_820F0070 SharedModelSkeleton::Load(r3 S) -> r3 the loaded flag
// (+260). Once the skeleton's request reports its data (+192 = 2) the engine
// reads the node data; with at least one node, the first node whose name
// holds the title's text becomes the named node (+256; unchanged when none
// does), the skeleton is loaded and its pose reset. A skeleton without
// nodes stays unloaded and reads its node data again on the next call.
PPC_FUNC_IMPL(__imp__sub_820F0070) {
    guest_frames::Open(ctx, base, kFrame, kSavedFour);
    ctx.r31 = U32(ctx.r3);                                                        // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + ss::kLoaded));                            // lwz r3,260(r31)
    if (U32(ctx.r3) != 0) {                                                       // cmpwi cr6,r3,0; bne cr6,out
        guest_frames::Close(ctx, base, kFrame, kSavedFour);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + ss::kRequestState));                     // lwz r11,192(r31)
    if (U32(ctx.r11) != load_request::kPresent) {                                 // cmpwi cr6,r11,2; bne cr6,out
        guest_frames::Close(ctx, base, kFrame, kSavedFour);
        return;
    }
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r31 + ss::kRequestData));                       // lwz r4,196(r31)
    ctx.r6 = ss::kInitArg6;                                                       // li r6,1
    ctx.r5 = ss::kInitArg5;                                                       // li r5,0
    ctx.r3 = ctx.r31;                                                             // mr r3,r31
    Call(ctx, base, &sub_8259A9E0, sites::kSkeletonLoadInit);                     // SkeletonBase::Init
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + ss::kDefinition));                       // lwz r11,80(r31)
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r11 + shared_model_definition::kNodeCount));   // lwz r28,4(r11)
    if (static_cast<int32_t>(U32(ctx.r28)) <= 0) {                                // cmpwi cr6,r28,0; bgt cr6
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31 + ss::kLoaded));                        // lwz r3,260(r31)
        guest_frames::Close(ctx, base, kFrame, kSavedFour);
        return;
    }
    ctx.r30 = 0;                                                                  // li r30,0
    ctx.r29 = 0;                                                                  // li r29,0 (160 i)
    do {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + ss::kNodes));                        // lwz r11,84(r31)
        ctx.r4 = Lis(shared_model_k::kNodeName);                                  // lis r4,-32256
        ctx.r4 = Join(ctx.r4, Low(shared_model_k::kNodeName));                    // addi r4,r4,26384
        ctx.r3 = U32(ctx.r11 + ctx.r29);                                          // add r3,r11,r29
        Call(ctx, base, &sub_825A98A8, sites::kSkeletonLoadFind);                 // strstr
        if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
            PPC_STORE_U32(U32(ctx.r31 + ss::kNamedNode), U32(ctx.r30));           // stw r30,256(r31)
            break;                                                                // b found
        }
        ctx.r30 = U32(ctx.r30 + 1);                                               // addi r30,r30,1
        ctx.r29 = U32(ctx.r29 + shared_model_node::kSize);                        // addi r29,r29,160
    } while (static_cast<int32_t>(U32(ctx.r30)) < static_cast<int32_t>(U32(ctx.r28)));  // cmpw cr6,r30,r28; blt cr6
    ctx.r11 = 1;                                                                  // found: li r11,1
    PPC_STORE_U32(U32(ctx.r31 + ss::kLoaded), U32(ctx.r11));                      // stw r11,260(r31)
    ctx.r3 = ctx.r31;                                                             // mr r3,r31
    Call(ctx, base, &sub_820EFB30, sites::kSkeletonLoadReset);                    // SharedModelSkeleton::ResetPose
    ctx.r3 = 1;                                                                   // li r3,1
    guest_frames::Close(ctx, base, kFrame, kSavedFour);
}

static_assert(Built(shared_model_k::kNodeName) == shared_model_k::kNodeName);

// sub_820F03F0 SharedModelSkeleton::SharedModelSkeleton(r3 S) -> r3 S: the
// engine skeleton; the callback object's base table, then S's and the
// callback's own; the request; the deferred record's embedded object (root
// table, then its own) and table, its words and bytes (+233 = 1), the call
// object's table and cleared target and method; the named node 0, unloaded,
// follow enabled; the follow values, placements and vectors at their start.
PPC_FUNC_IMPL(__imp__sub_820F03F0) {
    guest_frames::Open(ctx, base, kFrame, kSavedOne);
    ctx.r31 = U32(ctx.r3);                                                        // mr r31,r3
    Call(ctx, base, &sub_8259A140, sites::kSkeletonConstructBase);                // SkeletonBase::SkeletonBase
    StoreTableAt(ctx, base, ss::kCallback, ss::kCallbackBaseVtableWord);          // stw r11,176(r31)
    StoreTableAt(ctx, base, ss::kVtable, ss::kVtableWord);                        // stw r11,0(r31)
    StoreTableAt(ctx, base, ss::kCallback, ss::kCallbackVtableWord);              // stw r11,176(r31)
    ctx.r3 = U32(ctx.r31 + ss::kRequest);                                         // addi r3,r31,180
    Call(ctx, base, &sub_820F0C50, sites::kSkeletonConstructRequest);             // LoadRequest::LoadRequest
    StoreTableAt(ctx, base, ss::kDeferred + sd::kData, sd::kDataRootVtableWord);  // stw r11,220(r31)
    StoreTableAt(ctx, base, ss::kDeferred + sd::kVtable, sd::kVtableWord);        // stw r11,216(r31)
    StoreTableAt(ctx, base, ss::kDeferred + sd::kData, sd::kDataVtableWord);      // stw r11,220(r31)
    ctx.r10 = 0;                                                                  // li r10,0
    ctx.r9 = 1;                                                                   // li r9,1
    PPC_STORE_U32(U32(ctx.r31 + ss::kDeferred + sd::kWord8), U32(ctx.r10));       // stw r10,224(r31)
    PPC_STORE_U32(U32(ctx.r31 + ss::kDeferred + sd::kWord12), U32(ctx.r10));      // stw r10,228(r31)
    PPC_STORE_U8(U32(ctx.r31 + ss::kDeferred + sd::kByte16), static_cast<uint8_t>(ctx.r10));   // stb r10,232(r31)
    PPC_STORE_U8(U32(ctx.r31 + ss::kDeferred + sd::kByte17), static_cast<uint8_t>(ctx.r9));    // stb r9,233(r31)
    PPC_STORE_U8(U32(ctx.r31 + ss::kDeferred + sd::kPending), static_cast<uint8_t>(ctx.r10));  // stb r10,234(r31)
    StoreTableAt(ctx, base, ss::kDeferred + sd::kCall, sd::kCallVtableWord);      // stw r11,240(r31)
    PPC_STORE_U32(U32(ctx.r31 + ss::kDeferred + sd::kTarget), U32(ctx.r10));      // stw r10,244(r31)
    PPC_STORE_U32(U32(ctx.r31 + ss::kDeferred + sd::kMethod), U32(ctx.r10));      // stw r10,248(r31)
    PPC_STORE_U32(U32(ctx.r31 + ss::kDeferred + sd::kAdjustment), U32(ctx.r10));  // stw r10,252(r31)
    PPC_STORE_U32(U32(ctx.r31 + ss::kNamedNode), U32(ctx.r10));                   // stw r10,256(r31)
    PPC_STORE_U32(U32(ctx.r31 + ss::kLoaded), U32(ctx.r10));                      // stw r10,260(r31)
    PPC_STORE_U32(U32(ctx.r31 + ss::kFollowEnable), U32(ctx.r9));                 // stw r9,264(r31)
    ResetFollow(ctx, base, U32(ctx.r31));
    ctx.r3 = ctx.r31;                                                             // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, kSavedOne);
}

// sub_820F05D8 SharedModelSkeleton::DeletingDestructor(r3 S, r4 flags) ->
// r3 S: the destructor, then with bit 0 of the flags S's memory freed.
PPC_FUNC_IMPL(__imp__sub_820F05D8) {
    guest_frames::Open(ctx, base, kFrame, kSavedTwo);
    ctx.r31 = U32(ctx.r3);                                                        // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                        // mr r30,r4
    Call(ctx, base, &sub_820EFFD8, sites::kSkeletonDeleteDestruct);               // ~SharedModelSkeleton
    pool_record_steps::FreeIfFlagged(ctx, base, sites::kSkeletonDeleteFree);
    guest_frames::Close(ctx, base, kFrame, kSavedTwo);
}
