// Translated functions: TGA files held in guest memory. The file record
// (an empty guest string, the size word Open keeps, the file data, the
// aligned header and the decoded image) with its construction, Open and
// destruction; the header's read from the file's 18 little-endian bytes and
// its clear; the image's clear, decode (uncompressed and run-length
// true-colour, 24 and 32 bits, in the file's byte and row order), its
// run-length packets, and the conversion into top-down A, R, G, B words.
//
// The title trusts the file: its header's sizes decide how much is read and
// written. Here a file is checked once, when Open decodes it, against the
// size word Open keeps: a refused file answers 4 with one error line and
// has no pixel buffer, the run-length decoder stops at width x height
// pixels and at the file's end, and the conversion of an image without
// decoded pixels gives no buffer. Open hands the bytes the decoder may read
// on in r6, and the decoder those after the header to the run-length
// decoder in r5. A size word of 0 gives no size (the scene's image table
// passes one): such a file may be read up to the top of guest memory, and
// only its header's own sizes are checked.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/tga_image.h"

namespace th = tga_header;
namespace tb = tga_file_bytes;
namespace ti = tga_image;
namespace tf = tga_file;
namespace fn = tga_fn;

using namespace ppc_ops;

namespace {

// VirtualAlloc's and VirtualFree's arguments.
constexpr uint32_t kMemCommit = 0x1000, kPageReadWrite = 4, kMemRelease = 0x8000;

// The most pixels a run-length stream can produce per packet, and so per
// 1 + pixel-size bytes of the file.
constexpr uint64_t kMostPacketPixels = 128;

// The function ranges the return addresses lie in.
static_assert(fn::kOpen < fn::kFileDestruct && fn::kFileDestruct < fn::kFileConstruct);
static_assert(fn::kFileConstruct < fn::kHeaderClear && fn::kHeaderClear < fn::kHeaderRead);
static_assert(fn::kHeaderRead < fn::kImageClear && fn::kImageClear < fn::kFreePixels);
static_assert(fn::kFreePixels < fn::kPacketRun && fn::kPacketRun < fn::kPacketRaw);
static_assert(fn::kPacketRaw < fn::kToArgb && fn::kToArgb < fn::kDecodeRle && fn::kDecodeRle < fn::kDecode);

constexpr uint32_t kOpenAfterRead = fn::kOpen + 0x44;
constexpr uint32_t kOpenAfterDecode = fn::kOpen + 0x5C;
static_assert(kOpenAfterDecode < fn::kFileDestruct);
constexpr uint32_t kDestructAfterFree = fn::kFileDestruct + 0x2C;
constexpr uint32_t kDestructAfterPixels = fn::kFileDestruct + 0x3C;
constexpr uint32_t kDestructAfterHeader = fn::kFileDestruct + 0x48;
constexpr uint32_t kDestructAfterTidy = fn::kFileDestruct + 0x58;
static_assert(kDestructAfterTidy < fn::kFileConstruct);
constexpr uint32_t kConstructAfterTidy = fn::kFileConstruct + 0x1C;
constexpr uint32_t kConstructAfterHeader = fn::kFileConstruct + 0x28;
constexpr uint32_t kConstructAfterImage = fn::kFileConstruct + 0x34;
constexpr uint32_t kConstructAfterAssign = fn::kFileConstruct + 0x48;
static_assert(kConstructAfterAssign < fn::kHeaderClear);
constexpr uint32_t kFreePixelsAfterFree = fn::kFreePixels + 0x2C;
static_assert(kFreePixelsAfterFree < fn::kPacketRun);
constexpr uint32_t kRawAfterCopy = fn::kPacketRaw + 0x58;
static_assert(kRawAfterCopy < fn::kToArgb);
constexpr uint32_t kToArgbAfterAlloc = fn::kToArgb + 0x68;
static_assert(kToArgbAfterAlloc < fn::kDecodeRle);
constexpr uint32_t kRleAfterRun = fn::kDecodeRle + 0x68;
constexpr uint32_t kRleAfterRaw = fn::kDecodeRle + 0x7C;
static_assert(kRleAfterRaw < fn::kDecode);
constexpr uint32_t kDecodeAfterAlloc = fn::kDecode + 0xB8;
constexpr uint32_t kDecodeAfterCopy = fn::kDecode + 0xE4;
constexpr uint32_t kDecodeAfterRle = fn::kDecode + 0x100;

// The frames: Open keeps the record in r31 and the data in r30; the
// destructor and the constructor the record in r31; FreePixels the image in
// r31; Decode the image in r31, the data in r30, the header in r29 and the
// file's size in r28; DecodeRle the image in r31, the pixels written in r30,
// the pixel count in r29 and the bytes left in r28, with the destination and
// source words at +80 and +84 and the packet's count at +88; the packets the image in r31, the count in
// r30 and the two words' addresses in r29 and r28; ToArgb the image in r31
// and the result word's address in r30.
constexpr uint32_t kFrame = 96;
constexpr uint32_t kDecodeFrame = 144;
constexpr unsigned kDecodeSaved = 4;
constexpr uint32_t kDestination = 80, kSource = 84, kCount = 88;
static_assert(kCount + 4 <= kDecodeFrame - 8 - 8 * kDecodeSaved);

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The pages whose address the word at r31 + `word` holds, released when it
// is non-zero, and the word cleared.
void ReleaseHeldPages(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + word);   // lwz r3,word(r31)
    if (Low32(ctx.r3) == 0) return;                 // cmplwi r3,0; beq
    ctx.r4 = 0;                                     // li r4,0
    ctx.r5 = kMemRelease;                           // li r5,-32768; clrlwi r5,r5,16
    Call(ctx, base, &sub_82295330, return_address); // VirtualFree
    ctx.r11 = 0;                                    // li r11,0
    PPC_STORE_U32(Low32(ctx.r31) + word, 0);        // stw r11,word(r31)
}

