// Translated functions: the text item's constructor, destructor and copy
// (which the callers below and elsewhere also carry inline); the movie
// record's construction: the picture slot
// array (512 words from array new, not cleared), the text item array (512
// items made in a block with a 16-byte header holding the count), the draw
// context's reset, the 1,024 named animation entries (each an empty name and
// two 0 words) and the text table's 128 pairs and count cleared. The file,
// scene and loaded words and both animation lists are left to
// UiMovie::InitAnimationLists, which the load calls next.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movies.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_text_items.h"

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace nm = ui_movies::named;
namespace ti = ui_movies::text_item;
namespace dc = ui_movies::draw_context;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;

using namespace ppc_ops;

namespace {

static_assert(um::fn::kOperatorNewArray == 0x825A6940u && um::fn::kStringTidy == 0x82091328u);
static_assert(Built(dc::kOne) == dc::kOne && mv::kTextTable + 128 * 8 == mv::kTextCount);
static_assert(ti::kArrayBytes == 65552u && mv::kNamed + nm::kEntries * nm::kBytes == mv::kNamedCount);

}  // namespace

// sub_8211E1C0 UiMovie::UiMovie(r3 movie) -> r3 movie: the picture slots
// (+28), the text items (+40) with the count +48 := 0, the draw context
// (+64) reset, the 1,024 named animation entries from +176 first to last,
// the named count 0, the text table's pairs {0, 0} and its count 0. r31 the
// movie, r30 the entry, r29 the entries left.
PPC_FUNC_IMPL(__imp__sub_8211E1C0) {
    guest_frames::Open(ctx, base, frames::kConstruct, frames::kConstructSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r3 = U32(ctx.r31 + mv::kTextureSlots);                                // addi r3,r31,28
    Call(ctx, base, &sub_8211AE18, sites::kConstructSlots);                   // bl UiMovie::CreatePictureSlots
    ctx.r3 = U32(ctx.r31 + mv::kTextList);                                    // addi r3,r31,40
    Call(ctx, base, &sub_8211B018, sites::kConstructTextItems);               // bl UiMovie::CreateTextItems
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + mv::kTextList + 8, U32(ctx.r11));            // stw r11,48(r31)
    ctx.r3 = U32(ctx.r31 + mv::kDrawContext);                                 // addi r3,r31,64
    Call(ctx, base, &sub_8259D930, sites::kConstructDrawContext);             // bl DrawContext::Reset
    ctx.r30 = U32(ctx.r31 + mv::kNamed);                                      // addi r30,r31,176
    for (ctx.r29 = nm::kEntries; U32(ctx.r29) != 0; ctx.r29 = U32(ctx.r29 - 1)) {  // li r29,1024 ... addic. r29,r29,-1
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        Call(ctx, base, &sub_8211D210, sites::kConstructNamed);               // bl NamedAnimation::NamedAnimation
        ctx.r30 = U32(ctx.r30 + nm::kBytes);                                  // addi r30,r30,36
    }
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + mv::kNamedCount, U32(ctx.r11));              // addis; stw r11,-28496(r10)
    ctx.r10 = U32(ctx.r31 + mv::kTextTable);                                  // addi r10,r31,... (the text table)
    for (ctx.r9 = 128; U32(ctx.r9) != 0; ctx.r9 = U32(ctx.r9 - 1)) {          // li r9,128; mtctr r9 ... bdnz
        PPC_STORE_U32(U32(ctx.r10) + um::pairs::kKey, U32(ctx.r11));          // stw r11,0(r10)
        PPC_STORE_U32(U32(ctx.r10) + um::pairs::kValue, U32(ctx.r11));        // stw r11,4(r10)
        ctx.r10 = U32(ctx.r10 + um::pairs::kPairBytes);                       // addi r10,r10,8
    }
    PPC_STORE_U32(U32(ctx.r31) + mv::kTextCount, U32(ctx.r11));               // stw r11,-24628(r10)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kConstruct, frames::kConstructSaved);
}

// sub_8211AE18 UiMovie::CreatePictureSlots(r3 array record): capacity +4 :=
// 512, 2,048 bytes from array new (not cleared) at +0, count +8 := 0. r31
// the record.
PPC_FUNC_IMPL(__imp__sub_8211AE18) {
    guest_frames::Open(ctx, base, frames::kCreatePictureSlots, frames::kCreatePictureSlotsSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = um::texture_slot::kFirstCapacity;                               // li r11,512
    PPC_STORE_U32(U32(ctx.r31) + 4, U32(ctx.r11));                            // stw r11,4(r31)
    ctx.r3 = um::texture_slot::kFirstCapacity * 4;                            // li r3,2048
    Call(ctx, base, &sub_825A6940, sites::kCreatePictureSlotsNew);            // bl operator new[]
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + 0, U32(ctx.r3));                             // stw r3,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + 8, U32(ctx.r11));                            // stw r11,8(r31)
    guest_frames::Close(ctx, base, frames::kCreatePictureSlots, frames::kCreatePictureSlotsSaved);
}

