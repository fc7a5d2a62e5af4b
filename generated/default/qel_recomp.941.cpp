// Translated functions: TGA files turned into image entries and written
// into textures. BuildEntry decodes a file with a TgaFile on its stack into
// the caller's 20-byte header and a buffer of top-down A, R, G, B words,
// leaving the file's bytes with their owner; Write builds such an entry and
// copies its rows into a new linear 32-bit texture of the image's size with
// the pitch the texture's level-0 lock reports, then frees the entry's
// pixels.
//
// TgaFile::Open takes the file's size in r4 and its bytes in r5: the
// decoder checks the file against the size it keeps, and BuildEntry clears
// the record's data word before the destructor so that the caller's bytes
// are not freed.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/dynamic_texture.h"
#include "records/tga_image.h"

namespace dt = dynamic_texture;
namespace fn = dynamic_texture_fn;
namespace calls = dynamic_texture_calls;
namespace th = tga_header;
namespace tf = tga_file;

using namespace ppc_ops;

namespace {


static_assert(fn::kBuildEntry < fn::kCompress && fn::kWrite < fn::kCopyRect);

// BuildEntry: the local TgaFile at +80; r31 the header to fill, r30 the
// file's bytes, r29 the size word's address, r28 the pixel word's address.
constexpr uint32_t kEntryFrame = 208;
constexpr unsigned kEntrySaved = 4;
constexpr uint32_t kFile = 80;
static_assert(kFile + tf::kSize <= kEntryFrame - 8 - 8 * kEntrySaved);
constexpr uint32_t kEntryAfterConstruct = fn::kBuildEntry + 0x1C;
constexpr uint32_t kEntryAfterOpen = fn::kBuildEntry + 0x2C;
constexpr uint32_t kEntryAfterConvert = fn::kBuildEntry + 0x38;
constexpr uint32_t kEntryAfterCopy = fn::kBuildEntry + 0x48;
constexpr uint32_t kEntryAfterDestruct = fn::kBuildEntry + 0x58;
static_assert(kEntryAfterDestruct < fn::kCompress);

// Write: the local header at +80, the pixel word at +100, the lock record at
// +104; r31 and r30 the pair's words' addresses, r29 the file's bytes, then
// the pixels, r28 the row pitch, r27 the surface, then the row, r26 the
// width, r25 the height.
constexpr uint32_t kWriteFrame = 192;
constexpr unsigned kWriteSaved = 7;
constexpr uint32_t kHeader = 80, kPixelWord = 100, kLock = 104;
constexpr uint32_t kSizeArgument = 20;  // the caller's argument word for r3
static_assert(kLock + calls::kLockSize <= kWriteFrame - 8 - 8 * kWriteSaved);
static_assert(kHeader + th::kSize <= kPixelWord);
constexpr uint32_t kWriteAfterClear = fn::kWrite + 0x28;
constexpr uint32_t kWriteAfterEntry = fn::kWrite + 0x44;
constexpr uint32_t kWriteAfterCreate = fn::kWrite + 0x60;
constexpr uint32_t kWriteAfterLevel = fn::kWrite + 0x70;
constexpr uint32_t kWriteAfterLock = fn::kWrite + 0x84;
constexpr uint32_t kWriteAfterUnlock = fn::kWrite + 0x8C;
constexpr uint32_t kWriteAfterRelease = fn::kWrite + 0x94;
constexpr uint32_t kWriteAfterRow = fn::kWrite + 0xC8;
constexpr uint32_t kWriteAfterFree = fn::kWrite + 0xE8;
constexpr uint32_t kWriteAfterDestructor = fn::kWrite + 0xF4;
static_assert(kWriteAfterDestructor < fn::kCopyRect);

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

// sub_820ED020 DynamicTexture::BuildEntry(r3 the 20-byte header to fill, r4
// the file's bytes, r5 the address of its size in bytes, r6 the address of
// the word that receives the pixels) -> r3 1. A refused file leaves the
// header as read (cleared when not even that) and the pixel word 0.
PPC_FUNC_IMPL(__imp__sub_820ED020) {
    guest_frames::Open(ctx, base, kEntryFrame, kEntrySaved);
    ctx.r31 = Low32(ctx.r3);                                  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                  // mr r30,r4
    ctx.r29 = Low32(ctx.r5);                                  // mr r29,r5
    ctx.r28 = Low32(ctx.r6);                                  // mr r28,r6
    ctx.r3 = Low32(ctx.r1) + kFile;                           // addi r3,r1,80
    Call(ctx, base, &sub_820EEB58, kEntryAfterConstruct);     // TgaFile::TgaFile
    ctx.r3 = Low32(ctx.r1) + kFile;                           // addi r3,r1,80
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r29));                    // lwz r4,0(r29): the size
    ctx.r5 = Low32(ctx.r30);                                  // mr r5,r30: the bytes
    Call(ctx, base, &sub_820EEA78, kEntryAfterOpen);          // TgaFile::Open
    ctx.r3 = Low32(ctx.r1) + kFile + tf::kImage;              // addi r3,r1,136
    ctx.r4 = Low32(ctx.r28);                                  // mr r4,r28
    Call(ctx, base, &sub_820EEF08, kEntryAfterConvert);       // TgaImage::ToArgb
    ctx.r3 = Low32(ctx.r31);                                  // mr r3,r31
    ctx.r4 = Low32(ctx.r1) + kFile + tf::kHeader;             // addi r4,r1,116
    ctx.r5 = th::kSize;                                       // li r5,20
    Call(ctx, base, &sub_825A7410, kEntryAfterCopy);          // memcpy
    ctx.r11 = 0;                                              // li r11,0
    PPC_STORE_U32(Low32(ctx.r1) + kFile + tf::kData, 0);      // stw r11,112(r1)
    ctx.r3 = Low32(ctx.r1) + kFile;                           // addi r3,r1,80
    Call(ctx, base, &sub_820EEAE8, kEntryAfterDestruct);      // TgaFile::~TgaFile
    ctx.r3 = 1;                                               // li r3,1
    guest_frames::Close(ctx, base, kEntryFrame, kEntrySaved);
}