// The one error line of a refused file.
void Refuse(uint32_t data, uint32_t size, const char* why) {
    base::Log(base::LogLevel::kError, "TGA file at 0x{:08X} ({} bytes) refused: {}", data, size, why);
}

// Bytes per decoded pixel of a header's depth: 3 for 24 bits, else 4.
uint32_t PixelSize(uint8_t* base, uint32_t header) {
    return PPC_LOAD_U8(header + th::kDepth) == 24 ? 3u : 4u;
}

// The image's decoded pixels: its buffer when a supported file was decoded
// into it (a true-colour type of 24 or 32 bits), else 0. Every reader of the
// pixels goes through here.
uint32_t DecodedPixels(uint8_t* base, uint32_t image) {
    const uint32_t pixels = PPC_LOAD_U32(image + ti::kPixels);
    if (pixels == 0) return 0;
    const uint32_t header = PPC_LOAD_U32(image + ti::kHeader);
    const uint8_t type = PPC_LOAD_U8(header + th::kImageType);
    const uint8_t depth = PPC_LOAD_U8(header + th::kDepth);
    if (type != th::kTypeTrueColour && type != th::kTypeRunLength) return 0;
    if (depth != 24 && depth != 32) return 0;
    return pixels;
}

// The bytes of a file the decoder may read: its size, or, when the caller
// gives none (0, as the scene's image table does), the rest of guest memory
// from the file on.
uint32_t ReadableBytes(uint32_t data, uint32_t size) {
    if (size != 0) return size;
    const uint64_t rest = 0x100000000ull - data;
    return rest > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(rest);
}

// The size checks of a file whose header is read: the reason it is
// refused, or nullptr. `pixels` is width x height, `bytes` its pixel bytes.
const char* SizeRefusal(uint8_t type, uint64_t pixels, uint64_t bytes, uint32_t pixel_size, uint32_t file_size) {
    if (pixels == 0) return "a width or height of 0";
    // qel-fix: the converted words (4 per pixel) must fit a 32-bit size; the
    // title's products wrap, leaving a small buffer that the decoder and the
    // conversion fill with width x height pixels.
    if (pixels * 4 > 0xFFFFFFFFull) return "its pixels pass 4 GiB";
    const uint64_t after_header = file_size - tb::kPixels;
    if (type == th::kTypeTrueColour && bytes > after_header) return "shorter than its pixels";
    // No stream of these bytes could produce more pixels: a packet of 1 +
    // pixel-size bytes gives at most 128.
    if (type != th::kTypeTrueColour && pixels > kMostPacketPixels * (after_header / (1 + pixel_size)))
        return "more pixels than its bytes can hold";
    return nullptr;
}

}  // namespace

