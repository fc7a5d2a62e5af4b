// Translated functions: the graphics loader, which loads the engine's
// resource package on job pool A, its text output, and the operations of the
// deferred call it embeds as its load job.
#include "qel_pch.h"

#include <atomic>
#include <string>

#include "base/log.h"
#include "records/graphics_loader.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/guest_heap_calls.h"
#include "records/handler_map.h"

using namespace game_core;
namespace gl = game_core::graphics_loader;
namespace dc = game_core::deferred_call;

namespace {

// A zero-terminated guest text, at most 260 characters, for error lines.
std::string GuestText(uint8_t* base, uint32_t address) {
    std::string text;
    for (uint32_t i = 0; i < 260; ++i) {
        const char c = static_cast<char>(PPC_LOAD_U8(address + i));
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

// The deferred call's base tables, as its destructors leave them.
void StoreDeferredCallBaseTables(uint8_t* base, uint32_t call) {
    PPC_STORE_U32(call + dc::kSecondInterface, dc::kSecondBaseTable);
    PPC_STORE_U32(call + dc::kSecondInterface, dc::kSecondRootTable);
    PPC_STORE_U32(call + dc::kTable, dc::kJobBaseTable);
}

void DeferredCallDeletingDestructor(PPCContext& ctx, uint8_t* base, bool with_delegate, uint32_t site) {
    const uint32_t call = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    if (with_delegate) PPC_STORE_U32(call + dc::kDelegate + delegate::kTable, kDelegateBaseTable);
    StoreDeferredCallBaseTables(base, call);
    if (flags & 1) Free(ctx, base, call, site);
    PopFrame(ctx, base);
    ctx.r3 = call;
}

}  // namespace

// GraphicsLoader::Create (0x82091160): r3 = address of {application
// interface, job pool A}; 52 bytes constructed when the allocation succeeds;
// returns the loader or 0.
PPC_FUNC_IMPL(__imp__sub_82091160) {
    const uint32_t record = R3(ctx);
    PushFrame(ctx, base, 96);
    uint32_t object = Allocate(ctx, base, gl::kSize, 0x82091178);
    if (object != 0) {
        ctx.r3 = object;
        ctx.r4 = record;
        ctx.lr = 0x82091194;
        sub_82090EA8(ctx, base);
        object = R3(ctx);
    }
    PopFrame(ctx, base);
    ctx.r3 = object;
}

// GraphicsLoader::GraphicsLoader (0x82090EA8): r3 = loader, r4 = {application
// interface, job pool A}. Tables, the load job bound to GraphicsLoader::Load,
// the loader published, the job submitted to pool A.
PPC_FUNC_IMPL(__imp__sub_82090EA8) {
    const uint32_t object = R3(ctx);
    const uint32_t record = static_cast<uint32_t>(ctx.r4);
    const uint32_t job = object + gl::kJob;
    PushFrame(ctx, base, 96);
    PPC_STORE_U32(object + gl::kTable, gl::kBaseTable);
    PPC_STORE_U32(job + dc::kTable, dc::kJobBaseTable);
    PPC_STORE_U32(job + dc::kSecondInterface, dc::kSecondRootTable);
    PPC_STORE_U32(job + dc::kSecondInterface, dc::kSecondBaseTable);
    PPC_STORE_U32(job + dc::kTable, dc::kJobTable);
    PPC_STORE_U32(job + dc::kSecondInterface, dc::kSecondTable);
    PPC_STORE_U32(job + dc::kBeginWord, 0);
    PPC_STORE_U32(job + dc::kState, dc::kStateNew);
    PPC_STORE_U8(job + dc::kCancelled, 0);
    PPC_STORE_U8(job + dc::kAttachFlag, 1);
    PPC_STORE_U8(job + dc::kPending, 0);
    PPC_STORE_U32(job + dc::kDelegate + delegate::kTable, delegate::kNarrowClassTable);
    PPC_STORE_U32(job + dc::kDelegate + delegate::kObject, object);
    PPC_STORE_U32(job + dc::kDelegate + delegate::kFunction, gl::kLoad);
    PPC_STORE_U32(object + gl::kTable, gl::kClassTable);
    PPC_STORE_U32(object + gl::kApplication, PPC_LOAD_U32(record));
    PPC_STORE_U32(object + gl::kFileBytes, 0);
    PPC_STORE_U32(gl::kCurrent, object);

    const uint32_t pool = PPC_LOAD_U32(record + 4);
    if (pool == 0) {
        // qel-fix: the title calls through the table of a null pool; without
        // a pool nothing is loaded, and the line says why.
        base::Log(base::LogLevel::kError, "graphics loader: no job pool to load on; the graphics package is not loaded");
    } else {
        ctx.r4 = job;
        ctx.r5 = 1;
        CallSlot(ctx, base, pool, kJobQueueSlotSubmit, 0x82090F54);
    }
    PopFrame(ctx, base);
    ctx.r3 = object;
}

// GraphicsLoader::Load (0x82090CC0), on a worker of job pool A: reads the
// whole file into an array allocation and hands it to the engine as its
// resource package, then sets the engine value 681. A file that cannot be
// opened loads nothing.
PPC_FUNC_IMPL(__imp__sub_82090CC0) {
    const uint32_t object = R3(ctx);
    const uint32_t frame = PushFrame(ctx, base, 176);
    const uint32_t stream = frame + 80;  // 64 bytes of room for the stream record
    const uint32_t flags_word = frame + 144;
    const uint32_t count_word = frame + 148;

    ctx.r3 = stream;
    ctx.lr = 0x82090CE0;
    sub_820A6A00(ctx, base);
    PPC_STORE_U32(flags_word, 0);
    ctx.r3 = stream;
    ctx.r4 = gl::kFileName;
    ctx.r5 = flags_word;
    ctx.lr = 0x82090CF8;
    sub_820A6AB8(ctx, base);
    if ((ctx.r3 & 0xFF) != 0) {
        ctx.r3 = stream;
        ctx.lr = 0x82090D08;
        sub_822B80D8(ctx, base);
        const uint32_t size = R3(ctx);
        PPC_STORE_U32(object + gl::kFileSize, size);
        const uint32_t bytes = Allocate(ctx, base, size, 0x82090D10);
        PPC_STORE_U32(object + gl::kFileBytes, bytes);
        if (bytes == 0) {
            // qel-fix: the title reads into address 0 when the allocation
            // fails; the file is closed unread and the engine gets nothing.
            base::Log(base::LogLevel::kError, "graphics loader: no memory for the {} bytes of {}; nothing is loaded",
                      size, GuestText(base, gl::kFileName));
            ctx.r3 = stream;
            ctx.lr = 0x82090D34;
            sub_8258C718(ctx, base);
        } else {
            PPC_STORE_U32(count_word, size);
            ctx.r3 = stream;
            ctx.r4 = bytes;
            ctx.r5 = count_word;
            ctx.lr = 0x82090D28;
            sub_8258C820(ctx, base);
            ctx.r3 = stream;
            ctx.lr = 0x82090D34;
            sub_8258C718(ctx, base);
            ctx.r3 = bytes;
            ctx.lr = 0x82090D40;
            sub_8258BD58(ctx, base);
            ctx.r3 = gl::kEngineValue;
            ctx.lr = 0x82090D4C;
            sub_8258BE48(ctx, base);
        }
    } else {
        // qel-fix: the title is silent about a missing file, after which
        // nothing it draws from the package appears; the first failure says so.
        static std::atomic<bool> logged{false};
        if (!logged.exchange(true)) {
            base::Log(base::LogLevel::kWarning, "graphics loader: {} could not be opened; nothing is loaded",
                      GuestText(base, gl::kFileName));
        }
    }
    ctx.r3 = stream;
    ctx.lr = 0x82090D5C;
    sub_820A6A40(ctx, base);
    PopFrame(ctx, base);
}

// GraphicsLoader::Printf (0x82090F88): r4 = format, r5 to r10 = arguments.
// Once the load job has ended, formats the text and hands it to the engine's
// debug text with the two objects the application's services name.
PPC_FUNC_IMPL(__imp__sub_82090F88) {
    const uint32_t object = R3(ctx);
    const uint32_t format = static_cast<uint32_t>(ctx.r4);
    if (PPC_LOAD_U32(object + gl::kJobState) != dc::kStateEnded) return;
    const uint64_t arguments[6] = {ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
    const uint32_t frame = PushFrame(ctx, base, 96 + gl::kTextBufferSize + 48);
    const uint32_t buffer = frame + 80;
    const uint32_t argument_area = buffer + gl::kTextBufferSize;  // the variadic words, 8 bytes each
    for (uint32_t i = 0; i < 6; ++i) PPC_STORE_U64(argument_area + 8 * i, arguments[i]);

    const uint32_t application = PPC_LOAD_U32(object + gl::kApplication);
    CallSlot(ctx, base, application, gl::kApplicationSlotServices, 0x82090FC8);
    CallSlot(ctx, base, R3(ctx), gl::kServicesSlotFirst, 0x82090FDC);
    const uint32_t first = R3(ctx);
    CallSlot(ctx, base, application, gl::kApplicationSlotServices, 0x82090FF0);
    CallSlot(ctx, base, R3(ctx), gl::kServicesSlotSecond, 0x82091004);
    const uint32_t second = R3(ctx);

    ctx.r3 = buffer;
    ctx.r4 = format;
    ctx.r5 = argument_area;
    ctx.lr = 0x82091018;
    sub_825A71B0(ctx, base);
    ctx.r3 = first;
    ctx.r4 = second;
    ctx.r5 = buffer;
    ctx.lr = 0x82091030;
    sub_8258C3A8(ctx, base);
    PopFrame(ctx, base);
}

// GraphicsLoader::SetEnginePair (0x82091050): r4, r5 = addresses of the two words.
PPC_FUNC_IMPL(__imp__sub_82091050) {
    ctx.r3 = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4));
    ctx.r4 = PPC_LOAD_U32(static_cast<uint32_t>(ctx.r5));
    sub_8258BE08(ctx, base);
}

// GraphicsLoader::~GraphicsLoader (0x82091070): the engine's package
// released, the loader withdrawn, the file's bytes freed, the base tables back.
PPC_FUNC_IMPL(__imp__sub_82091070) {
    const uint32_t object = R3(ctx);
    const uint32_t job = object + gl::kJob;
    PushFrame(ctx, base, 96);
    // qel-fix: the title does not wait for its load job, which could still
    // be writing the loader's words and the file's bytes after they are
    // freed; the destructor waits for a submitted job first.
    ctx.r3 = job;
    ctx.lr = 0x82091088;
    sub_82094B10(ctx, base);

    PPC_STORE_U32(object + gl::kTable, gl::kClassTable);
    ctx.lr = 0x82091094;
    sub_8258C060(ctx, base);
    PPC_STORE_U32(gl::kCurrent, 0);
    const uint32_t bytes = PPC_LOAD_U32(object + gl::kFileBytes);
    if (bytes != 0) {
        Free(ctx, base, bytes, 0x820910B0);
        PPC_STORE_U32(object + gl::kFileBytes, 0);
    }
    PPC_STORE_U32(job + dc::kDelegate + delegate::kTable, kDelegateBaseTable);
    StoreDeferredCallBaseTables(base, job);
    PPC_STORE_U32(object + gl::kTable, gl::kBaseTable);
    PopFrame(ctx, base);
}

// GraphicsLoader::DeletingDestructor (0x82091110), slot 0.
PPC_FUNC_IMPL(__imp__sub_82091110) {
    const uint32_t object = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    ctx.r3 = object;
    ctx.lr = 0x82091128;
    sub_82091070(ctx, base);
    if (flags & 1) Free(ctx, base, object, 0x82091134);
    PopFrame(ctx, base);
    ctx.r3 = object;
}

// The deferred call's job operations, r3 = the deferred call.
// DeferredCall::Attach (0x82090DD0): r4 = the pool's completion interface, r5 = flag.
PPC_FUNC_IMPL(__imp__sub_82090DD0) {
    const uint32_t call = R3(ctx);
    PPC_STORE_U32(call + dc::kCompletion, static_cast<uint32_t>(ctx.r4));
    PPC_STORE_U8(call + dc::kAttachFlag, static_cast<uint8_t>(ctx.r5));
    PPC_STORE_U32(call + dc::kState, dc::kStateAttached);
    PPC_STORE_U8(call + dc::kPending, 1);
}

// DeferredCall::Begin (0x82090DE8): r4 = the worker's word.
PPC_FUNC_IMPL(__imp__sub_82090DE8) {
    const uint32_t call = R3(ctx);
    PPC_STORE_U32(call + dc::kBeginWord, static_cast<uint32_t>(ctx.r4));
    PPC_STORE_U32(call + dc::kState, dc::kStateBegun);
}

// DeferredCall::End (0x82090DF8).
PPC_FUNC_IMPL(__imp__sub_82090DF8) { PPC_STORE_U32(R3(ctx) + dc::kState, dc::kStateEnded); }

// DeferredCall::Cancel (0x82090E08).
PPC_FUNC_IMPL(__imp__sub_82090E08) { PPC_STORE_U8(R3(ctx) + dc::kCancelled, 1); }

// DeferredCall::Execute (0x82090E18): tail call of slot 7 of its own table
// with r4 = its second interface (0 for a null object).
PPC_FUNC_IMPL(__imp__sub_82090E18) {
    const uint32_t call = R3(ctx);
    ctx.r4 = call == 0 ? 0 : call + dc::kSecondInterface;
    const uint32_t target = SlotTarget(base, call, dc::kSlotExecuteTarget);
    ctx.ctr = target;
    PPC_CALL_INDIRECT_FUNC(target);
}

// DeferredCall::IsCancelled (0x82090CB8).
PPC_FUNC_IMPL(__imp__sub_82090CB8) { ctx.r3 = PPC_LOAD_U8(R3(ctx) + dc::kCancelled); }

// DeferredCall::DeletingDestructor (0x82090D68) and DelegateCall's (0x82090E40).
PPC_FUNC_IMPL(__imp__sub_82090D68) { DeferredCallDeletingDestructor(ctx, base, false, 0x82090DA4); }
PPC_FUNC_IMPL(__imp__sub_82090E40) { DeferredCallDeletingDestructor(ctx, base, true, 0x82090E84); }
