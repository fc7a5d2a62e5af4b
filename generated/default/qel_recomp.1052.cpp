// Translated functions: the minimap's marker pieces. PrimitiveBatch::Init
// readies a one-triangle batch; MarkerBatch::Insert, Add and MatrixAt keep a
// marker batch's 80-node list of matrices; SceneryMarker::RecordShapeA and
// RecordShapeB fill their triangle tables from the title's floats on first
// use (registering the tables' clean-ups with atexit) and record a marker
// shape triangle by triangle, the first triangles in the marker's colour and
// the others black.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/minimap.h).
#include <cstdint>

#include "guest_frames.h"
#include "matrix_product_steps.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/minimap.h"
#include "records/scenery_markers.h"
#include "title_word_loads.h"

namespace sm = scenery_markers;
namespace mb = scenery_markers::batch;
namespace pb = scenery_markers::primitive;
namespace st = scenery_markers::statics;
namespace fr = minimap::frames;
namespace sites = minimap::sites;

using namespace ppc_ops;

namespace {

// The title float a shape point names: a_i or c_i, or the zero.
uint32_t ShapeWord(bool shape_b, uint8_t index) {
    if (index == minimap::shapes::kZero) return sm::words::kZero;
    return shape_b ? sm::shape_words::C(index) : sm::shape_words::A(index);
}

// The table at `table` from the triangles: x, the zero, z, one per point.
template <size_t N>
void FillShape(PPCContext& ctx, uint8_t* base, uint32_t table, const std::array<minimap::shapes::Triangle, N>& shape,
               bool shape_b) {
    for (uint32_t t = 0; t < N; ++t) {
        for (uint32_t p = 0; p < 3; ++p) {
            const uint32_t at = U32(table + st::kTriangleSize * t + 16 * p);
            ctx.f0 = title_word_loads::LoadK(ctx, base, ShapeWord(shape_b, shape[t][p].x));  // lfs f0,x(r11)
            Stfs(base, at + 0, ctx.f0);                                                     // stfs f0,0(r10)
            ctx.f0 = title_word_loads::LoadK(ctx, base, sm::words::kZero);                  // lfs f0,2612(r11)
            Stfs(base, at + 4, ctx.f0);                                                     // stfs f0,4(r10)
            ctx.f0 = title_word_loads::LoadK(ctx, base, ShapeWord(shape_b, shape[t][p].z));  // lfs f0,z(r11)
            Stfs(base, at + 8, ctx.f0);                                                     // stfs f0,8(r10)
            ctx.f0 = title_word_loads::LoadK(ctx, base, sm::words::kOne);                   // lfs f0,2608(r11)
            Stfs(base, at + 12, ctx.f0);                                                    // stfs f0,12(r10)
        }
    }
}

struct ShapeCalls {
    uint32_t table, guard, clean_up, triangles, coloured;
    uint32_t atexit, init, copy, record;
};

// The body both shapes share: r31 the pass, r30 the colour, r29 the matrix,
// r28 the triangle.
template <size_t N>
void RecordShape(PPCContext& ctx, uint8_t* base, const std::array<minimap::shapes::Triangle, N>& shape, bool shape_b,
                 const ShapeCalls& calls) {
    guest_frames::Open(ctx, base, fr::kShape, fr::kShapeSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                              // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                              // mr r29,r5
    ctx.r11 = title_word_loads::LoadWord(ctx, base, calls.guard);       // lwz r11,guard(r11)
    if ((U32(ctx.r11) & st::kGuardBit) == 0) {                          // clrlwi. r10,r11,31; bne the triangles
        ctx.r11 = U32(ctx.r11) | st::kGuardBit;                         // ori r11,r11,1
        PPC_STORE_U32(calls.guard, U32(ctx.r11));                       // stw r11,guard(r10)
        FillShape(ctx, base, calls.table, shape, shape_b);
        ctx.r3 = calls.clean_up;                                        // lis r3; addi r3,r3,clean-up
        Call(ctx, base, &sub_825A7068, calls.atexit);                   // bl atexit
    }
    const uint32_t batch = U32(ctx.r1 + fr::kShapeBatch);
    for (ctx.r28 = 0; U32(ctx.r28) < calls.triangles; ctx.r28 = U32(ctx.r28 + 1)) {  // addi r28,r28,1; cmplwi r28,N
        ctx.r3 = batch;                                                 // addi r3,r1,80
        Call(ctx, base, &sub_820F4040, calls.init);                     // bl PrimitiveBatch::Init
        ctx.r7 = U32(calls.table + st::kTriangleSize * U32(ctx.r28));   // mulli r7,r28,48; add r7,r7,table
        for (uint32_t p = 0; p < 3; ++p)                                // the three points
            guest_frames::CopyWords(ctx, base, batch + pb::kVertices + 16 * p, ctx.r7 + 16 * p);
        const bool coloured = U32(ctx.r28) < calls.coloured;            // cmplwi r28,coloured; bge black
        for (uint32_t p = 0; p < 3; ++p) {
            const uint32_t to = batch + pb::kColours + 16 * p;
            if (coloured) {
                guest_frames::CopyWords(ctx, base, to, ctx.r30);        // lwz r11,0(r30) ... stw r8,12(to)
            } else {
                for (uint32_t c = 0; c < 4; ++c) {
                    ctx.r11 = minimap::colours::kBlack[c];              // li r11,0 / li r11,255
                    PPC_STORE_U32(to + 4 * c, U32(ctx.r11));            // stw r11,to+4c(r1)
                }
            }
        }
        ctx.r5 = 64;                                                    // li r5,64
        ctx.r4 = ctx.r29;                                               // mr r4,r29
        ctx.r3 = U32(batch + pb::kMatrix);                              // addi r3,r1,80
        Call(ctx, base, &sub_825A7410, calls.copy);                     // bl memcpy
        ctx.r5 = pb::kRecordKey;                                        // li r5,104
        ctx.r4 = ctx.r31;                                               // mr r4,r31
        ctx.r3 = batch;                                                 // addi r3,r1,80
        Call(ctx, base, &sub_8217DAA0, calls.record);                   // bl PrimitiveBatch::Record
    }
    guest_frames::Close(ctx, base, fr::kShape, fr::kShapeSaved);
}

// A list's node index at u16 `at`, and the node it names.
uint32_t NodeAt(uint8_t* base, uint32_t list, uint32_t at) { return PPC_LOAD_U16(U32(list + at)); }

// r11 := the node `steps` next links from the first used node; false when
// the walk leaves the 80 nodes first.
bool Walk(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t steps) {
    ctx.r11 = NodeAt(base, list, mb::kUsedHead);                        // lhz r11,324(r4)
    for (uint32_t k = 0;; ++k) {
        // qel-fix: the end mark or a node index past the 80 nodes ends the
        // walk; the title followed it into the words after the nodes.
        if (U32(ctx.r11) >= mb::kNodeCount) return false;
        if (k == steps) return true;
        ctx.r11 = NodeAt(base, list, mb::Next(U32(ctx.r11)));           // rlwinm r10,r11,2,0,29; lhzx r11,r10,r4
    }
}

}  // namespace

// sub_820F4040 PrimitiveBatch::Init(r3 batch): a leaf.
PPC_FUNC_IMPL(__imp__sub_820F4040) {
    matrix_product_steps::StoreIdentity(base, U32(ctx.r3 + pb::kMatrix), ctx.r10, ctx.r11);
    ctx.r11 = 0;                                                        // li r11,0
    PPC_STORE_U32(ctx.r3 + pb::kKind, U32(ctx.r11));                    // stw r11,64(r3)
    PPC_STORE_U32(ctx.r3 + pb::kWord68, U32(ctx.r11));                  // stw r11,68(r3)
    ctx.r11 = 2;                                                        // li r11,2
    PPC_STORE_U32(ctx.r3 + pb::kWord72, U32(ctx.r11));                  // stw r11,72(r3)
    ctx.f0 = title_word_loads::LoadK(ctx, base, sm::words::kOne);       // lis r11; lfs f0,2608(r11)
    for (uint32_t p = 0; p < 3; ++p) Stfs(base, U32(ctx.r3 + pb::kVertices + 16 * p + 12), ctx.f0);  // stfs f0,92/108/124(r3)
}

// sub_820F40C0 MarkerBatch::Insert(r3 list, r4 position) -> r3 the node
// taken: a leaf.
PPC_FUNC_IMPL(__imp__sub_820F40C0) {
    ctx.r11 = NodeAt(base, U32(ctx.r3), mb::kFreeHead);                 // lhz r11,320(r3)
    // qel-fix: a list with no free node (or a free head past the nodes) is
    // left as it is; the title took the end mark as a node.
    if (U32(ctx.r11) >= mb::kNodeCount) {
        ctx.r3 = mb::kEnd;
        return;
    }
    ctx.r10 = U32(ctx.r3 + mb::Next(U32(ctx.r11)));                     // rlwinm r10,r11,2,0,29; add r10,r10,r3
    ctx.r9 = PPC_LOAD_U16(ctx.r10);                                     // lhz r9,0(r10)
    PPC_STORE_U16(ctx.r3 + mb::kFreeHead, static_cast<uint16_t>(ctx.r9));  // sth r9,320(r3)
    if (U32(ctx.r4) == 0) {                                             // cmpwi r4,0; bne the walk
        ctx.r9 = NodeAt(base, U32(ctx.r3), mb::kUsedHead);              // lhz r9,324(r3)
        PPC_STORE_U16(ctx.r10, static_cast<uint16_t>(ctx.r9));          // sth r9,0(r10)
        PPC_STORE_U16(ctx.r3 + mb::kUsedHead, static_cast<uint16_t>(ctx.r11));  // sth r11,324(r3)
    } else {
        const uint64_t taken = ctx.r11;
        // qel-fix: a position past the used nodes links the node after the
        // last one reached; the title walked past the list's end.
        ctx.r8 = NodeAt(base, U32(ctx.r3), mb::kUsedHead);              // lhz r8,324(r3)
        for (uint32_t k = 1; k < U32(ctx.r4); ++k) {                    // mtctr; bdnz
            if (U32(ctx.r8) >= mb::kNodeCount) break;
            ctx.r7 = NodeAt(base, U32(ctx.r3), mb::Next(U32(ctx.r8)));  // lhzx r7
            if (U32(ctx.r7) >= mb::kNodeCount) break;
            ctx.r8 = ctx.r7;                                            // mr r8,r7
        }
        if (U32(ctx.r8) >= mb::kNodeCount) {                            // an empty used list
            PPC_STORE_U16(ctx.r10, mb::kEnd);
            PPC_STORE_U16(ctx.r3 + mb::kUsedHead, static_cast<uint16_t>(taken));
        } else {
            ctx.r7 = U32(ctx.r3 + mb::Next(U32(ctx.r8)));               // rlwinm r7,r8,2,0,29; add r7,r7,r3
            ctx.r9 = PPC_LOAD_U16(ctx.r7);                              // lhz r9,0(r7)
            PPC_STORE_U16(ctx.r10, static_cast<uint16_t>(ctx.r9));      // sth r9,0(r10)
            PPC_STORE_U16(ctx.r7, static_cast<uint16_t>(taken));        // sth r11,0(r7)
        }
        ctx.r11 = taken;
    }
    ctx.r9 = PPC_LOAD_U16(ctx.r3 + mb::kUsed);                          // lhz r9,328(r3)
    ctx.r9 = U32(ctx.r9 + 1);                                           // addi r9,r9,1
    PPC_STORE_U16(ctx.r3 + mb::kUsed, static_cast<uint16_t>(ctx.r9));   // sth r9,328(r3)
    ctx.r3 = ctx.r11;                                                   // mr r3,r11
}

// sub_820F51A8 MarkerBatch::MatrixAt(r3 out, r4 list, r5 index).
PPC_FUNC_IMPL(__imp__sub_820F51A8) {
    guest_frames::Open(ctx, base, fr::kBatchCall, fr::kBatchCallSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                              // mr r30,r4
    // qel-fix: an index past the used nodes leaves out as it was.
    if (Walk(ctx, base, U32(ctx.r30), U32(ctx.r5))) {
        ctx.r11 = PPC_LOAD_U16(ctx.r30 + mb::Slot(U32(ctx.r11)));       // lhz r11,2(r10)
        // qel-fix: a slot past the 80 matrices copies nothing; the title
        // read past the batch.
        if (U32(ctx.r11) < mb::kNodeCount) {
            ctx.r4 = U32(ctx.r30 + mb::Matrix(U32(ctx.r11)));           // rlwinm r11,r11,6,0,25; addi; add r4
            ctx.r5 = mb::kMatrixSize;                                   // li r5,64
            ctx.r3 = ctx.r31;                                           // mr r3,r31
            Call(ctx, base, &sub_825A7410, sites::kMatrixAtCopy);       // bl memcpy
        }
    }
    guest_frames::Close(ctx, base, fr::kBatchCall, fr::kBatchCallSaved);
}

// sub_820F5238 MarkerBatch::Add(r3 list, r4 matrix, r5 position).
PPC_FUNC_IMPL(__imp__sub_820F5238) {
    guest_frames::Open(ctx, base, fr::kBatchCall, fr::kBatchCallSaved);
    ctx.r31 = U32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                              // mr r30,r4
    ctx.r4 = U32(ctx.r5);                                               // mr r4,r5
    Call(ctx, base, &sub_820F40C0, sites::kAddInsert);                  // bl MarkerBatch::Insert
    if (U32(ctx.r3) < mb::kNodeCount) {                                 // a node was taken
        ctx.r11 = PPC_LOAD_U16(ctx.r31 + mb::Slot(U32(ctx.r3)));        // rlwinm r11,r3,2,0,29; add; lhz r11,2(r11)
        if (U32(ctx.r11) < mb::kNodeCount) {                            // qel-fix: a slot past the matrices copies nothing
            ctx.r4 = ctx.r30;                                           // mr r4,r30
            ctx.r3 = U32(ctx.r31 + mb::Matrix(U32(ctx.r11)));           // rlwinm r11,r11,6,0,25; addi; add r3
            Call(ctx, base, &sub_820A0AC0, sites::kAddCopy);            // bl Matrix::Copy
        }
    }
    guest_frames::Close(ctx, base, fr::kBatchCall, fr::kBatchCallSaved);
}

// sub_820F4888 SceneryMarker::RecordShapeA(r3 pass, r4 colour, r5 matrix).
PPC_FUNC_IMPL(__imp__sub_820F4888) {
    RecordShape(ctx, base, minimap::shapes::kA, false,
                {st::kShapeA, st::kShapeAGuard, st::kShapeACleanUp, st::kShapeATriangles, st::kShapeAColoured,
                 sites::kShapeAAtexit, sites::kShapeAInit, sites::kShapeACopy, sites::kShapeARecord});
}

// sub_820F4BA8 SceneryMarker::RecordShapeB(r3 pass, r4 colour, r5 matrix).
PPC_FUNC_IMPL(__imp__sub_820F4BA8) {
    RecordShape(ctx, base, minimap::shapes::kB, true,
                {st::kShapeB, st::kShapeBGuard, st::kShapeBCleanUp, st::kShapeBTriangles, st::kShapeBColoured,
                 sites::kShapeBAtexit, sites::kShapeBInit, sites::kShapeBCopy, sites::kShapeBRecord});
}