// sub_820EEA78 TgaFile::Open(r3 record, r4 the file's size in bytes (kept at
// +28), r5 the file data) -> r3 0 decoded, 4 refused or unsupported, 5
// already open.
PPC_FUNC_IMPL(__imp__sub_820EEA78) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = Low32(ctx.r3);                              // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + tf::kData);   // lwz r11,32(r31)
    if (Low32(ctx.r11) != 0) {                            // cmplwi r11,0; beq
        ctx.r3 = tga_result::kAlreadyOpen;                // li r3,5
        guest_frames::Close(ctx, base, kFrame, 2);
        return;
    }
    ctx.r30 = Low32(ctx.r5);                                          // mr r30,r5
    PPC_STORE_U32(Low32(ctx.r31) + tf::kFileSize, Low32(ctx.r4));     // stw r4,28(r31)
    PPC_STORE_U32(Low32(ctx.r31) + tf::kData, Low32(ctx.r30));        // stw r30,32(r31)
    // qel-fix: a file too short for its header, or whose bytes would pass
    // the top of guest memory, is refused before anything is read from it.
    const uint32_t size = Low32(ctx.r4), data = Low32(ctx.r30);
    const uint32_t limit = ReadableBytes(data, size);
    if (limit < tb::kPixels || uint64_t{data} + size > 0x100000000ull) {
        Refuse(data, size, limit < tb::kPixels ? "shorter than its header" : "it passes the top of memory");
        ctx.r3 = tga_result::kRefused;
        guest_frames::Close(ctx, base, kFrame, 2);
        return;
    }
    ctx.r3 = Low32(ctx.r31) + tf::kHeader;                 // addi r3,r31,36
    ctx.r4 = Low32(ctx.r30);                               // mr r4,r30
    Call(ctx, base, &sub_820EEBF8, kOpenAfterRead);        // TgaHeader::Read
    ctx.r3 = Low32(ctx.r31) + tf::kImage;                  // addi r3,r31,56
    ctx.r4 = Low32(ctx.r30);                               // mr r4,r30
    ctx.r5 = Low32(ctx.r31) + tf::kHeader;                 // addi r5,r31,36
    ctx.r6 = limit;                                        // the bytes the decoder may read
    Call(ctx, base, &sub_820EF168, kOpenAfterDecode);      // TgaImage::Decode
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820EEAE8 TgaFile::~TgaFile(r3 record): the file data released when
// held, the pixels released, the header's destructor, the string tidied with
// its storage released.
PPC_FUNC_IMPL(__imp__sub_820EEAE8) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = Low32(ctx.r3);                             // mr r31,r3
    ReleaseHeldPages(ctx, base, tf::kData, kDestructAfterFree);  // the file data
    ctx.r3 = Low32(ctx.r31) + tf::kImage;                // addi r3,r31,56
    Call(ctx, base, &sub_820EED58, kDestructAfterPixels);  // TgaImage::FreePixels
    ctx.r3 = Low32(ctx.r31) + tf::kHeader;               // addi r3,r31,36
    Call(ctx, base, &sub_82106540, kDestructAfterHeader);  // EmptyDestructor
    ctx.r3 = Low32(ctx.r31) + tf::kName;                 // addi r3,r31,0
    ctx.r4 = 1;                                          // li r4,1
    ctx.r5 = 0;                                          // li r5,0
    Call(ctx, base, &sub_82091328, kDestructAfterTidy);  // string tidy
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820EEB58 TgaFile::TgaFile(r3 record) -> r3 record: an empty string,
// the header and the image cleared, no file data.
PPC_FUNC_IMPL(__imp__sub_820EEB58) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = Low32(ctx.r3);                              // mr r31,r3
    ctx.r4 = 0;                                           // li r4,0
    ctx.r5 = 0;                                           // li r5,0
    Call(ctx, base, &sub_82091328, kConstructAfterTidy);  // string tidy (no storage)
    ctx.r3 = Low32(ctx.r31) + tf::kHeader;                // addi r3,r31,36
    Call(ctx, base, &sub_820EEBC0, kConstructAfterHeader);  // Slot20::Clear
    ctx.r3 = Low32(ctx.r31) + tf::kImage;                 // addi r3,r31,56
    Call(ctx, base, &sub_820EED38, kConstructAfterImage); // TgaImage::Clear
    ctx.r3 = Low32(ctx.r31);                              // mr r3,r31
    ctx.r4 = Lis(tf::kEmptyText);                         // lis r4,-32256
    ctx.r4 = Join(ctx.r4, Low(tf::kEmptyText));           // addi r4,r4,8688
    ctx.r5 = 0;                                           // li r5,0
    Call(ctx, base, &sub_82091808, kConstructAfterAssign);  // string assign
    ctx.r11 = 0;                                          // li r11,0
    PPC_STORE_U32(Low32(ctx.r31) + tf::kData, 0);         // stw r11,32(r31)
    ctx.r3 = Low32(ctx.r31);                              // mr r3,r31
    guest_frames::Close(ctx, base, kFrame, 1);
}
static_assert(Built(tf::kEmptyText) == tf::kEmptyText);

