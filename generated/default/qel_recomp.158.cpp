// Translated functions: the title's static initialisers from the zero matrix
// to the derived floats of the race cameras: the archive's queue, slots and
// semaphores, the camera passes, the scene records, the UI movies' table, the
// font's shader entries and the online layer's records. Each builds its
// globals and registers its exit-time function with atexit; most of those
// are empty, and the initialisers that only register one are rows below.
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/static_init.h"
#include "records/camera_pass.h"

namespace {

using static_init::kOne;
using static_init::kZero;

// Matrix::FromRows with every element's pointer at the constant zero, except
// the diagonal's at `diagonal`: elements 0 to 6 in r4 to r10, 7 to 15 in the
// low words of the frame's argument slots at +84, +92, ... +148.
void MatrixFromConstants(PPCContext& __restrict ctx, uint8_t* base, uint32_t out, uint32_t diagonal, uint32_t site) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 160);
    const uint32_t slots = static_cast<uint32_t>(ctx.r1) + 84;
    for (uint32_t element = 0; element < 16; ++element) {
        const uint32_t pointer = element % 5 == 0 ? diagonal : kZero;
        if (element < 7)
            ctx.gpr(4 + element) = pointer;
        else
            PPC_STORE_U32(slots + 8 * (element - 7), pointer);
    }
    ctx.r3 = out;
    ctx.lr = site + 0xC4;
    sub_82090000(ctx, base);
    game_core::PopSaved(ctx, frame);
}

}  // namespace

// An archive semaphore, registered for its destructor.
#define QEL_SEMAPHORE_INITIALISER(initialiser, semaphore, exit_function)                       \
    PPC_FUNC_IMPL(__imp__sub_##initialiser) {                                                  \
        const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);               \
        ::static_init::CallOn(ctx, base, &sub_825925F0, 0x##semaphore, 0x##initialiser + 0x14); \
        game_core::PopSaved(ctx, frame);                                                       \
        ::static_init::TailRegister(ctx, base, 0x##exit_function, 0x##initialiser + 0x2C);     \
    }

// 0x8266D000: a 4 by 4 matrix of sixteen zeros, through Matrix::FromRows.
PPC_FUNC_IMPL(__imp__sub_825D8F88) {
    MatrixFromConstants(ctx, base, 0x8266D000, kZero, 0x825D8F88);
    static_init::TailRegister(ctx, base, 0x825DACA0, 0x825D9054);
}

// 0x8266D040: one on the diagonal and zero elsewhere, through Matrix::FromRows.
PPC_FUNC_IMPL(__imp__sub_825D9060) {
    MatrixFromConstants(ctx, base, 0x8266D040, kOne, 0x825D9060);
    static_init::TailRegister(ctx, base, 0x825DAC98, 0x825D9134);
}

// 0x82600340, the dirty-disc thread object: its contents come with the image.
QEL_EXIT_REGISTRATION(825D9140, 825DACA8)
// 0x82600B50, the archive streaming thread object (contents from the image).
QEL_EXIT_REGISTRATION(825D9150, 825DAD08)

// 0x826BAB08, the archive's request queue head: a callback node with owner 0
// and the queue head's own table.
PPC_FUNC_IMPL(__imp__sub_825D9160) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    ctx.r4 = 0;
    static_init::CallOn(ctx, base, &sub_82294B80, static_init::kRequestQueueHead, 0x825D9174);
    PPC_STORE_U32(static_init::kRequestQueueHead, 0x82001DD4);
    game_core::PopSaved(ctx, frame);
    static_init::TailRegister(ctx, base, 0x825DACB8, 0x825D91A8);
}

// 0x826A5168, the 960 archive request slots of 92 bytes, first slot first: the
// base object with owner 0, then the request slot's table.
PPC_FUNC_IMPL(__imp__sub_825D91B0) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 112);
    for (uint32_t i = 0; i < static_init::kRequestSlotCount; ++i) {
        const uint32_t slot = static_init::kRequestSlots + static_init::kRequestSlotSize * i;
        ctx.r4 = 0;
        static_init::CallOn(ctx, base, &sub_82294B68, slot, 0x825D91D4);
        PPC_STORE_U32(slot, 0x82001DD8);
    }
    game_core::PopSaved(ctx, frame);
    static_init::TailRegister(ctx, base, 0x825DAD38, 0x825D91F8);
}

// The four archive semaphores, built 0x826BAAE0, 0x826BAA90, 0x826BAAB8,
// 0x826BAA68 (table order, not address order).
QEL_SEMAPHORE_INITIALISER(825D9200, 826BAAE0, 825DACC8)
QEL_SEMAPHORE_INITIALISER(825D9238, 826BAA90, 825DACD8)
QEL_SEMAPHORE_INITIALISER(825D9270, 826BAAB8, 825DACE8)
QEL_SEMAPHORE_INITIALISER(825D92A8, 826BAA68, 825DACF8)

