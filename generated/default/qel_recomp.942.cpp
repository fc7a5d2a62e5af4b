// Translated functions: the dynamic texture pair's creation (the header's
// pages, the texture header, the zeroed physical data and their link), its
// release, and its replacement by a block-compressed copy.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/dynamic_texture.h).
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "kivo/kernel_imports.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/dynamic_texture.h"
#include "title_word_loads.h"

namespace dt = dynamic_texture;
namespace calls = dynamic_texture_calls;

using namespace ppc_ops;

namespace {

// Create keeps the format in r27, the width in r28, the height (then the
// data's size) in r29, the data word's address in r30 and the header word's
// in r31, above the header routine's stack argument words.
constexpr uint32_t kCreateFrame = 160;
constexpr unsigned kCreateSaved = 5;
static_assert(112 + 8 + 8 * kCreateSaved <= kCreateFrame);
// Destroy keeps the data word's address in r30 and the header word's in r31.
constexpr uint32_t kDestroyFrame = 112;
constexpr unsigned kDestroySaved = 2;
// Compress keeps the data word's address in r30, the header word's in r31,
// the new surface in r29 and the old in r28.
constexpr unsigned kCompressSaved = 4;

// The zeroed 32-byte description at r1 + offset, word by word through r11.
void ClearDesc(PPCContext& ctx, uint8_t* base, uint32_t offset) {
    ctx.r11 = 0;  // li r11,0
    for (uint32_t k = 0; k < calls::kDescSize; k += 4) PPC_STORE_U32(ctx.r1 + offset + k, ctx.r11);  // stw r11,k(r1)
}

}  // namespace