// sub_820EEBC0 Slot20::Clear(r3 header): every field 0; bytes +3 and +9 are
// not written.
PPC_FUNC_IMPL(__imp__sub_820EEBC0) {
    const uint32_t h = Low32(ctx.r3);
    ctx.r11 = 0;                                  // li r11,0
    PPC_STORE_U8(h + th::kIdLength, 0);           // stb r11,0(r3)
    PPC_STORE_U8(h + th::kColourMapType, 0);      // stb r11,1(r3)
    PPC_STORE_U8(h + th::kImageType, 0);          // stb r11,2(r3)
    PPC_STORE_U16(h + th::kMapFirst, 0);          // sth r11,4(r3)
    PPC_STORE_U16(h + th::kMapLength, 0);         // sth r11,6(r3)
    PPC_STORE_U8(h + th::kMapEntrySize, 0);       // stb r11,8(r3)
    PPC_STORE_U16(h + th::kOriginX, 0);           // sth r11,10(r3)
    PPC_STORE_U16(h + th::kOriginY, 0);           // sth r11,12(r3)
    PPC_STORE_U16(h + th::kWidth, 0);             // sth r11,14(r3)
    PPC_STORE_U16(h + th::kHeight, 0);            // sth r11,16(r3)
    PPC_STORE_U8(h + th::kDepth, 0);              // stb r11,18(r3)
    PPC_STORE_U8(h + th::kDescriptor, 0);         // stb r11,19(r3)
}

// sub_820EEBF8 TgaHeader::Read(r3 header, r4 the file's first 18 bytes) ->
// r3 0: bytes to bytes, the little-endian halves to big-endian ones.
PPC_FUNC_IMPL(__imp__sub_820EEBF8) {
    const uint32_t h = Low32(ctx.r3), f = Low32(ctx.r4);
    // The little-endian half at byte `at`: lbz the high byte, lbz the low,
    // rlwinm the high up by 8, or.
    auto half = [&](uint32_t at) {
        ctx.r10 = PPC_LOAD_U8(f + at + 1);                     // lbz r10,at+1(r4)
        ctx.r9 = PPC_LOAD_U8(f + at);                          // lbz r9,at(r4)
        ctx.r10 = Rlwinm(ctx.r10, 8, 16, 23);                  // rlwinm r10,r10,8,16,23
        return Low32(ctx.r10 | ctx.r9);                        // or r10,r10,r9
    };
    ctx.r11 = PPC_LOAD_U8(f + tb::kIdLength);                  // lbz r11,0(r4)
    PPC_STORE_U8(h + th::kIdLength, Low32(ctx.r11));           // stb r11,0(r3)
    ctx.r11 = PPC_LOAD_U8(f + tb::kColourMapType);             // lbz r11,1(r4)
    PPC_STORE_U8(h + th::kColourMapType, Low32(ctx.r11));      // stb r11,1(r3)
    ctx.r11 = PPC_LOAD_U8(f + tb::kImageType);                 // lbz r11,2(r4)
    PPC_STORE_U8(h + th::kImageType, Low32(ctx.r11));          // stb r11,2(r3)
    PPC_STORE_U16(h + th::kMapFirst, half(tb::kMapFirst));     // sth r10,4(r3)
    PPC_STORE_U16(h + th::kMapLength, half(tb::kMapLength));   // sth r10,6(r3)
    ctx.r11 = PPC_LOAD_U8(f + tb::kMapEntrySize);              // lbz r11,7(r4)
    PPC_STORE_U8(h + th::kMapEntrySize, Low32(ctx.r11));       // stb r11,8(r3)
    PPC_STORE_U16(h + th::kOriginX, half(tb::kOriginX));       // sth r10,10(r3)
    PPC_STORE_U16(h + th::kOriginY, half(tb::kOriginY));       // sth r10,12(r3)
    PPC_STORE_U16(h + th::kWidth, half(tb::kWidth));           // sth r10,14(r3)
    PPC_STORE_U16(h + th::kHeight, half(tb::kHeight));         // sth r10,16(r3)
    ctx.r11 = PPC_LOAD_U8(f + tb::kDepth);                     // lbz r11,16(r4)
    PPC_STORE_U8(h + th::kDepth, Low32(ctx.r11));              // stb r11,18(r3)
    ctx.r11 = PPC_LOAD_U8(f + tb::kDescriptor);                // lbz r11,17(r4)
    PPC_STORE_U8(h + th::kDescriptor, Low32(ctx.r11));         // stb r11,19(r3)
    ctx.r3 = 0;                                                // li r3,0
}

// sub_820EED38 TgaImage::Clear(r3 image): words +4 .. +24 = 0.
PPC_FUNC_IMPL(__imp__sub_820EED38) {
    ctx.r11 = 0;  // li r11,0
    for (uint32_t o = ti::kData; o <= ti::kHeight; o += 4) PPC_STORE_U32(Low32(ctx.r3) + o, 0);  // stw r11,o(r3)
}

