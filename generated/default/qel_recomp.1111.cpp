// Translated functions: the 16-byte views and the descriptions they are set
// from, the viewport binding an overlay object fills from the title's
// viewport-entry and layer tables, and the layer a camera pass's sprites
// take. All leaves; every address is a 32-bit word, as the guest forms it.
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_views.h"

namespace ov = overlay_views;
namespace bd = overlay_views::binding;
namespace ve = overlay_views::viewport_entries;
namespace lr = overlay_views::layer_rule;

using namespace ppc_ops;

namespace {
static_assert(Built(ov::view::kClassTable) == ov::view::kClassTable);
static_assert(Built(ve::kTable) == ve::kTable && Built(ov::layers::kTable) == ov::layers::kTable);
static_assert(Built(ov::kViewportsWord) == ov::kViewportsWord && Built(ov::kCameraPasses) == ov::kCameraPasses);

// r11 := the viewport entry e (r-register `e`): mulli r11,e,12; lis r10;
// addi r10,r10,-31400; add r11,r11,r10.
void EntryAddress(PPCContext& ctx, uint64_t e) {
    ctx.r11 = Mulli(e, ve::kSize);                                            // mulli r11,e,12
    ctx.r10 = Lis(ve::kTable);                                                // lis r10,-32256
    ctx.r10 = Join(ctx.r10, Low(ve::kTable));                                 // addi r10,r10,-31400
    ctx.r11 = U32(ctx.r11 + ctx.r10);                                         // add r11,r11,r10
}
}  // namespace

// sub_82126870 OverlayView::OverlayView(r3 view): the class table, vehicle
// and model 0; the viewport word stays.
PPC_FUNC_IMPL(__imp__sub_82126870) {
    ctx.r11 = Lis(ov::view::kClassTable);                                     // lis r11,-32255
    ctx.r11 = Join(ctx.r11, Low(ov::view::kClassTable));                      // addi r11,r11,2908
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r3) + ov::view::kTable, U32(ctx.r11));              // stw r11,0(r3)
    PPC_STORE_U32(U32(ctx.r3) + ov::view::kVehicle, U32(ctx.r10));            // stw r10,4(r3)
    PPC_STORE_U32(U32(ctx.r3) + ov::view::kModel, U32(ctx.r10));              // stw r10,8(r3)
}

// sub_82126890 OverlayView::Set(r3 view, r4 description): the description's
// vehicle, model and viewport, all three read before any is written.
PPC_FUNC_IMPL(__imp__sub_82126890) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4) + ov::desc::kVehicle);                 // lwz r11,0(r4)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r4) + ov::desc::kModel);                   // lwz r10,4(r4)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r4) + ov::desc::kViewport);                 // lwz r9,8(r4)
    PPC_STORE_U32(U32(ctx.r3) + ov::view::kVehicle, U32(ctx.r11));            // stw r11,4(r3)
    PPC_STORE_U32(U32(ctx.r3) + ov::view::kModel, U32(ctx.r10));              // stw r10,8(r3)
    PPC_STORE_U32(U32(ctx.r3) + ov::view::kViewport, U32(ctx.r9));            // stw r9,12(r3)
}

// sub_82126860 ViewDesc::Clear(r3 description): vehicle and model 0.
PPC_FUNC_IMPL(__imp__sub_82126860) {
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r3) + ov::desc::kVehicle, U32(ctx.r11));            // stw r11,0(r3)
    PPC_STORE_U32(U32(ctx.r3) + ov::desc::kModel, U32(ctx.r11));              // stw r11,4(r3)
}

// sub_821264A8 CarOverlays::ViewportEntry(r3 ignored, r4 entry number):
// the entry's address in the title's table.
PPC_FUNC_IMPL(__imp__sub_821264A8) {
    EntryAddress(ctx, ctx.r4);                                                // mulli; lis; addi; add
    ctx.r3 = U32(ctx.r11);                                                    // mr r3,r11
}

// sub_821264C0 CarOverlays::BindViewport(r3 ignored, r4 binding, r5 entry
// number, r6 layer number): +0 the viewport's entry, +4 the camera pass,
// +8 and +12 the layer entry's two words.
PPC_FUNC_IMPL(__imp__sub_821264C0) {
    EntryAddress(ctx, ctx.r5);                                                // mulli r11,r5,12; lis; addi; add
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + ve::kViewport);                      // lwz r9,0(r11)
    ctx.r8 = Lis(ov::kViewportsWord);                                         // lis r8,-32148
    ctx.r8 = PPC_LOAD_U32(Join(ctx.r8, Low(ov::kViewportsWord)));             // lwz r8,11496(r8)
    ctx.r9 = Rlwinm(ctx.r9, 2, 0, 29);                                        // rlwinm r9,r9,2,0,29
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r9 + ctx.r8));                              // lwzx r9,r9,r8
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r11) + ve::kEntry);                         // lwz r7,4(r11)
    ctx.r7 = Mulli(ctx.r7, ov::kViewportEntrySize);                           // mulli r7,r7,80
    ctx.r9 = U32(ctx.r9 + ctx.r7);                                            // add r9,r9,r7
    PPC_STORE_U32(U32(ctx.r4) + bd::kViewportEntry, U32(ctx.r9));             // stw r9,0(r4)
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r11) + ve::kPass);                          // lwz r7,8(r11)
    ctx.r7 = Mulli(ctx.r7, ov::kCameraPassSize);                              // mulli r7,r7,592
    ctx.r9 = Lis(ov::kCameraPasses);                                          // lis r9,-32148
    ctx.r9 = Join(ctx.r9, Low(ov::kCameraPasses));                            // addi r9,r9,-21504
    ctx.r7 = U32(ctx.r7 + ctx.r9);                                            // add r7,r7,r9
    PPC_STORE_U32(U32(ctx.r4) + bd::kCameraPass, U32(ctx.r7));                // stw r7,4(r4)
    ctx.r10 = Rlwinm(ctx.r6, 3, 0, 28);                                       // rlwinm r10,r6,3,0,28
    ctx.r9 = Lis(ov::layers::kTable);                                         // lis r9,-32256
    ctx.r9 = Join(ctx.r9, Low(ov::layers::kTable));                           // addi r9,r9,-31328
    ctx.r10 = U32(ctx.r10 + ctx.r9);                                          // add r10,r10,r9
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10));                                      // lwz r9,0(r10)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + 4);                                 // lwz r10,4(r10)
    PPC_STORE_U32(U32(ctx.r4) + bd::kLayer0, U32(ctx.r9));                    // stw r9,8(r4)
    PPC_STORE_U32(U32(ctx.r4) + bd::kLayer1, U32(ctx.r10));                   // stw r10,12(r4)
}

// sub_82126630 CameraPassLayer(r3 ignored, r4 camera pass number): 491 for
// pass 2, 53 for pass 3, 270 for every other.
PPC_FUNC_IMPL(__imp__sub_82126630) {
    if (U32(ctx.r4) == lr::kPassA) {                                          // cmplwi r4,2; bne
        ctx.r3 = lr::kLayerA;                                                 // li r3,491
        return;                                                               // blr
    }
    ctx.r3 = lr::kOtherLayer;                                                 // cmplwi r4,3; li r3,270
    if (U32(ctx.r4) != lr::kPassB) return;                                    // bnelr
    ctx.r3 = lr::kLayerB;                                                     // li r3,53
}
