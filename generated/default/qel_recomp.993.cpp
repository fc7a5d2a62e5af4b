// Translated function: the scenery data's sizes. Over the course's scenery
// resource table it counts the areas (the records before the first negative
// lights id) and their model assets, and measures every resource the five
// pools will hold: the kind-0 object's data, the course area model's second
// part, the area lights and the area models, summed in the resident mode and
// the largest of each otherwise.
//
// Return addresses the title's layout does not fix are chosen inside the
// function, increasing with the call's place in it (records/course_scenery.h,
// course_scenery::data_load_sites).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "scenery_data_limit.h"

namespace cfg = course_scenery::config;
namespace rt = course_scenery::resource_table;
namespace fn = course_scenery::fn;
namespace dl = course_scenery::data_load;
namespace sites = course_scenery::data_load_sites;

using namespace ppc_ops;

namespace {

static_assert(fn::kResourceSize == 0x820A0678u && fn::kModelAsset == 0x820F1530u);

// Accumulates r3 (a resource's size) into r25: added in the resident mode
// (r24 = 0), the larger of the two otherwise.
// qel-fix: the sum is kept in the register's 64 bits (the title's add is
// stored and compared as a word, so a hostile index wraps it); a size of
// 256 MiB or more ends the title before the word is stored (Stored).
void Accumulate(PPCContext& ctx) {
    if (U32(ctx.r24) == 0) {                                 // cmpwi cr6,r24,0; bne cr6
        ctx.r25 = ctx.r25 + ctx.r3;                          // add r25,r25,r3
    } else if (U32(ctx.r3) > U32(ctx.r25)) {                 // cmplw cr6,r3,r25; ble cr6
        ctx.r25 = ctx.r3;                                    // mr r25,r3
    }
}

// stw r25,offset(r30): the accumulated size, refused from 256 MiB.
void Stored(PPCContext& ctx, uint8_t* base, uint32_t offset, const char* what) {
    scenery_data_limit::Check(base, U32(ctx.r31), ctx.r25, what);
    PPC_STORE_U32(U32(ctx.r30 + offset), U32(ctx.r25));     // stw r25,offset(r30)
}

// r10 = the address of area record r22 of the table (r27 + 20 + 12 r22).
void AreaRecord(PPCContext& ctx) {
    ctx.r10 = U32(ctx.r22 * rt::kAreaSize);                  // mulli r10,r22,12
    ctx.r10 = U32(ctx.r10 + ctx.r27);                        // add r10,r10,r27
}

// True while area r22 is counted: below the record count and its lights id
// not negative; r3 = that id.
bool AreaCounted(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r27 + rt::kAreaCount));   // lwz r11,16(r27)
    if (U32(ctx.r22) >= U32(ctx.r11)) return false;          // cmplw cr6,r22,r11; bge cr6
    AreaRecord(ctx);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r10 + rt::Area(0) + rt::kAreaLights));  // lwz r3,20(r10)
    return S32(ctx.r3) >= 0;                                 // cmpwi cr6,r3,0; blt cr6
}

}  // namespace

