// The title's static initialisers and exit-time functions: the runtime
// library's start-up tables that reach them, the guest constants and globals
// they build, and the steps most of them share (an atexit registration, a
// call with the object in r3, a float derived from two image floats).
#pragma once

#include <array>
#include <cstdint>

#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "guest/unresolved_call.h"
#include "kivo/ppc_context.h"
#include "ppc_float_ops.h"

extern "C" void sub_825A7068(PPCContext& __restrict ctx, uint8_t* base);  // atexit

namespace static_init {

// The runtime library's start-up: an optional hook word, three status-returning
// initialisers, then the title's table of initialisers (all in the image).
inline constexpr uint32_t kStartupHookWord = 0x8207239C;
inline constexpr uint32_t kStatusInitialisers = 0x82600284;
inline constexpr uint32_t kStatusInitialiserCount = 3;
inline constexpr uint32_t kInitialiserTable = 0x82600010;
inline constexpr uint32_t kInitialiserWords = 156;
inline constexpr uint32_t kSkippedWord = 0xFFFFFFFFu;  // as 0, never called

// The runtime library's atexit: r3 = the exit-time function, returns 0 or -1
// (records/exit_list.h).
inline constexpr uint32_t kAtexit = 0x825A7068;
// The runtime library's exit processing, run by the title's entry after main.
inline constexpr uint32_t kExitProcessing = 0x825AA388;

// The title's constants one and zero (single floats, copied raw).
inline constexpr uint32_t kOne = 0x82000A30;
inline constexpr uint32_t kZero = 0x82000A34;

// Globals whose exit-time functions change them, and the values they leave.
inline constexpr uint32_t kDirtyDiscThread = 0x82600340;
inline constexpr uint32_t kStreamingThread = 0x82600B50;
inline constexpr uint32_t kRequestQueueHead = 0x826BAB08;
inline constexpr uint32_t kRequestSlots = 0x826A5168;
inline constexpr uint32_t kRequestSlotSize = 92;
inline constexpr uint32_t kRequestSlotCount = 960;
inline constexpr uint32_t kSceneRecords = 0x82601A00;  // 45 records of four vectors
inline constexpr uint32_t kUiMoviesTable = 0x826C5CCC;
inline constexpr uint32_t kOnlineSession = 0x826C7820;
inline constexpr uint32_t kOnlineVector = 0x826C7308;
inline constexpr uint32_t kOnlineState = 0x826C74A0;
inline constexpr uint32_t kOnlineMaps = 0x826C77F0;  // four ordered maps, 12 bytes apart
inline constexpr uint32_t kSnapshotsA = 0x82703B30;
inline constexpr uint32_t kSnapshotsB = 0x82842460;
inline constexpr uint32_t kFrameEvent = 0x8296BD34;
inline constexpr uint32_t kDeferredFreeList = 0x8296BD54;
inline constexpr uint32_t kArchiveName = 0x8265EE7C;    // 9 characters from 0x8206CC74
inline constexpr uint32_t kArchivePrefix = 0x8265EE98;  // 13 characters from 0x8206CC80

// The guest string: +4 inline buffer or heap block, +20 length, +24 capacity.
inline constexpr uint32_t kStringBuffer = 4;
inline constexpr uint32_t kStringLength = 20;
inline constexpr uint32_t kStringCapacity = 24;
inline constexpr uint32_t kStringInlineCapacity = 15;

// The callees the initialisers and exit-time functions reach directly.
inline constexpr uint32_t kOperatorNew = 0x825A6880;
inline constexpr uint32_t kFree = 0x825A9B58;
inline constexpr uint32_t kMemset = 0x825A71D0;

// The title's table of initialisers as its image holds it: one skipped word,
// then the 155 initialisers in ascending address order, the order they run.
// The walk reads the image's words; tests lay the image out from this copy.
inline constexpr std::array<uint32_t, kInitialiserWords> kTitleInitialisers{
    0x00000000,
    0x825D8F88, 0x825D9060, 0x825D9140, 0x825D9150, 0x825D9160, 0x825D91B0, 0x825D9200, 0x825D9238,
    0x825D9270, 0x825D92A8, 0x825D92E0, 0x825D9310, 0x825D9388, 0x825D9398, 0x825D93A8, 0x825D93E8,
    0x825D93F8, 0x825D9408, 0x825D9418, 0x825D9428, 0x825D9438, 0x825D9448, 0x825D9458, 0x825D9468,
    0x825D9478, 0x825D9488, 0x825D9498, 0x825D94A8, 0x825D94B8, 0x825D94C8, 0x825D94F0, 0x825D9518,
    0x825D9590, 0x825D9668, 0x825D9678, 0x825D96C0, 0x825D96E8, 0x825D9710, 0x825D9720, 0x825D9730,
    0x825D9740, 0x825D9750, 0x825D9760, 0x825D9770, 0x825D9780, 0x825D9790, 0x825D97A0, 0x825D97B0,
    0x825D97C0, 0x825D97E8, 0x825D9810, 0x825D9828, 0x825D9840, 0x825D9850, 0x825D9860, 0x825D9888,
    0x825D98B0, 0x825D98D8, 0x825D9900, 0x825D9928, 0x825D9950, 0x825D9978, 0x825D99A0, 0x825D99D0,
    0x825D9A10, 0x825D9A20, 0x825D9A30, 0x825D9A40, 0x825D9A50, 0x825D9A60, 0x825D9A70, 0x825D9A80,
    0x825D9A90, 0x825D9AA0, 0x825D9AB0, 0x825D9AC0, 0x825D9AD0, 0x825D9AE0, 0x825D9AF0, 0x825D9B00,
    0x825D9B10, 0x825D9B20, 0x825D9B30, 0x825D9B40, 0x825D9B50, 0x825D9B88, 0x825D9B98, 0x825D9BD0,
    0x825D9C40, 0x825D9C58, 0x825D9CA0, 0x825D9CC8, 0x825D9CF0, 0x825D9D00, 0x825D9D28, 0x825D9D50,
    0x825D9D78, 0x825D9DA0, 0x825D9DC8, 0x825D9DF0, 0x825D9E18, 0x825D9E40, 0x825D9E50, 0x825D9E60,
    0x825D9EC0, 0x825D9ED0, 0x825D9EE0, 0x825D9EF0, 0x825D9F48, 0x825D9F58, 0x825D9F68, 0x825D9FC8,
    0x825DA050, 0x825DA090, 0x825DA0A0, 0x825DA0B8, 0x825DA0F0, 0x825DA128, 0x825DA140, 0x825DA178,
    0x825DA1B0, 0x825DA1C0, 0x825DA1D0, 0x825DA1E0, 0x825DA1F0, 0x825DA200, 0x825DA210, 0x825DA238,
    0x825DA260, 0x825DA288, 0x825DA2C8, 0x825DA308, 0x825DA348, 0x825DA388, 0x825DA3C8, 0x825DA408,
    0x825DA418, 0x825DA428, 0x825DA438, 0x825DA470, 0x825DA4A8, 0x825DA4E0, 0x825DA540, 0x825DA580,
    0x825DA5C0, 0x825DA5D0, 0x825DA648, 0x825DA750, 0x825DA8F8, 0x825DAA30, 0x825DABC8, 0x825DAC00,
    0x825DAC10, 0x825DAC48, 0x825DAC58,
};

inline uint32_t Low(uint64_t value) { return static_cast<uint32_t>(value); }

// atexit(function) as a tail call: the caller's link register stays, so
// atexit returns straight to the walk. The result is ignored by every caller.
inline void TailRegister(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t /*site*/) {
    ctx.r3 = function;
    sub_825A7068(ctx, base);
}

// atexit(function) from inside a frame.
inline void Register(PPCContext& ctx, uint8_t* base, uint32_t function, uint32_t site) {
    ctx.r3 = function;
    ctx.lr = site + 4;
    sub_825A7068(ctx, base);
}

// A translated callee with the object in r3.
inline void CallOn(PPCContext& ctx, uint8_t* base, PPCFunc* callee, uint32_t object, uint32_t site) {
    ctx.r3 = object;
    ctx.lr = site + 4;
    callee(ctx, base);
}

// A callee not translated yet with the object in r3.
inline void CallUnbuiltOn(PPCContext& ctx, uint8_t* base, uint32_t callee, uint32_t object, uint32_t site) {
    ctx.r3 = object;
    ctx.lr = site + 4;
    guest::CallUnbuilt(ctx, base, site, callee);
}

// out = float(float(in * in) * k): two single-precision products, the square
// rounded first, under the scalar float rules.
inline void DeriveFloat(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t in, uint32_t k) {
    guest::ClearFlushMode(ctx);
    ctx.f0 = ppc_ops::Lfs(base, in);
    ctx.f13 = ppc_ops::Lfs(base, k);
    ctx.f0 = static_cast<double>(static_cast<float>(ctx.f0 * ctx.f0));
    ctx.f0 = static_cast<double>(static_cast<float>(ctx.f0 * ctx.f13));
    guest::store_be<float>(base, out, static_cast<float>(ctx.f0));
}

// Shader source entries {+0 text, +4 its length without the terminator, +8 the
// shader, 0 until its owner compiles the text}, from consecutive text words.
inline void BuildShaderEntries(uint8_t* base, uint32_t entries, uint32_t sources, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = entries + 12 * i;
        const uint32_t text = guest::load_be<uint32_t>(base, sources + 4 * i);
        guest::store_be<uint32_t>(base, entry, text);
        uint32_t length = 0;
        while (guest::load_be<uint8_t>(base, text + length) != 0) ++length;
        guest::store_be<uint32_t>(base, entry + 4, length);
        guest::store_be<uint32_t>(base, entry + 8, 0);
    }
}

}  // namespace static_init

// An initialiser that only registers an exit-time function.
#define QEL_EXIT_REGISTRATION(initialiser, exit_function)                                    \
    PPC_FUNC_IMPL(__imp__sub_##initialiser) {                                                \
        ::static_init::TailRegister(ctx, base, 0x##exit_function, 0x##initialiser + 8);      \
    }

// An exit-time function whose body is a return.
#define QEL_EMPTY_EXIT_FUNCTION(exit_function)      \
    PPC_FUNC_IMPL(__imp__sub_##exit_function) {     \
        (void)ctx;                                  \
        (void)base;                                 \
    }

// An initialiser of one derived float.
#define QEL_DERIVED_FLOAT(initialiser, out, in, k)                              \
    PPC_FUNC_IMPL(__imp__sub_##initialiser) {                                   \
        ::static_init::DeriveFloat(ctx, base, 0x##out, 0x##in, 0x##k);          \
    }