// sub_820ECF08 DynamicTexture::Create(r3 format, r4 width, r5 height, r6 the
// header word's address, r7 the data word's) -> r3 1: 52 zeroed bytes of
// pages set up as the texture's header, zeroed physical data of the size the
// header routine reports, and the header linked to the data.
PPC_FUNC_IMPL(__imp__sub_820ECF08) {
    guest_frames::Open(ctx, base, kCreateFrame, kCreateSaved);
    ctx.r27 = ctx.r3;  // mr r27,r3
    ctx.r28 = ctx.r4;  // mr r28,r4
    ctx.r29 = ctx.r5;  // mr r29,r5
    ctx.r31 = ctx.r6;  // mr r31,r6
    ctx.r30 = ctx.r7;  // mr r30,r7
    ctx.r6 = calls::kReadWrite;                                                // li r6,4
    ctx.r5 = calls::kCommit;                                                   // li r5,4096
    ctx.r4 = calls::kHeaderBytes;                                              // li r4,52
    ctx.r3 = 0;                                                                // li r3,0
    Call(ctx, base, &sub_82295398, calls::kCreateSites.virtual_alloc);         // bl VirtualAlloc
    PPC_STORE_U32(U32(ctx.r31) + dt::kHeaderWord, U32(ctx.r3));    // stw r3,0(r31)
    // qel-fix: the title goes on with whatever the allocation answered, so a
    // refusal cleared guest 0..51 and had the header routine write there. No
    // header: no texture, both words 0, one error line.
    if (U32(ctx.r3) == 0) {
        base::Log(base::LogLevel::kError, "DynamicTexture::Create: no pages for the header of a {}x{} texture",
                  U32(ctx.r28), U32(ctx.r29));
        PPC_STORE_U32(U32(ctx.r30), 0);
        ctx.r3 = 1;
        guest_frames::Close(ctx, base, kCreateFrame, kCreateSaved);
        return;
    }
    ctx.r5 = calls::kHeaderBytes;                                              // li r5,52
    ctx.r4 = 0;                                                                // li r4,0
    Call(ctx, base, &sub_825A71D0, calls::kCreateSites.clear_header);          // bl memset
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + dt::kHeaderWord);              // lwz r11,0(r31)
    ctx.r10 = 0;                                                               // li r10,0
    PPC_STORE_U32(ctx.r1 + 84, ctx.r10);                                       // stw r10,84(r1)
    PPC_STORE_U32(ctx.r1 + 92, ctx.r11);                                       // stw r11,92(r1)
    PPC_STORE_U32(ctx.r1 + 100, ctx.r10);                                      // stw r10,100(r1)
    PPC_STORE_U32(ctx.r1 + 108, ctx.r10);                                      // stw r10,108(r1)
    ctx.r9 = 0;                                                                // li r9,0
    ctx.r8 = 0;                                                                // li r8,0
    ctx.r7 = ctx.r27;                                                          // mr r7,r27
    ctx.r6 = 2;                                                                // li r6,2
    ctx.r5 = 1;                                                                // li r5,1
    ctx.r4 = ctx.r29;                                                          // mr r4,r29
    ctx.r3 = ctx.r28;                                                          // mr r3,r28
    Call(ctx, base, &sub_8235A920, calls::kCreateSites.set_header);            // bl XGSetTextureHeader
    ctx.r29 = ctx.r3;                                                          // mr r29,r3
    ctx.r6 = calls::kPhysicalProtection;                                       // li r6,1028
    ctx.r5 = 0;                                                                // li r5,0
    ctx.r4 = ~0ull;                                                            // li r4,-1
    Call(ctx, base, &sub_822964C8, calls::kCreateSites.physical_alloc);        // bl XPhysicalAlloc
    PPC_STORE_U32(U32(ctx.r30), U32(ctx.r3));  // stw r3,0(r30)
    // qel-fix: a refused data allocation cleared `size` bytes from guest 0.
    // The header goes back and both words are 0, with one error line.
    if (U32(ctx.r3) == 0) {
        base::Log(base::LogLevel::kError,
                  "DynamicTexture::Create: no physical memory for the {} bytes of a texture of format {:08X}; no texture",
                  U32(ctx.r29), U32(ctx.r27), U32(ctx.r28));
        ctx.r5 = calls::kRelease8000;
        ctx.r4 = 0;
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + dt::kHeaderWord);
        Call(ctx, base, &sub_82295330, calls::kCreateSites.free_header);  // VirtualFree(header, 0, 0x8000)
        PPC_STORE_U32(U32(ctx.r31) + dt::kHeaderWord, 0);
        ctx.r3 = 1;
        guest_frames::Close(ctx, base, kCreateFrame, kCreateSaved);
        return;
    }
    ctx.r5 = ctx.r29;                                                          // mr r5,r29
    ctx.r4 = 0;                                                                // li r4,0
    Call(ctx, base, &sub_825A71D0, calls::kCreateSites.clear_data);            // bl memset
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30));                                 // lwz r4,0(r30)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + dt::kHeaderWord);               // lwz r3,0(r31)
    Call(ctx, base, &sub_8235A9F8, calls::kCreateSites.link);                  // bl the header-to-data link
    ctx.r3 = 1;                                                                // li r3,1
    guest_frames::Close(ctx, base, kCreateFrame, kCreateSaved);
}

// sub_820ECFC8 DynamicTexture::Destroy(r3 the header word's address, r4 the
// data word's): frees what each word holds and leaves both 0.
PPC_FUNC_IMPL(__imp__sub_820ECFC8) {
    guest_frames::Open(ctx, base, kDestroyFrame, kDestroySaved);
    ctx.r31 = ctx.r3;                                                          // mr r31,r3
    ctx.r30 = ctx.r4;                                                          // mr r30,r4
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + dt::kHeaderWord);               // lwz r3,0(r31)
    if (U32(ctx.r3) != 0) {                                              // cmplwi r3,0; beq
        ctx.r5 = calls::kRelease8000;                                          // li r5,-32768 (low word 0x8000)
        ctx.r4 = 0;                                                            // li r4,0
        Call(ctx, base, &sub_82295330, calls::kDestroyFreeHeader);             // bl VirtualFree
        ctx.r11 = 0;                                                           // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + dt::kHeaderWord, ctx.r11);          // stw r11,0(r31)
    }
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30));                                 // lwz r4,0(r30)
    if (U32(ctx.r4) != 0) {                                              // cmplwi r4,0; beq
        ctx.r3 = 0;                                                            // li r3,0
        ctx.lr = calls::kDestroyFreeData;                                      // bl MmFreePhysicalMemory
        __imp__MmFreePhysicalMemory(ctx, base);
        ctx.r11 = 0;                                                           // li r11,0
        PPC_STORE_U32(U32(ctx.r30), ctx.r11);                            // stw r11,0(r30)
    }
    guest_frames::Close(ctx, base, kDestroyFrame, kDestroySaved);
}

