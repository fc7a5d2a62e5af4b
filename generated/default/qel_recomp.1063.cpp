// Translated functions: the post effects' render textures. A render texture
// is a 36-byte record for a texture in physical memory that several effects
// share by reference count: RenderTextures::Get hands out entry n of the
// shared table of 20 when it is free or holds the same five words, and a
// private record from the title's heap otherwise (or when asked for index
// 20); RenderTexture::Create fills a record and makes its header and memory;
// the releases drop a reference, free the memory and header with the last,
// and free a private record with its word.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/post_effects.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/post_effects.h"

namespace rt = post_effects::render_texture;
namespace calls = post_effects::render_texture_calls;
namespace sites = post_effects::render_texture_sites;
namespace frames = post_effects::render_texture_frames;

using namespace ppc_ops;

namespace {

static_assert(Built(rt::kSharedTable) == rt::kSharedTable);

// RenderTexture::Create of the record r25 with Get's request (r30 format,
// r29 width, r28 height, r27 and r26 the keys) and `index`.
void CreateRecord(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t site) {
    ctx.r9 = U32(ctx.r26);                 // mr r9,r26
    ctx.r8 = U32(ctx.r27);                 // mr r8,r27
    ctx.r7 = index;                        // mr r7,r31 / li r7,20
    ctx.r6 = U32(ctx.r28);                 // mr r6,r28
    ctx.r5 = U32(ctx.r29);                 // mr r5,r29
    ctx.r4 = U32(ctx.r30);                 // mr r4,r30
    ctx.r3 = U32(ctx.r25);                 // mr r3,r25
    Call(ctx, base, &sub_821330D0, site);  // bl RenderTexture::Create
}

}  // namespace

// sub_82133070 RenderTexture::Release(r3 record): one reference dropped;
// the last frees the physical memory (+28) and the header (+24) and clears
// both words. A record without references is left alone.
PPC_FUNC_IMPL(__imp__sub_82133070) {
    guest_frames::Open(ctx, base, frames::kRecordRelease, frames::kRecordReleaseSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    // qel-fix: no record (a word a failed request left 0) is no reference:
    // the title would read a count at guest 20 and free what 24 and 28 hold.
    if (U32(ctx.r31) != 0) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rt::kCount);                  // lwz r11,20(r31)
        if (U32(ctx.r11) != 0) {                                            // cmpwi r11,0; beq
            ctx.r11 = U32(ctx.r11 - 1);                                     // addi r11,r11,-1
            PPC_STORE_U32(U32(ctx.r31) + rt::kCount, U32(ctx.r11));         // stw r11,20(r31)
            if (U32(ctx.r11) == 0) {                                        // cmpwi r11,0; bne
                // MmFreePhysicalMemory(0, +28), through XPhysicalFree, which
                // makes exactly that call.
                ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + rt::kMemory);          // lwz r3,28(r31)
                Call(ctx, base, &sub_822965C8, sites::kRecordFreeMemory);   // bl XPhysicalFree
                ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + rt::kHeader);          // lwz r3,24(r31)
                Call(ctx, base, &sub_825A9B58, sites::kRecordFreeHeader);   // bl free
                ctx.r11 = 0;                                                // li r11,0
                PPC_STORE_U32(U32(ctx.r31) + rt::kMemory, U32(ctx.r11));    // stw r11,28(r31)
                PPC_STORE_U32(U32(ctx.r31) + rt::kHeader, U32(ctx.r11));    // stw r11,24(r31)
            }
        }
    }
    guest_frames::Close(ctx, base, frames::kRecordRelease, frames::kRecordReleaseSaved);
}