// The state words of the four entries {action mapper, state} at 0x826BAB80.
PPC_FUNC_IMPL(__imp__sub_825D92E0) {
    for (uint32_t entry = 0; entry < 4; ++entry) PPC_STORE_U32(0x826BAB84 + 8 * entry, 0);
    static_init::TailRegister(ctx, base, 0x825DAD90, 0x825D9304);
}

// 0x826BAC00, the 21 camera passes of 592 bytes, first pass first: the engine
// camera, the pass's table and the constant one at +412, +428, +444, +476
// and +492.
PPC_FUNC_IMPL(__imp__sub_825D9310) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 112);
    const uint32_t one = PPC_LOAD_U32(kOne);
    for (uint32_t i = 0; i < camera_pass::kCount; ++i) {
        const uint32_t pass = camera_pass::kPasses + camera_pass::kRecordSize * i;
        ctx.r3 = pass;
        ctx.lr = 0x825D9338;
        sub_82593908(ctx, base);  // Camera::Camera
        PPC_STORE_U32(pass, library_camera::kVtable);
        for (const uint32_t offset : {412u, 428u, 444u, 476u, 492u}) PPC_STORE_U32(pass + offset, one);
    }
    game_core::PopSaved(ctx, frame);
    static_init::TailRegister(ctx, base, 0x825DAD98, 0x825D9380);
}

QEL_EXIT_REGISTRATION(825D9388, 825DAE10)
QEL_EXIT_REGISTRATION(825D9398, 825DAE18)

// 0x826C5110, 16 records of 64 bytes: the w word of their first three vectors = one.
PPC_FUNC_IMPL(__imp__sub_825D93A8) {
    const uint32_t one = PPC_LOAD_U32(kOne);
    for (uint32_t i = 0; i < 16; ++i) {
        for (const uint32_t offset : {12u, 28u, 44u}) PPC_STORE_U32(0x826C5110 + 64 * i + offset, one);
    }
    static_init::TailRegister(ctx, base, 0x825DAE20, 0x825D93DC);
}

// 0x82601A00, 45 records of four vectors (contents from the image).
QEL_EXIT_REGISTRATION(825D93E8, 825DAE28)
QEL_EXIT_REGISTRATION(825D93F8, 825DAE88)
QEL_EXIT_REGISTRATION(825D9408, 825DAE90)
QEL_EXIT_REGISTRATION(825D9418, 825DAE98)
QEL_EXIT_REGISTRATION(825D9428, 825DAEA0)
QEL_EXIT_REGISTRATION(825D9438, 825DAEA8)
QEL_EXIT_REGISTRATION(825D9448, 825DAEB0)
QEL_EXIT_REGISTRATION(825D9458, 825DAEB8)
QEL_EXIT_REGISTRATION(825D9468, 825DAEC0)
QEL_EXIT_REGISTRATION(825D9478, 825DAEC8)
QEL_EXIT_REGISTRATION(825D9488, 825DAED0)
QEL_EXIT_REGISTRATION(825D9498, 825DAED8)
QEL_EXIT_REGISTRATION(825D94A8, 825DAEE0)
QEL_EXIT_REGISTRATION(825D94B8, 825DAEE8)

QEL_DERIVED_FLOAT(825D94C8, 826C5B54, 826032A8, 8200699C)
QEL_DERIVED_FLOAT(825D94F0, 826C5BA0, 826032EC, 820069C4)

// The 64 bytes from 0x826BAB1C (the first 32 through memset, the rest by
// word stores) and the word 0x826BAB70, all 0.
PPC_FUNC_IMPL(__imp__sub_825D9518) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    ctx.r3 = 0x826BAB1C;
    ctx.r4 = 0;
    ctx.r5 = 32;
    ctx.lr = 0x825D9534;
    sub_825A71D0(ctx, base);
    for (uint32_t address = 0x826BAB3C; address < 0x826BAB5C; address += 4) PPC_STORE_U32(address, 0);
    PPC_STORE_U32(0x826BAB70, 0);
    game_core::PopSaved(ctx, frame);
    static_init::TailRegister(ctx, base, 0x825DAF08, 0x825D9584);
}

// Font::InitShaderEntries: the font's four pixel shader entries at 0x826C5C04.
PPC_FUNC_IMPL(__imp__sub_825D9590) {
    (void)ctx;
    static_init::BuildShaderEntries(base, 0x826C5C04, 0x8260333C, 4);
}

QEL_EXIT_REGISTRATION(825D9668, 825DAF10)