// sub_8211B018 UiMovie::CreateTextItems(r3 array record): capacity +4 :=
// 512; 65,552 bytes from array new; when given, its first word 512 and the
// 512 items from block + 16 made (the item constructor inline), first to
// last; +0 := the first item, or 0. r31 the record, r30 the block.
PPC_FUNC_IMPL(__imp__sub_8211B018) {
    guest_frames::Open(ctx, base, frames::kCreateTextItems, frames::kCreateTextItemsSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = ti::kFirstCapacity;                                             // li r11,512
    PPC_STORE_U32(U32(ctx.r31) + 4, U32(ctx.r11));                            // stw r11,4(r31)
    ctx.r3 = Join(Lis(ti::kArrayBytes), Low(ti::kArrayBytes));                // lis r3,1; ori r3,r3,16
    Call(ctx, base, &sub_825A6940, sites::kCreateTextItemsNew);               // bl operator new[]
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    if (U32(ctx.r30) == 0) {                                                  // cmplwi cr6,r30,0; beq cr6
        PPC_STORE_U32(U32(ctx.r31) + 0, 0);                                   // li r11,0; stw r11,0(r31)
        guest_frames::Close(ctx, base, frames::kCreateTextItems, frames::kCreateTextItemsSaved);
        return;
    }
    ctx.r11 = ti::kFirstCapacity;                                             // li r11,512
    PPC_STORE_U32(U32(ctx.r30) + 0, U32(ctx.r11));                            // stw r11,0(r30)
    ctx.r8 = U32(ctx.r30 + ti::kHeader);                                      // addi r8,r30,16
    for (ctx.r7 = ti::kFirstCapacity; U32(ctx.r7) != 0; ctx.r7 = U32(ctx.r7 - 1)) {  // li r7,512 ... bdnz
        ui_movie_text_items::Make(ctx, base, U32(ctx.r8));
        ctx.r8 = U32(ctx.r8 + ti::kBytes);                                    // addi r8,r8,128
    }
    ctx.r11 = U32(ctx.r30 + ti::kHeader);                                     // addi r11,r30,16
    PPC_STORE_U32(U32(ctx.r31) + 0, U32(ctx.r11));                            // stw r11,0(r31)
    guest_frames::Close(ctx, base, frames::kCreateTextItems, frames::kCreateTextItemsSaved);
}

// sub_8211D210 NamedAnimation::NamedAnimation(r3 entry) -> r3 entry: the
// name an empty string (tidied, nothing built), +28 and +32 := 0. r31 the
// entry.
PPC_FUNC_IMPL(__imp__sub_8211D210) {
    guest_frames::Open(ctx, base, frames::kNamedConstruct, frames::kNamedConstructSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r5 = 0;                                                               // li r5,0
    ctx.r4 = 0;                                                               // li r4,0
    Call(ctx, base, &sub_82091328, sites::kNamedConstructTidy);               // bl string tidy
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + nm::kScene, U32(ctx.r11));                   // stw r11,28(r31)
    PPC_STORE_U32(U32(ctx.r31) + nm::kAnimation, U32(ctx.r11));               // stw r11,32(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kNamedConstruct, frames::kNamedConstructSaved);
}

// sub_8259D930 DrawContext::Reset(r3 context): the identity matrix (1.0 and
// 0.0 literal), the clip words 0, the colour scale the title's one (the
// float at 0x82000A30) four times, +96 to +108 := 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_8259D930) {
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = Lis(ui_movie_text_items::kOneBits);                             // lis r10,16256
    for (uint32_t w = 0; w < ui_movie_text_items::kMatrixWords; ++w) {
        PPC_STORE_U32(U32(ctx.r3) + dc::kMatrix + 4 * w, U32(w % 5 == 0 ? ctx.r10 : ctx.r11));  // stw r10/r11,4w(r3)
    }
    for (uint32_t w = 0; w < 4; ++w) PPC_STORE_U32(U32(ctx.r3) + dc::kClip + 4 * w, U32(ctx.r11));  // stw r11,64+4w(r3)
    ctx.r9 = Lis(dc::kOne);                                                   // lis r9,-32256
    ctx.r9 = PPC_LOAD_U32(U32(Join(ctx.r9, Low(dc::kOne))));                  // lwz r9,2608(r9)
    for (uint32_t w = 0; w < 4; ++w) PPC_STORE_U32(U32(ctx.r3) + dc::kColour + 4 * w, U32(ctx.r9));  // stw r9,80+4w(r3)
    PPC_STORE_U32(U32(ctx.r3) + dc::kSlots, U32(ctx.r11));                    // stw r11,96(r3)
    PPC_STORE_U32(U32(ctx.r3) + dc::kTextList, U32(ctx.r11));                 // stw r11,100(r3)
    PPC_STORE_U32(U32(ctx.r3) + dc::kWord, U32(ctx.r11));                     // stw r11,104(r3)
    PPC_STORE_U32(U32(ctx.r3) + dc::kScaled, U32(ctx.r11));                   // stw r11,108(r3)
}

// sub_8211A818 TextItem::TextItem(r3 item) -> r3 item: node 0, the identity
// matrix, the start value in +80 to +96; the other words stay. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211A818) { ui_movie_text_items::MakeTranslated(ctx, base, U32(ctx.r3)); }

// sub_8211A8C8 TextItem::~TextItem(r3 item) -> r3 item + 16: node 0, the
// identity matrix, the start value in +80; the colour and the clip stay. A
// leaf.
PPC_FUNC_IMPL(__imp__sub_8211A8C8) {
    ui_movie_text_items::ClearTranslated(ctx, base, U32(ctx.r3));
    ctx.r3 = U32(ctx.r3 + ti::kMatrix);                                       // addi r3,r3,16
}

// sub_8211AED0 TextItem::Copy(r3 destination, r4 source): +0 and the words
// +16 to +112; r3 as it came. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211AED0) { ui_movie_text_items::CopyTranslated(ctx, base, U32(ctx.r3), U32(ctx.r4)); }