// sub_820ED528 DynamicTexture::Write(r3 the file's size in bytes, r4 its
// bytes, r5 the texture's header word's address, r6 its data word's
// address): a new linear 32-bit texture of the image's size holding the
// image's rows, top row first.
PPC_FUNC_IMPL(__imp__sub_820ED528) {
    PPC_STORE_U32(Low32(ctx.r1) + kSizeArgument, Low32(ctx.r3));      // stw r3,20(r1)
    guest_frames::Open(ctx, base, kWriteFrame, kWriteSaved);
    ctx.r29 = Low32(ctx.r4);                                           // mr r29,r4
    ctx.r31 = Low32(ctx.r5);                                           // mr r31,r5
    ctx.r30 = Low32(ctx.r6);                                           // mr r30,r6
    ctx.r3 = Low32(ctx.r1) + kHeader;                                  // addi r3,r1,80
    Call(ctx, base, &sub_820EEBC0, kWriteAfterClear);                  // Slot20::Clear
    ctx.r11 = 0;                                                       // li r11,0
    PPC_STORE_U32(Low32(ctx.r1) + kPixelWord, 0);                      // stw r11,100(r1)
    ctx.r3 = Low32(ctx.r1) + kHeader;                                  // addi r3,r1,80
    ctx.r4 = Low32(ctx.r29);                                           // mr r4,r29
    ctx.r5 = Low32(ctx.r1) + kWriteFrame + kSizeArgument;              // addi r5,r1,212
    ctx.r6 = Low32(ctx.r1) + kPixelWord;                               // addi r6,r1,100
    Call(ctx, base, &sub_820ED020, kWriteAfterEntry);                  // DynamicTexture::BuildEntry
    ctx.r29 = PPC_LOAD_U32(Low32(ctx.r1) + kPixelWord);                // lwz r29,100(r1)
    // qel-fix: a refused file (no pixels) makes no texture and frees
    // nothing; the title would write rows from guest 0.
    if (Low32(ctx.r29) != 0) {
        ctx.r26 = PPC_LOAD_U16(Low32(ctx.r1) + kHeader + th::kWidth);   // lhz r26,94(r1)
        ctx.r25 = PPC_LOAD_U16(Low32(ctx.r1) + kHeader + th::kHeight);  // lhz r25,96(r1)
        ctx.r3 = Lis(dt::kFormatLinear32);                              // lis r3,6184
        ctx.r3 = Join(ctx.r3, Low(dt::kFormatLinear32));                // addi r3,r3,134
        ctx.r4 = Low32(ctx.r26);                                        // mr r4,r26
        ctx.r5 = Low32(ctx.r25);                                        // mr r5,r25
        ctx.r6 = Low32(ctx.r31);                                        // mr r6,r31
        ctx.r7 = Low32(ctx.r30);                                        // mr r7,r30
        Call(ctx, base, &sub_820ECF08, kWriteAfterCreate);              // DynamicTexture::Create
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + dt::kHeaderWord);        // lwz r3,0(r31)
        // qel-fix: a pair Create could not make (header word 0) is no
        // texture: no lock and no rows.
        if (Low32(ctx.r3) != 0) {
            ctx.r4 = 0;                                                 // li r4,0
            Call(ctx, base, &sub_822A5B80, kWriteAfterLevel);           // Texture::GetSurfaceLevel
            ctx.r27 = Low32(ctx.r3);                                    // mr r27,r3: the surface
            ctx.r4 = Low32(ctx.r1) + kLock;                             // addi r4,r1,104
            ctx.r5 = 0;                                                 // li r5,0
            ctx.r6 = 0;                                                 // li r6,0
            Call(ctx, base, &sub_822A5FE8, kWriteAfterLock);            // the surface lock
            ctx.r3 = Low32(ctx.r27);                                    // mr r3,r27
            Call(ctx, base, &sub_822A43F8, kWriteAfterUnlock);          // the surface unlock
            ctx.r3 = Low32(ctx.r27);                                    // mr r3,r27
            Call(ctx, base, &sub_822A67B0, kWriteAfterRelease);         // Resource::Release
            ctx.r28 = PPC_LOAD_U32(Low32(ctx.r1) + kLock + calls::kLockPitch);  // lwz r28,104(r1)
            ctx.r28 = Rlwinm(ctx.r28, 0, 0, 29);                        // rlwinm r28,r28,0,0,29
            for (ctx.r27 = 0; Low32(ctx.r27) < Low32(ctx.r25); ctx.r27 = Low32(ctx.r27) + 1) {  // cmplw r27,r25
                ctx.r11 = PPC_LOAD_U32(Low32(ctx.r30));                  // lwz r11,0(r30): the data
                ctx.r10 = Low32(Low32(ctx.r27) * Low32(ctx.r28));       // mullw r10,r27,r28
                ctx.r3 = Low32(ctx.r11) + Low32(ctx.r10);               // add r3,r11,r10
                ctx.r5 = Rlwinm(ctx.r26, 2, 0, 29);                     // rlwinm r5,r26,2,0,29
                ctx.r9 = Low32(Low32(ctx.r27) * Low32(ctx.r5));         // mullw r9,r27,r5
                ctx.r4 = Low32(ctx.r29) + Low32(ctx.r9);                // add r4,r29,r9
                Call(ctx, base, &sub_825A7410, kWriteAfterRow);         // memcpy
            }
        }
        ctx.r3 = Low32(ctx.r29);                                        // mr r3,r29
        ctx.r4 = 0;                                                     // li r4,0
        ctx.r5 = calls::kRelease8000;                                           // li r5,-32768; clrlwi
        Call(ctx, base, &sub_82295330, kWriteAfterFree);                // VirtualFree
    }
    ctx.r3 = Low32(ctx.r1) + kHeader;                                   // addi r3,r1,80
    Call(ctx, base, &sub_82106540, kWriteAfterDestructor);              // EmptyDestructor
    guest_frames::Close(ctx, base, kWriteFrame, kWriteSaved);
}