// 0x826C5CCC, the UiMovies table: 64 zeroed entries in a 512-byte block, count 0.
PPC_FUNC_IMPL(__imp__sub_825D9678) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    ctx.r3 = static_init::kUiMoviesTable;
    ppc_ops::Call(ctx, base, &sub_8211B0E8, 0x825D968C);  // bl UiMovies::AllocTable512
    PPC_STORE_U32(static_init::kUiMoviesTable + 8, 0);
    game_core::PopSaved(ctx, frame);
    static_init::TailRegister(ctx, base, 0x825DAF18, 0x825D96B4);
}

QEL_DERIVED_FLOAT(825D96C0, 826C5CE0, 82616CB0, 8200843C)
QEL_DERIVED_FLOAT(825D96E8, 826C5D14, 82616DA4, 8200846C)

QEL_EXIT_REGISTRATION(825D9710, 825DAF28)
QEL_EXIT_REGISTRATION(825D9720, 825DAF30)
QEL_EXIT_REGISTRATION(825D9730, 825DAF38)
QEL_EXIT_REGISTRATION(825D9740, 825DAF40)
QEL_EXIT_REGISTRATION(825D9750, 825DAF48)
QEL_EXIT_REGISTRATION(825D9760, 825DAF50)
QEL_EXIT_REGISTRATION(825D9770, 825DAF58)
QEL_EXIT_REGISTRATION(825D9780, 825DAF60)
QEL_EXIT_REGISTRATION(825D9790, 825DAF68)
QEL_EXIT_REGISTRATION(825D97A0, 825DAF70)
QEL_EXIT_REGISTRATION(825D97B0, 825DAF78)

QEL_DERIVED_FLOAT(825D97C0, 826C5D30, 82616E5C, 8200850C)
QEL_DERIVED_FLOAT(825D97E8, 826C5D50, 82616F30, 82008518)

PPC_FUNC_IMPL(__imp__sub_825D9810) {
    (void)ctx;
    PPC_STORE_U32(0x82616FF4, 0);
    PPC_STORE_U32(0x82616FF8, 0);
}

PPC_FUNC_IMPL(__imp__sub_825D9828) {
    (void)ctx;
    PPC_STORE_U32(0x826170A4, 0);
    PPC_STORE_U32(0x826170A8, 0);
}

QEL_EXIT_REGISTRATION(825D9840, 825DAF80)
QEL_EXIT_REGISTRATION(825D9850, 825DAF88)

QEL_DERIVED_FLOAT(825D9860, 826C5D54, 826170B8, 8200854C)
QEL_DERIVED_FLOAT(825D9888, 826C5D58, 8261710C, 82008644)
QEL_DERIVED_FLOAT(825D98B0, 826C5D64, 82617120, 820086B8)
QEL_DERIVED_FLOAT(825D98D8, 826C5D68, 82617188, 820086E4)
QEL_DERIVED_FLOAT(825D9900, 826C5D6C, 82617198, 82008718)
QEL_DERIVED_FLOAT(825D9928, 826C5D70, 826171A8, 82008744)
QEL_DERIVED_FLOAT(825D9950, 826C5D74, 826171B8, 82008774)
QEL_DERIVED_FLOAT(825D9978, 826C5D78, 826171C8, 820087A8)

// 0x826C5DDC, 19 records of 36 bytes: their first three words 0.
PPC_FUNC_IMPL(__imp__sub_825D99A0) {
    (void)ctx;
    for (uint32_t i = 0; i < 19; ++i) {
        for (const uint32_t offset : {0u, 4u, 8u}) PPC_STORE_U32(0x826C5DDC + 36 * i + offset, 0);
    }
}

// 0x826C5DC0: the EDRAM tiles of a 1024 by 576 surface, for the post effects.
PPC_FUNC_IMPL(__imp__sub_825D99D0) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    ctx.r3 = 1024;
    ctx.r4 = 576;
    ctx.r5 = 0x1A2201BF;
    ctx.r6 = 1;
    ctx.lr = 0x825D99F4;
    PPC_CALL_UNBUILT(0x825D99F0, 0x8209AD68);
    PPC_STORE_U32(0x826C5DC0, ctx.r3);
    game_core::PopSaved(ctx, frame);
}