// sub_821330D0 RenderTexture::Create(r3 record, r4 format, r5 width, r6
// height, r7 index, r8 key 1, r9 key 2) -> r3 1 when the texture's memory
// was had, else 0: the record's words, a 52-byte header from operator new
// set up for one level of the format, the memory of the size the header
// routine reports, and the header pointed at it.
PPC_FUNC_IMPL(__imp__sub_821330D0) {
    guest_frames::Open(ctx, base, frames::kCreate, frames::kCreateSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r28 = U32(ctx.r4);                                                  // mr r28,r4
    ctx.r30 = U32(ctx.r5);                                                  // mr r30,r5
    ctx.r29 = U32(ctx.r6);                                                  // mr r29,r6
    PPC_STORE_U32(U32(ctx.r31) + rt::kIndex, U32(ctx.r7));                  // stw r7,32(r31)
    PPC_STORE_U32(U32(ctx.r31) + rt::kFormat, U32(ctx.r4));                 // stw r4,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + rt::kKeyA, U32(ctx.r8));                   // stw r8,12(r31)
    PPC_STORE_U32(U32(ctx.r31) + rt::kKeyB, U32(ctx.r9));                   // stw r9,16(r31)
    PPC_STORE_U32(U32(ctx.r31) + rt::kWidth, U32(ctx.r5));                  // stw r5,4(r31)
    PPC_STORE_U32(U32(ctx.r31) + rt::kHeight, U32(ctx.r6));                 // stw r6,8(r31)
    ctx.r3 = rt::kHeaderSize;                                               // li r3,52
    Call(ctx, base, &sub_825A6880, sites::kCreateHeader);                   // bl operator new
    PPC_STORE_U32(U32(ctx.r31) + rt::kHeader, U32(ctx.r3));                 // stw r3,24(r31)
    // qel-fix: the title hands the header routine whatever operator new
    // answered, so no header had it write 52 bytes at guest 0. No header is
    // no texture: +24 and +28 stay 0 and the result is 0, as when the
    // memory could not be had.
    if (U32(ctx.r3) == 0) {
        PPC_STORE_U32(U32(ctx.r31) + rt::kMemory, 0);
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, frames::kCreate, frames::kCreateSaved);
        return;
    }
    ctx.r10 = 0;                                                            // li r10,0
    PPC_STORE_U32(U32(ctx.r1) + frames::kCreatePitch, U32(ctx.r10));        // stw r10,84(r1)
    PPC_STORE_U32(U32(ctx.r1) + frames::kCreateHeaderArg, U32(ctx.r3));     // stw r3,92(r1)
    PPC_STORE_U32(U32(ctx.r1) + frames::kCreateBaseSizeOut, U32(ctx.r10));  // stw r10,100(r1)
    PPC_STORE_U32(U32(ctx.r1) + frames::kCreateMipSizeOut, U32(ctx.r10));   // stw r10,108(r1)
    ctx.r9 = 0;                                                             // li r9,0 (base offset)
    ctx.r8 = 0;                                                             // li r8,0 (pool)
    ctx.r7 = U32(ctx.r28);                                                  // mr r7,r28 (format)
    ctx.r6 = 0;                                                             // li r6,0 (usage)
    ctx.r5 = calls::kLevels;                                                // li r5,1
    ctx.r4 = U32(ctx.r29);                                                  // mr r4,r29
    ctx.r3 = U32(ctx.r30);                                                  // mr r3,r30
    Call(ctx, base, &sub_8235A920, sites::kCreateSetHeader);                // bl XGSetTextureHeader
    ctx.r6 = rt::kProtection;                                               // li r6,1028
    ctx.r5 = 0;                                                             // li r5,0
    ctx.r4 = ~0ull;                                                         // li r4,-1
    Call(ctx, base, &sub_822964C8, sites::kCreateMemory);                   // bl XPhysicalAlloc
    PPC_STORE_U32(U32(ctx.r31) + rt::kMemory, U32(ctx.r3));                 // stw r3,28(r31)
    if (U32(ctx.r3) == 0) {                                                 // cmplwi r3,0; beq
        ctx.r3 = 0;                                                         // li r3,0
    } else {
        ctx.r4 = U32(ctx.r3);                                               // mr r4,r3
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + rt::kHeader);                  // lwz r3,24(r31)
        Call(ctx, base, &sub_8235A9F8, sites::kCreateLink);                 // bl the header-to-data link
        ctx.r3 = 1;                                                         // li r3,1
    }
    guest_frames::Close(ctx, base, frames::kCreate, frames::kCreateSaved);
}