// sub_820EED58 TgaImage::FreePixels(r3 image): the pixels released when
// held.
PPC_FUNC_IMPL(__imp__sub_820EED58) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = Low32(ctx.r3);                              // mr r31,r3
    ReleaseHeldPages(ctx, base, ti::kPixels, kFreePixelsAfterFree);  // the pixels
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820EEDA8 TgaImage::RlePacketRun(r3 image, r4 n, r5 the destination
// word's address, r6 the source word's address): the pixel at the source
// written n times; the source advances by one pixel, the destination by n.
PPC_FUNC_IMPL(__imp__sub_820EEDA8) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r3) + ti::kHeader);   // lwz r11,8(r3)
    ctx.r10 = PixelSize(base, Low32(ctx.r11));              // lbz r10,18(r11); cmplwi r10,24; li 3 / li 4
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r5));                   // lwz r9,0(r5): destination
    ctx.r8 = PPC_LOAD_U32(Low32(ctx.r6));                   // lwz r8,0(r6): source
    for (ctx.r7 = 0; Low32(ctx.r7) < Low32(ctx.r4); ctx.r7 = Low32(ctx.r7) + 1) {  // li r7,0; cmplw r7,r4; bge
        for (uint32_t b = 0; b < Low32(ctx.r10); ++b) {    // the p bytes
            ctx.r12 = PPC_LOAD_U8(Low32(ctx.r8) + b);       // lbzx r12,r8,b
            PPC_STORE_U8(Low32(ctx.r9) + b, Low32(ctx.r12));  // stbx r12,r9,b
        }
        ctx.r9 = Low32(ctx.r9) + Low32(ctx.r10);            // add r9,r9,r10
    }
    ctx.r8 = Low32(ctx.r8) + Low32(ctx.r10);                // add r8,r8,r10
    PPC_STORE_U32(Low32(ctx.r5), Low32(ctx.r9));            // stw r9,0(r5)
    PPC_STORE_U32(Low32(ctx.r6), Low32(ctx.r8));            // stw r8,0(r6)
}

// sub_820EEE58 TgaImage::RlePacketRaw(r3 image, r4 n, r5 the destination
// word's address, r6 the source word's address): n pixels copied; both
// advance by n pixels.
PPC_FUNC_IMPL(__imp__sub_820EEE58) {
    guest_frames::Open(ctx, base, kDecodeFrame, kDecodeSaved);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r3) + ti::kHeader);   // lwz r11,8(r3)
    ctx.r10 = PixelSize(base, Low32(ctx.r11));              // lbz r10,18(r11); cmplwi r10,24; li 3 / li 4
    ctx.r31 = Low32(Low32(ctx.r4) * Low32(ctx.r10));        // mullw r31,r4,r10
    ctx.r29 = Low32(ctx.r5);                                // mr r29,r5
    ctx.r28 = Low32(ctx.r6);                                // mr r28,r6
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r29));                  // lwz r3,0(r29)
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r28));                  // lwz r4,0(r28)
    ctx.r5 = Low32(ctx.r31);                                // mr r5,r31
    Call(ctx, base, &sub_825A7410, kRawAfterCopy);          // memcpy
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r29));                 // lwz r11,0(r29)
    ctx.r11 = Low32(ctx.r11) + Low32(ctx.r31);              // add r11,r11,r31
    PPC_STORE_U32(Low32(ctx.r29), Low32(ctx.r11));          // stw r11,0(r29)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r28));                 // lwz r11,0(r28)
    ctx.r11 = Low32(ctx.r11) + Low32(ctx.r31);              // add r11,r11,r31
    PPC_STORE_U32(Low32(ctx.r28), Low32(ctx.r11));          // stw r11,0(r28)
    guest_frames::Close(ctx, base, kDecodeFrame, kDecodeSaved);
}