// sub_820ED090 DynamicTexture::Compress(r3 width, r4 height, r5 the header
// word's address, r6 the data word's; a texture in the linear 32-bit
// format): a new block-compressed texture of that size, the old pixels
// converted into it through the two level-0 locks, the old pair destroyed
// and the new one stored in its place.
PPC_FUNC_IMPL(__imp__sub_820ED090) {
    guest_frames::Open(ctx, base, calls::kCompressFrame, kCompressSaved);
    ctx.r31 = ctx.r5;                                                          // mr r31,r5
    ctx.r30 = ctx.r6;                                                          // mr r30,r6
    // qel-fix: a pair without a header (a creation that failed) is no
    // texture: there is nothing to convert and the pair stays as it is.
    if (PPC_LOAD_U32(U32(ctx.r31) + dt::kHeaderWord) == 0) {
        guest_frames::Close(ctx, base, calls::kCompressFrame, kCompressSaved);
        return;
    }
    ctx.r7 = U32(ctx.r1 + calls::kCompressNewPair + dt::kDataWord);      // addi r7,r1,116
    ctx.r6 = U32(ctx.r1 + calls::kCompressNewPair + dt::kHeaderWord);    // addi r6,r1,112
    ctx.r5 = ctx.r4;                                                           // mr r5,r4
    ctx.r4 = ctx.r3;                                                           // mr r4,r3
    ctx.r3 = Lis(dt::kFormatLinearCompressed);                                 // lis r3,6688
    ctx.r3 = U32(ctx.r3 | (dt::kFormatLinearCompressed & 0xFFFFu));      // ori r3,r3,84
    Call(ctx, base, &sub_820ECF08, calls::kCompressSites.create);              // bl DynamicTexture::Create
    // qel-fix: when the new texture could not be made the old one stays.
    if (PPC_LOAD_U32(ctx.r1 + calls::kCompressNewPair + dt::kHeaderWord) == 0) {
        guest_frames::Close(ctx, base, calls::kCompressFrame, kCompressSaved);
        return;
    }
    ctx.r4 = 0;                                                                // li r4,0
    ctx.r3 = PPC_LOAD_U32(ctx.r1 + calls::kCompressNewPair + dt::kHeaderWord); // lwz r3,112(r1)
    Call(ctx, base, &sub_822A5B80, calls::kCompressSites.new_surface);         // bl Texture::GetSurfaceLevel
    ctx.r29 = ctx.r3;                                                          // mr r29,r3
    ctx.r6 = 0;                                                                // li r6,0
    ctx.r5 = 0;                                                                // li r5,0
    ctx.r4 = U32(ctx.r1 + calls::kCompressNewLock);                      // addi r4,r1,120
    Call(ctx, base, &sub_822A5FE8, calls::kCompressSites.new_lock);            // bl Surface::LockRect
    ctx.r4 = 0;                                                                // li r4,0
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + dt::kHeaderWord);               // lwz r3,0(r31)
    Call(ctx, base, &sub_822A5B80, calls::kCompressSites.old_surface);         // bl Texture::GetSurfaceLevel
    ctx.r28 = ctx.r3;                                                          // mr r28,r3
    ctx.r6 = calls::kLockReadOnly;                                             // li r6,16
    ctx.r5 = 0;                                                                // li r5,0
    ctx.r4 = U32(ctx.r1 + calls::kCompressOldLock);                      // addi r4,r1,128
    Call(ctx, base, &sub_822A5FE8, calls::kCompressSites.old_lock);            // bl Surface::LockRect
    ClearDesc(ctx, base, calls::kCompressNewDesc);
    ctx.r4 = U32(ctx.r1 + calls::kCompressNewDesc);                      // addi r4,r1,136
    ctx.r3 = ctx.r29;                                                          // mr r3,r29
    Call(ctx, base, &sub_822A5F50, calls::kCompressSites.new_desc);            // bl Surface::GetDesc
    ClearDesc(ctx, base, calls::kCompressOldDesc);
    ctx.r4 = U32(ctx.r1 + calls::kCompressOldDesc);                      // addi r4,r1,168
    ctx.r3 = ctx.r28;                                                          // mr r3,r28
    Call(ctx, base, &sub_822A5F50, calls::kCompressSites.old_desc);            // bl Surface::GetDesc
    ctx.r11 = Lis(dt::kFormatLinear32);                                        // lis r11,6184
    ctx.r11 = U32(ctx.r11 | (dt::kFormatLinear32 & 0xFFFFu));            // ori r11,r11,134
    PPC_STORE_U32(ctx.r1 + 84, ctx.r11);                                       // stw r11,84(r1)
    ctx.r10 = 0;                                                               // li r10,0
    PPC_STORE_U32(ctx.r1 + 92, ctx.r10);                                       // stw r10,92(r1)
    ctx.r9 = 1;                                                                // li r9,1
    PPC_STORE_U32(ctx.r1 + 100, ctx.r9);                                       // stw r9,100(r1)
    ctx.f1 = title_word_loads::LoadK(ctx, base, dynamic_texture_k::kZero);     // lfs f1,2612(r11)
    ctx.r10 = PPC_LOAD_U32(ctx.r1 + calls::kCompressOldLock + calls::kLockPitch);  // lwz r10,128(r1)
    ctx.r9 = PPC_LOAD_U32(ctx.r1 + calls::kCompressOldLock + calls::kLockBits);    // lwz r9,132(r1)
    ctx.r8 = 0;                                                                // li r8,0
    ctx.r7 = Lis(dt::kFormatLinearCompressed);                                 // lis r7,6688
    ctx.r7 = U32(ctx.r7 | (dt::kFormatLinearCompressed & 0xFFFFu));      // ori r7,r7,84
    ctx.r6 = PPC_LOAD_U32(ctx.r1 + calls::kCompressNewDesc + calls::kDescHeight);  // lwz r6,164(r1)
    ctx.r5 = PPC_LOAD_U32(ctx.r1 + calls::kCompressNewDesc + calls::kDescWidth);   // lwz r5,160(r1)
    ctx.r4 = PPC_LOAD_U32(ctx.r1 + calls::kCompressNewLock + calls::kLockPitch);   // lwz r4,120(r1)
    ctx.r3 = PPC_LOAD_U32(ctx.r1 + calls::kCompressNewLock + calls::kLockBits);    // lwz r3,124(r1)
    Call(ctx, base, &sub_8235AAC0, calls::kCompressSites.convert);             // bl the surface copy
    ctx.r3 = ctx.r29;                                                          // mr r3,r29
    Call(ctx, base, &sub_822A43F8, calls::kCompressSites.new_unlock);          // bl Surface::Unlock
    ctx.r3 = ctx.r28;                                                          // mr r3,r28
    Call(ctx, base, &sub_822A43F8, calls::kCompressSites.old_unlock);          // bl Surface::Unlock
    ctx.r3 = ctx.r29;                                                          // mr r3,r29
    Call(ctx, base, &sub_822A67B0, calls::kCompressSites.new_release);         // bl Resource::Release
    ctx.r3 = ctx.r28;                                                          // mr r3,r28
    Call(ctx, base, &sub_822A67B0, calls::kCompressSites.old_release);         // bl Resource::Release
    ctx.r4 = ctx.r30;                                                          // mr r4,r30
    ctx.r3 = ctx.r31;                                                          // mr r3,r31
    Call(ctx, base, &sub_820ECFC8, calls::kCompressSites.destroy);             // bl DynamicTexture::Destroy
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + calls::kCompressNewPair + dt::kHeaderWord);    // lwz r11,112(r1)
    PPC_STORE_U32(U32(ctx.r31) + dt::kHeaderWord, ctx.r11);                  // stw r11,0(r31)
    ctx.r11 = PPC_LOAD_U32(ctx.r1 + calls::kCompressNewPair + dt::kDataWord);      // lwz r11,116(r1)
    PPC_STORE_U32(U32(ctx.r30), ctx.r11);                                    // stw r11,0(r30)
    guest_frames::Close(ctx, base, calls::kCompressFrame, kCompressSaved);
}