QEL_EXIT_REGISTRATION(825D9A10, 825DAF90)
QEL_EXIT_REGISTRATION(825D9A20, 825DAF98)
QEL_EXIT_REGISTRATION(825D9A30, 825DAFA0)
QEL_EXIT_REGISTRATION(825D9A40, 825DAFA8)
QEL_EXIT_REGISTRATION(825D9A50, 825DAFB0)
QEL_EXIT_REGISTRATION(825D9A60, 825DAFB8)
QEL_EXIT_REGISTRATION(825D9A70, 825DAFC0)
QEL_EXIT_REGISTRATION(825D9A80, 825DAFC8)
QEL_EXIT_REGISTRATION(825D9A90, 825DAFD0)
QEL_EXIT_REGISTRATION(825D9AA0, 825DAFD8)
QEL_EXIT_REGISTRATION(825D9AB0, 825DAFE0)
QEL_EXIT_REGISTRATION(825D9AC0, 825DAFE8)
QEL_EXIT_REGISTRATION(825D9AD0, 825DAFF0)
QEL_EXIT_REGISTRATION(825D9AE0, 825DAFF8)
QEL_EXIT_REGISTRATION(825D9AF0, 825DB000)
QEL_EXIT_REGISTRATION(825D9B00, 825DB008)
QEL_EXIT_REGISTRATION(825D9B10, 825DB010)
QEL_EXIT_REGISTRATION(825D9B20, 825DB018)
QEL_EXIT_REGISTRATION(825D9B30, 825DB020)
QEL_EXIT_REGISTRATION(825D9B40, 825DB028)

// 0x826C7820, the online session record.
PPC_FUNC_IMPL(__imp__sub_825D9B50) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    static_init::CallUnbuiltOn(ctx, base, 0x8214E608, static_init::kOnlineSession, 0x825D9B64);
    game_core::PopSaved(ctx, frame);
    static_init::TailRegister(ctx, base, 0x825DB030, 0x825D9B7C);
}

// 0x826C7308, the online layer's vector (contents from the image).
QEL_EXIT_REGISTRATION(825D9B88, 825DB050)

// 0x826C74A0, the online state record: its first nine words 0.
PPC_FUNC_IMPL(__imp__sub_825D9B98) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    static_init::CallUnbuiltOn(ctx, base, 0x8214F660, static_init::kOnlineState, 0x825D9BAC);
    game_core::PopSaved(ctx, frame);
    static_init::TailRegister(ctx, base, 0x825DB040, 0x825D9BC4);
}

// 0x826C7670 (384 bytes) cleared, then the four ordered maps at 0x826C77F0,
// first map first.
PPC_FUNC_IMPL(__imp__sub_825D9BD0) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    ctx.r3 = 0x826C7670;
    ctx.r4 = 0;
    ctx.r5 = 384;
    ctx.lr = 0x825D9BF0;
    sub_825A71D0(ctx, base);
    for (uint32_t map = 0; map < 4; ++map) {
        static_init::CallUnbuiltOn(ctx, base, 0x8214AA18, static_init::kOnlineMaps + 12 * map, 0x825D9BF8 + 8 * map);
    }
    game_core::PopSaved(ctx, frame);
    static_init::TailRegister(ctx, base, 0x825DB0A0, 0x825D9C34);
}

// 0x826C7318, 384 bytes cleared.
PPC_FUNC_IMPL(__imp__sub_825D9C40) {
    ctx.r3 = 0x826C7318;
    ctx.r4 = 0;
    ctx.r5 = 384;
    sub_825A71D0(ctx, base);
}

// 0x826C79B8, the camera animation table: words +0 and +260 of its 256
// records of 264 bytes, and its count at 0x826D81B8, all 0.
PPC_FUNC_IMPL(__imp__sub_825D9C58) {
    for (uint32_t i = 0; i < 256; ++i) {
        PPC_STORE_U32(0x826C79B8 + 264 * i, 0);
        PPC_STORE_U32(0x826C79B8 + 264 * i + 260, 0);
    }
    PPC_STORE_U32(0x826D81B8, 0);
    static_init::TailRegister(ctx, base, 0x825DB0F0, 0x825D9C94);
}

QEL_DERIVED_FLOAT(825D9CA0, 826D81BC, 82618BA8, 820092B8)
QEL_DERIVED_FLOAT(825D9CC8, 826D82D0, 82618DB4, 820092F4)

QEL_EXIT_REGISTRATION(825D9CF0, 825DB158)

QEL_DERIVED_FLOAT(825D9D00, 826D82D8, 8261936C, 820093D4)
QEL_DERIVED_FLOAT(825D9D28, 826D82DC, 8261937C, 820097AC)
QEL_DERIVED_FLOAT(825D9D50, 826D82E0, 8261938C, 820097D8)
QEL_DERIVED_FLOAT(825D9D78, 826D82E4, 8261939C, 820097E8)
QEL_DERIVED_FLOAT(825D9DA0, 826D82EC, 826193AC, 820097F8)
QEL_DERIVED_FLOAT(825D9DC8, 826D82F0, 826193BC, 8200991C)
QEL_DERIVED_FLOAT(825D9DF0, 826D82F8, 826193CC, 82009964)
QEL_DERIVED_FLOAT(825D9E18, 826D83CC, 82619414, 820099DC)