// sub_820EEF08 TgaImage::ToArgb(r3 image, r4 the address of the word that
// receives the new buffer): width x height words A << 24 | R << 16 | G << 8
// | B, row y from the file's row height - 1 - y; 24-bit pixels opaque.
PPC_FUNC_IMPL(__imp__sub_820EEF08) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    // qel-fix: an image without decoded pixels (a refused file, an
    // unsupported type or depth) gives no buffer: 0 is stored and nothing is
    // written. The title would convert from guest 0.
    const uint32_t source = DecodedPixels(base, Low32(ctx.r31));
    if (source == 0) {
        PPC_STORE_U32(Low32(ctx.r30), 0);
        guest_frames::Close(ctx, base, kFrame, 2);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + ti::kHeader);   // lwz r11,8(r31)
    ctx.r10 = PPC_LOAD_U8(Low32(ctx.r11) + th::kDepth);     // lbz r10,18(r11)
    if (Low32(ctx.r10) == 24) {                             // cmplwi r10,24; bne
        ctx.r9 = PPC_LOAD_U32(Low32(ctx.r31) + ti::kWidth);   // lwz r9,20(r31)
        ctx.r8 = PPC_LOAD_U32(Low32(ctx.r31) + ti::kHeight);  // lwz r8,24(r31)
        ctx.r4 = Low32(Low32(ctx.r9) * Low32(ctx.r8));        // mullw r4,r9,r8
        ctx.r4 = Rlwinm(ctx.r4, 2, 0, 29);                    // rlwinm r4,r4,2,0,29
    } else {
        ctx.r4 = PPC_LOAD_U32(Low32(ctx.r31) + ti::kByteSize);  // lwz r4,16(r31)
    }
    ctx.r3 = 0;                                              // li r3,0
    ctx.r5 = kMemCommit;                                     // li r5,4096
    ctx.r6 = kPageReadWrite;                                 // li r6,4
    Call(ctx, base, &sub_82295398, kToArgbAfterAlloc);       // VirtualAlloc
    PPC_STORE_U32(Low32(ctx.r30), Low32(ctx.r3));            // stw r3,0(r30)
    // qel-fix: no memory for the words: nothing is written.
    if (Low32(ctx.r3) == 0) {
        base::Log(base::LogLevel::kError, "TGA image at 0x{:08X}: no memory for its converted pixels",
                  Low32(ctx.r31));
        guest_frames::Close(ctx, base, kFrame, 2);
        return;
    }
    ctx.r7 = Low32(ctx.r3);                                  // mr r7,r3: the output
    ctx.r6 = source;                                         // lwz r6,12(r31)
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r31) + ti::kWidth);      // lwz r9,20(r31)
    ctx.r8 = PPC_LOAD_U32(Low32(ctx.r31) + ti::kHeight);     // lwz r8,24(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + ti::kHeader);    // lwz r11,8(r31)
    ctx.r10 = PPC_LOAD_U8(Low32(ctx.r11) + th::kDepth);      // lbz r10,18(r11)
    const bool opaque = Low32(ctx.r10) == 24;                // cmplwi cr6,r10,24
    const uint32_t p = opaque ? 3u : 4u;
    for (uint32_t y = 0; y < Low32(ctx.r8); ++y) {           // li r5,0; cmplw r5,r8; bge
        ctx.r5 = y;
        ctx.r12 = Low32(Low32(ctx.r8) - 1 - y);              // subf r12,r5,r8; addi r12,r12,-1
        ctx.r12 = Low32(Low32(ctx.r12) * Low32(ctx.r9));     // mullw r12,r12,r9: the file row's first pixel
        for (uint32_t x = 0; x < Low32(ctx.r9); ++x) {       // li r4,0; cmplw r4,r9; bge
            ctx.r4 = x;
            const uint32_t from = Low32(ctx.r6) + (Low32(ctx.r12) + x) * p;  // add; mulli; add
            const uint32_t blue = PPC_LOAD_U8(from), green = PPC_LOAD_U8(from + 1);  // lbz r3,0; lbz r0,1
            const uint32_t red = PPC_LOAD_U8(from + 2);                      // lbz r11,2
            const uint32_t alpha = opaque ? 0xFFu : PPC_LOAD_U8(from + 3);   // li r10,255 / lbz r10,3
            ctx.r3 = (alpha << 24) | (red << 16) | (green << 8) | blue;      // rlwinm; rlwimi; rlwimi; or
            PPC_STORE_U32(Low32(ctx.r7), Low32(ctx.r3));                      // stw r3,0(r7)
            ctx.r7 = Low32(ctx.r7) + 4;                                       // addi r7,r7,4
        }
    }
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_820EF0B8 TgaImage::DecodeRle(r3 image, r4 the first packet, r5 the
// file's bytes from the first packet on) -> r3 0: packets until width x
// height pixels are written.
PPC_FUNC_IMPL(__imp__sub_820EF0B8) {
    guest_frames::Open(ctx, base, kDecodeFrame, kDecodeSaved);
    ctx.r31 = Low32(ctx.r3);                                         // mr r31,r3
    ctx.r28 = Low32(ctx.r5);                                         // mr r28,r5: bytes left
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + ti::kPixels);            // lwz r11,12(r31)
    PPC_STORE_U32(Low32(ctx.r1) + kDestination, Low32(ctx.r11));     // stw r11,80(r1)
    PPC_STORE_U32(Low32(ctx.r1) + kSource, Low32(ctx.r4));           // stw r4,84(r1)
    ctx.r30 = 0;                                                     // li r30,0
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + ti::kWidth);             // lwz r10,20(r31)
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r31) + ti::kHeight);             // lwz r9,24(r31)
    ctx.r29 = Low32(Low32(ctx.r10) * Low32(ctx.r9));                 // mullw r29,r10,r9
    const uint32_t p = PixelSize(base, PPC_LOAD_U32(Low32(ctx.r31) + ti::kHeader));
    while (Low32(ctx.r30) < Low32(ctx.r29)) {                        // cmplw r30,r29; bge
        // qel-fix: the stream stops at the file's end; the pixels not
        // reached stay zero.
        if (Low32(ctx.r28) == 0) break;
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r1) + kSource);             // lwz r11,84(r1)
        ctx.r10 = PPC_LOAD_U8(Low32(ctx.r11));                       // lbz r10,0(r11)
        ctx.r11 = Low32(ctx.r11) + 1;                                // addi r11,r11,1
        PPC_STORE_U32(Low32(ctx.r1) + kSource, Low32(ctx.r11));      // stw r11,84(r1)
        ctx.r28 = Low32(ctx.r28) - 1;
        ctx.r4 = Low32(ctx.r10 & 0x7F) + 1;                          // clrlwi r4,r10,25; addi r4,r4,1
        // qel-fix: a packet that would pass width x height pixels writes
        // only what fits.
        if (Low32(ctx.r4) > Low32(ctx.r29) - Low32(ctx.r30)) ctx.r4 = Low32(ctx.r29) - Low32(ctx.r30);
        ctx.r3 = Low32(ctx.r31);                                     // mr r3,r31
        ctx.r5 = Low32(ctx.r1) + kDestination;                       // addi r5,r1,80
        ctx.r6 = Low32(ctx.r1) + kSource;                            // addi r6,r1,84
        bool last = false;
        if ((Low32(ctx.r10) & 0x80) != 0) {                          // rlwinm. r10,r10,0,24,24; beq
            if (Low32(ctx.r28) < p) break;  // qel-fix: the run's pixel lies past the file's end
            ctx.r28 = Low32(ctx.r28) - p;
            PPC_STORE_U32(Low32(ctx.r1) + kCount, Low32(ctx.r4));             // stw r4,88(r1)
            Call(ctx, base, &sub_820EEDA8, kRleAfterRun);            // TgaImage::RlePacketRun
        } else {
            // qel-fix: a raw packet copies only the whole pixels the file
            // still holds, and the stream ends there.
            if (uint64_t{Low32(ctx.r4)} * p > Low32(ctx.r28)) {
                ctx.r4 = Low32(ctx.r28) / p;
                last = true;
                if (Low32(ctx.r4) == 0) break;
            }
            ctx.r28 = Low32(ctx.r28) - Low32(ctx.r4) * p;
            PPC_STORE_U32(Low32(ctx.r1) + kCount, Low32(ctx.r4));             // stw r4,88(r1)
            Call(ctx, base, &sub_820EEE58, kRleAfterRaw);            // TgaImage::RlePacketRaw
        }
        ctx.r4 = PPC_LOAD_U32(Low32(ctx.r1) + kCount);               // lwz r4,88(r1)
        ctx.r30 = Low32(ctx.r30) + Low32(ctx.r4);                    // add r30,r30,r4
        if (last) break;
    }
    ctx.r3 = 0;                                                      // li r3,0
    guest_frames::Close(ctx, base, kDecodeFrame, kDecodeSaved);
}