// sub_82133190 RenderTextures::Get(r3 index, r4 format, r5 width, r6
// height, r7 key 1, r8 key 2) -> r3 the record with one reference more: the
// shared entry of the index when it is free (made anew) or holds the same
// five words; a private record (index 20) when asked for one or when the
// entry is in use with other words; 0 when that record could not be had.
PPC_FUNC_IMPL(__imp__sub_82133190) {
    guest_frames::Open(ctx, base, frames::kGet, frames::kGetSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                  // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                  // mr r28,r6
    ctx.r27 = U32(ctx.r7);                                                  // mr r27,r7
    ctx.r26 = U32(ctx.r8);                                                  // mr r26,r8
    bool shared = false;
    if (U32(ctx.r31) != rt::kPrivate) {                                     // cmplwi cr6,r31,20; beq cr6
        ctx.r11 = Lis(rt::kSharedTable);                                    // lis r11,-32148
        ctx.r10 = U32(U32(ctx.r31) * rt::kSize);                            // mulli r10,r31,36
        ctx.r11 = Join(ctx.r11, Low(rt::kSharedTable));                     // addi r11,r11,24008
        ctx.r25 = U32(ctx.r10 + ctx.r11);                                   // add r25,r10,r11
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r25) + rt::kCount);                  // lwz r11,20(r25)
        if (U32(ctx.r11) == 0) {                                            // cmpwi r11,0; beq
            CreateRecord(ctx, base, U32(ctx.r31), sites::kGetCreateShared);  // mr r7,r31
            shared = true;
        } else {
            // The five words in the order the title compares them; the
            // first that differs sends the request to a private record.
            const uint64_t* wanted[] = {&ctx.r30, &ctx.r29, &ctx.r28, &ctx.r27, &ctx.r26};
            const uint32_t fields[] = {rt::kFormat, rt::kWidth, rt::kHeight, rt::kKeyA, rt::kKeyB};
            shared = true;
            for (int k = 0; k < 5 && shared; ++k) {
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r25) + fields[k]);           // lwz r11,field(r25)
                shared = U32(ctx.r11) == U32(*wanted[k]);                   // cmplw r11,rN; bne
            }
        }
    }
    if (!shared) {
        ctx.r3 = rt::kSize;                                                 // li r3,36
        Call(ctx, base, &sub_825A6880, sites::kGetNew);                     // bl operator new
        ctx.r25 = U32(ctx.r3);                                              // mr r25,r3
        if (U32(ctx.r3) == 0) {                                             // cmplwi r3,0; beq (r3 = 0)
            guest_frames::Close(ctx, base, frames::kGet, frames::kGetSaved);
            return;
        }
        ctx.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(U32(ctx.r25) + rt::kCount, U32(ctx.r11));             // stw r11,20(r25)
        PPC_STORE_U32(U32(ctx.r25) + rt::kHeader, U32(ctx.r11));            // stw r11,24(r25)
        PPC_STORE_U32(U32(ctx.r25) + rt::kMemory, U32(ctx.r11));            // stw r11,28(r25)
        CreateRecord(ctx, base, rt::kPrivate, sites::kGetCreatePrivate);   // li r7,20
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r25) + rt::kCount);                      // lwz r11,20(r25)
    ctx.r11 = U32(ctx.r11 + 1);                                             // addi r11,r11,1
    PPC_STORE_U32(U32(ctx.r25) + rt::kCount, U32(ctx.r11));                 // stw r11,20(r25)
    ctx.r3 = U32(ctx.r25);                                                  // mr r3,r25
    guest_frames::Close(ctx, base, frames::kGet, frames::kGetSaved);
}

// sub_821332F0 RenderTextures::Release(r3 the address of a word holding a
// record): RenderTexture::Release of the record; a private one (+32 = 20)
// is then freed and its word cleared, a shared entry stays in its word.
PPC_FUNC_IMPL(__imp__sub_821332F0) {
    guest_frames::Open(ctx, base, frames::kRelease, frames::kReleaseSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                                    // lwz r3,0(r31)
    // qel-fix: an empty word (a private request that failed, a destructor
    // releasing every word) is left alone, with no call.
    if (U32(ctx.r3) != 0) {
        Call(ctx, base, &sub_82133070, sites::kReleaseRecord);              // bl RenderTexture::Release
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                                // lwz r3,0(r31)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + rt::kIndex);                   // lwz r11,32(r3)
        if (U32(ctx.r11) == rt::kPrivate) {                                 // cmpwi r11,20; bne
            Call(ctx, base, &sub_825A9B58, sites::kReleaseFree);            // bl free
            ctx.r11 = 0;                                                    // li r11,0
            PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));                      // stw r11,0(r31)
        }
    }
    guest_frames::Close(ctx, base, frames::kRelease, frames::kReleaseSaved);
}