// sub_820F2030 Scenery::SizeData(r3 areas out, r4 models out, r5 sizes out,
// r6 config): areas[0] = areas[1] = the areas counted; models[0] = their
// model assets, models[1] the same capped at 16; sizes[0..4] the data
// sizes by pool kind (sizes[1] = 0).
PPC_FUNC_IMPL(__imp__sub_820F2030) {
    guest_frames::Open(ctx, base, dl::kSizeFrame, dl::kSizeSaved);
    ctx.r31 = ctx.r6;                                        // mr r31,r6: the config
    ctx.r30 = ctx.r5;                                        // mr r30,r5: the sizes
    ctx.r29 = ctx.r3;                                        // mr r29,r3: the area counts
    ctx.r28 = ctx.r4;                                        // mr r28,r4: the model counts
    // sizes[0]: the kind-0 data, the resource whose id the word at +24 holds.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31 + cfg::kKind0IdWord));  // lwz r11,24(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11));                       // lwz r3,0(r11)
    Call(ctx, base, &sub_820A0678, sites::kSizeKind0);         // bl Archive::ResourceSize
    PPC_STORE_U32(U32(ctx.r30 + 0), U32(ctx.r3));              // stw r3,0(r30)
    ctx.r11 = 0;                                               // li r11,0
    PPC_STORE_U32(U32(ctx.r30 + 4), U32(ctx.r11));             // stw r11,4(r30)
    // sizes[2]: the course area model's second part, 0 for a negative id.
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r31 + cfg::kResourceTable));  // lwz r27,28(r31)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r27 + rt::kSecondPart));       // lwz r3,8(r27)
    if (S32(ctx.r3) < 0) {                                       // cmpwi cr6,r3,0; bge cr6
        ctx.r3 = 0;                                              // li r3,0
    } else {
        Call(ctx, base, &sub_820A0678, sites::kSizeSecondPart);  // bl Archive::ResourceSize
    }
    PPC_STORE_U32(U32(ctx.r30 + 8), U32(ctx.r3));                // stw r3,8(r30)
    // sizes[3]: the area lights, over the areas counted.
    ctx.r24 = PPC_LOAD_U32(U32(ctx.r31 + cfg::kMode));           // lwz r24,0(r31)
    ctx.r25 = 0;                                                 // li r25,0
    ctx.r22 = 0;                                                 // li r22,0
    while (AreaCounted(ctx, base)) {
        Call(ctx, base, &sub_820A0678, sites::kSizeLights);      // bl Archive::ResourceSize
        Accumulate(ctx);
        ctx.r22 = U32(ctx.r22 + 1);                              // addi r22,r22,1
    }
    // qel-fix: every area has a 16-byte list item and a 272-byte entry; the
    // count is refused before it sizes them.
    scenery_data_limit::Check(base, U32(ctx.r31), uint64_t{U32(ctx.r22)} * dl::kLargestPerArea,
                              "the areas' entries");
    ctx.r26 = ctx.r22;                                           // mr r26,r22: the areas
    PPC_STORE_U32(U32(ctx.r29 + 0), U32(ctx.r26));               // stw r26,0(r29)
    PPC_STORE_U32(U32(ctx.r29 + 4), U32(ctx.r26));               // stw r26,4(r29)
    Stored(ctx, base, 12, "the area lights");
    // sizes[4]: every model asset of those areas that has an id.
    ctx.r25 = 0;                                                 // li r25,0
    ctx.r23 = 0;                                                 // li r23,0: the model assets
    for (ctx.r22 = 0; U32(ctx.r22) < U32(ctx.r26); ctx.r22 = U32(ctx.r22 + 1)) {  // cmplw cr6,r22,r26; blt cr6
        // qel-fix: an area naming 16 Mi model ids or more is refused before
        // its ids are asked for one by one (a hostile range would run the
        // loop 2^31 times even when no id is valid).
        AreaRecord(ctx);
        const int32_t span = S32(PPC_LOAD_U32(U32(ctx.r10 + rt::Area(0) + rt::kAreaLastModel)) -
                                 PPC_LOAD_U32(U32(ctx.r10 + rt::Area(0) + rt::kAreaFirstModel)));
        if (span >= 0) {
            scenery_data_limit::Check(base, U32(ctx.r31), (uint64_t(span) + 1) * dl::kLargestPerModel,
                                      "an area's model range");
        }
        ctx.r21 = 0;                                             // li r21,0: m
        for (;;) {
            AreaRecord(ctx);
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r10 + rt::Area(0) + rt::kAreaFirstModel));  // lwz r9,24(r10)
            ctx.r8 = PPC_LOAD_U32(U32(ctx.r10 + rt::Area(0) + rt::kAreaLastModel));   // lwz r8,28(r10)
            ctx.r8 = U32(ctx.r8 - ctx.r9);                       // subf r8,r9,r8
            if (S32(ctx.r21) > S32(ctx.r8)) break;               // cmpw cr6,r21,r8; bgt cr6
            ctx.r5 = ctx.r21;                                    // mr r5,r21
            ctx.r4 = ctx.r22;                                    // mr r4,r22
            ctx.r3 = ctx.r31;                                    // mr r3,r31
            Call(ctx, base, &sub_820F1530, sites::kSizeModelAsset);  // bl SceneryConfig::ModelAsset
            if (S32(ctx.r3) >= 0) {                              // cmpwi cr6,r3,0; blt cr6
                Call(ctx, base, &sub_820A0678, sites::kSizeModel);   // bl Archive::ResourceSize
                Accumulate(ctx);
                ctx.r23 = U32(ctx.r23 + 1);                      // addi r23,r23,1
                // qel-fix: every model asset has a 16-byte list item; the
                // count is refused before the list's arrays are sized.
                scenery_data_limit::Check(base, U32(ctx.r31), uint64_t{U32(ctx.r23)} * dl::kLargestPerModel,
                                          "the model assets' list");
            }
            ctx.r21 = U32(ctx.r21 + 1);                          // addi r21,r21,1
        }
    }
    PPC_STORE_U32(U32(ctx.r28 + 0), U32(ctx.r23));               // stw r23,0(r28)
    ctx.r11 = dl::kKeptModels;                                   // li r11,16
    if (U32(ctx.r23) < U32(ctx.r11)) ctx.r11 = ctx.r23;          // cmplw cr6,r23,r11; bge cr6; mr r11,r23
    PPC_STORE_U32(U32(ctx.r28 + 4), U32(ctx.r11));               // stw r11,4(r28)
    Stored(ctx, base, 16, "the area models");
    guest_frames::Close(ctx, base, dl::kSizeFrame, dl::kSizeSaved);
}