// sub_820EF168 TgaImage::Decode(r3 image, r4 the file data, r5 its header,
// r6 the file's size) -> r3 0 decoded, 4 refused or unsupported.
PPC_FUNC_IMPL(__imp__sub_820EF168) {
    guest_frames::Open(ctx, base, kDecodeFrame, kDecodeSaved);
    ctx.r31 = Low32(ctx.r3);                                        // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                        // mr r30,r4
    ctx.r29 = Low32(ctx.r5);                                        // mr r29,r5
    ctx.r28 = Low32(ctx.r6);                                        // mr r28,r6
    PPC_STORE_U32(Low32(ctx.r31) + ti::kHeader, Low32(ctx.r29));    // stw r29,8(r31)
    PPC_STORE_U32(Low32(ctx.r31) + ti::kData, Low32(ctx.r30));      // stw r30,4(r31)
    ctx.r11 = PPC_LOAD_U16(Low32(ctx.r29) + th::kWidth);            // lhz r11,14(r29)
    PPC_STORE_U32(Low32(ctx.r31) + ti::kWidth, Low32(ctx.r11));     // stw r11,20(r31)
    ctx.r10 = PPC_LOAD_U16(Low32(ctx.r29) + th::kHeight);           // lhz r10,16(r29)
    PPC_STORE_U32(Low32(ctx.r31) + ti::kHeight, Low32(ctx.r10));    // stw r10,24(r31)
    ctx.r9 = PPC_LOAD_U8(Low32(ctx.r29) + th::kDepth);              // lbz r9,18(r29)
    const uint32_t data = Low32(ctx.r30), size = Low32(ctx.r28);
    uint32_t pixel_size = 0;
    if (Low32(ctx.r9) == 24) {                                      // cmplwi r9,24; bne
        pixel_size = 3;                                             // mulli r4,r4,3
    } else if (Low32(ctx.r9) == 32) {                               // cmplwi r9,32; bne
        pixel_size = 4;                                             // rlwinm r4,r4,2,0,29
    } else {
        Refuse(data, size, "its depth is not 24 or 32 bits");
        ctx.r3 = tga_result::kRefused;                              // li r3,4
        guest_frames::Close(ctx, base, kDecodeFrame, kDecodeSaved);
        return;
    }
    ctx.r4 = Low32(Low32(ctx.r11) * Low32(ctx.r10));                // mullw r4,r11,r10
    ctx.r4 = Low32(Low32(ctx.r4) * pixel_size);
    const uint8_t type = PPC_LOAD_U8(Low32(ctx.r29) + th::kImageType);
    // qel-fix: the file's sizes are checked against its bytes before
    // anything is allocated or read (see SizeRefusal).
    const uint64_t pixels = uint64_t{Low32(ctx.r11)} * Low32(ctx.r10);
    if (const char* why = SizeRefusal(type, pixels, pixels * pixel_size, pixel_size, size)) {
        Refuse(data, size, why);
        ctx.r3 = tga_result::kRefused;
        guest_frames::Close(ctx, base, kDecodeFrame, kDecodeSaved);
        return;
    }
    PPC_STORE_U32(Low32(ctx.r31) + ti::kByteSize, Low32(ctx.r4));   // stw r4,16(r31)
    ctx.r3 = 0;                                                     // li r3,0
    ctx.r5 = kMemCommit;                                            // li r5,4096
    ctx.r6 = kPageReadWrite;                                        // li r6,4
    Call(ctx, base, &sub_82295398, kDecodeAfterAlloc);              // VirtualAlloc
    PPC_STORE_U32(Low32(ctx.r31) + ti::kPixels, Low32(ctx.r3));     // stw r3,12(r31)
    // qel-fix: no memory for the pixels: refused, with no buffer.
    if (Low32(ctx.r3) == 0) {
        Refuse(data, size, "no memory for its pixels");
        PPC_STORE_U32(Low32(ctx.r31) + ti::kByteSize, 0);
        ctx.r3 = tga_result::kRefused;
        guest_frames::Close(ctx, base, kDecodeFrame, kDecodeSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U8(Low32(ctx.r29) + th::kImageType);         // lbz r11,2(r29)
    if (Low32(ctx.r11) == th::kTypeTrueColour) {                    // cmplwi r11,2; bne
        ctx.r4 = Low32(ctx.r30) + tb::kPixels;                      // addi r4,r30,18
        ctx.r5 = PPC_LOAD_U32(Low32(ctx.r31) + ti::kByteSize);      // lwz r5,16(r31)
        Call(ctx, base, &sub_825A7410, kDecodeAfterCopy);           // memcpy
        ctx.r3 = tga_result::kDecoded;                              // li r3,0
    } else if (Low32(ctx.r11) == th::kTypeRunLength) {              // cmplwi r11,10; bne
        ctx.r3 = Low32(ctx.r31);                                    // mr r3,r31
        ctx.r4 = Low32(ctx.r30) + tb::kPixels;                      // addi r4,r30,18
        ctx.r5 = Low32(ctx.r28) - tb::kPixels;                      // the bytes after the header
        Call(ctx, base, &sub_820EF0B8, kDecodeAfterRle);            // TgaImage::DecodeRle
        ctx.r3 = tga_result::kDecoded;                              // li r3,0
    } else {
        // The buffer stays allocated until the destructor, as in the title.
        Refuse(data, size, "its image type is not 2 or 10");
        ctx.r3 = tga_result::kRefused;                              // li r3,4
    }
    guest_frames::Close(ctx, base, kDecodeFrame, kDecodeSaved);
}
