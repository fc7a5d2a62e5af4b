// Translated functions: the two skinning services, which submit skinning jobs
// to the job pools, and the skinning job with its delegate and run.
#include "qel_pch.h"

#include "base/log.h"
#include "records/graphics_loader.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/guest_heap_calls.h"
#include "records/handler_map.h"
#include "records/skinning_service.h"

using namespace game_core;
namespace svc = game_core::skinning_service;
namespace sj = game_core::skinning_job;
namespace dc = game_core::deferred_call;

namespace {

constexpr uint32_t kMemcpy = 0x825A7410u;  // r3 = destination, r4 = source, r5 = byte count

void FreeWhenAsked(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t flags, uint32_t site) {
    if ((flags & 1) == 0) return;
    ctx.r3 = object;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, kFree);
}

// The service's table, then its job queue from slot 1 of the application interface.
void ConstructService(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t site) {
    const uint32_t service = R3(ctx);
    const uint32_t application = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    PPC_STORE_U32(service + svc::kTable, svc::kBaseTable);
    PPC_STORE_U32(service + svc::kTable, table);
    CallSlot(ctx, base, application, svc::kApplicationSlotQueue, site + 4);
    PPC_STORE_U32(service + svc::kQueue, R3(ctx));
    PopFrame(ctx, base);
    ctx.r3 = service;
}

// The submit slot: a 224-byte job constructed (and so submitted) with the
// service's queue and the caller's block, or 0 when the allocation failed.
void Submit(PPCContext& ctx, uint8_t* base, PPCFunc* construct, uint32_t site) {
    const uint32_t service = R3(ctx);
    const uint32_t block = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    uint32_t job = Allocate(ctx, base, sj::kSize, site);
    if (job != 0) {
        ctx.r3 = job;
        ctx.r4 = PPC_LOAD_U32(service + svc::kQueue);
        ctx.r5 = block;
        ctx.lr = site + 24;
        construct(ctx, base);
        job = R3(ctx);
    }
    PopFrame(ctx, base);
    ctx.r3 = job;
}

void StoreDeferredCallWords(uint8_t* base, uint32_t call) {
    PPC_STORE_U32(call + dc::kBeginWord, 0);
    PPC_STORE_U32(call + dc::kState, dc::kStateNew);
    PPC_STORE_U8(call + dc::kCancelled, 0);
    PPC_STORE_U8(call + dc::kAttachFlag, 1);
    PPC_STORE_U8(call + dc::kPending, 0);
}

// SkinningJob::ConstructA / ConstructB: r3 = job, r4 = queue, r5 = block.
void ConstructJob(PPCContext& ctx, uint8_t* base, uint32_t kind, uint32_t site) {
    const uint32_t job = R3(ctx);
    const uint32_t queue = static_cast<uint32_t>(ctx.r4);
    const uint32_t block = static_cast<uint32_t>(ctx.r5);
    const uint32_t call = job + sj::kJob;
    PushFrame(ctx, base, 96);
    PPC_STORE_U8(job + sj::kFlag, 0);
    PPC_STORE_U32(job + sj::kTable, sj::kClassTable);
    PPC_STORE_U32(call + dc::kSecondInterface, dc::kSecondRootTable);
    PPC_STORE_U32(call + dc::kTable, dc::kJobTable);
    PPC_STORE_U32(call + dc::kSecondInterface, dc::kSecondTable);
    StoreDeferredCallWords(base, call);
    PPC_STORE_U32(job + sj::kDelegate + delegate::kTable, delegate::kNarrowClassTable);

    ctx.r3 = job + (kind == 0 ? sj::kBlockA : sj::kBlockB);
    ctx.r4 = block;
    ctx.r5 = kind == 0 ? sj::kBlockSizeA : sj::kBlockSizeB;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, kMemcpy);

    PPC_STORE_U32(job + sj::kKind, kind);
    StoreDeferredCallWords(base, call);
    PPC_STORE_U32(job + sj::kDelegate + delegate::kObject, job);
    PPC_STORE_U32(job + sj::kDelegate + delegate::kFunction, sj::kVirtualCallSlot4);

    if (queue == 0) {
        // qel-fix: the title calls through the table of a null queue; the job
        // stays unsubmitted (its wait returns at once) and the line says so.
        base::Log(base::LogLevel::kError, "skinning: job 0x{:08X} has no job queue to run on; it is not run", job);
    } else {
        ctx.r4 = call;
        ctx.r5 = 1;
        CallSlot(ctx, base, queue, kJobQueueSlotSubmit, site + 40);
    }
    PopFrame(ctx, base);
    ctx.r3 = job;
}

}  // namespace

// SkinningService::ConstructA (0x820AC8F8) and ConstructB (0x820AC848): r3 =
// service, r4 = application interface.
PPC_FUNC_IMPL(__imp__sub_820AC8F8) { ConstructService(ctx, base, svc::kTableA, 0x820AC924); }
PPC_FUNC_IMPL(__imp__sub_820AC848) { ConstructService(ctx, base, svc::kTableB, 0x820AC874); }

// SkinningService::SubmitA (0x820AC8A0) and SubmitB (0x820AC7F0), slot 1:
// r4 = the 48- or 128-byte parameter block.
PPC_FUNC_IMPL(__imp__sub_820AC8A0) { Submit(ctx, base, &sub_820ACAA8, 0x820AC8B8); }
PPC_FUNC_IMPL(__imp__sub_820AC7F0) { Submit(ctx, base, &sub_820ACC08, 0x820AC808); }

// SkinningService::DeletingDestructor (0x820AC950).
PPC_FUNC_IMPL(__imp__sub_820AC950) {
    const uint32_t service = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    PPC_STORE_U32(service + svc::kTable, svc::kBaseTable);
    FreeWhenAsked(ctx, base, service, flags, 0x820AC974);
    PopFrame(ctx, base);
    ctx.r3 = service;
}

// SkinningJob::ConstructA (0x820ACAA8) and ConstructB (0x820ACC08).
PPC_FUNC_IMPL(__imp__sub_820ACAA8) { ConstructJob(ctx, base, 0, 0x820ACB08); }
PPC_FUNC_IMPL(__imp__sub_820ACC08) { ConstructJob(ctx, base, 1, 0x820ACC68); }

// SkinningJob::Run (0x820AC998), slot 4: the routine chosen by the kind word alone.
PPC_FUNC_IMPL(__imp__sub_820AC998) {
    const uint32_t job = R3(ctx);
    if (PPC_LOAD_U32(job + sj::kKind) != 0) {
        ctx.r3 = job + sj::kBlockB;
        sub_8258BD28(ctx, base);
    } else {
        ctx.r3 = job + sj::kBlockA;
        sub_8258BCD8(ctx, base);
    }
}

// SkinningJob::Wait (0x820AC9B8): DeferredCall::Run on the job's deferred call.
PPC_FUNC_IMPL(__imp__sub_820AC9B8) {
    ctx.r3 = R3(ctx) + sj::kJob;
    sub_82094B10(ctx, base);
}

// VirtualCall::Slot4 (0x820AC9C0): slot 4 of r3's table, registers unchanged.
PPC_FUNC_IMPL(__imp__sub_820AC9C0) {
    const uint32_t target = SlotTarget(base, R3(ctx), sj::kSlotRun);
    ctx.ctr = target;
    PPC_CALL_INDIRECT_FUNC(target);
}

// DeferredCall::InvokeDelegate (0x820ACA30): slot 1 of the delegate at +24.
PPC_FUNC_IMPL(__imp__sub_820ACA30) {
    const uint32_t delegate_object = R3(ctx) + dc::kDelegate;
    const uint32_t target = SlotTarget(base, delegate_object, delegate::kSlotInvoke);
    ctx.r3 = delegate_object;
    ctx.ctr = target;
    PPC_CALL_INDIRECT_FUNC(target);
}

// HandlerDelegate::Clone (0x820ACA48), slot 2 of the 12-byte class.
PPC_FUNC_IMPL(__imp__sub_820ACA48) {
    const uint32_t source = R3(ctx);
    PushFrame(ctx, base, 96);
    const uint32_t copy = Allocate(ctx, base, delegate::kNarrowClassSize, 0x820ACA60);
    if (copy != 0) {
        PPC_STORE_U32(copy + delegate::kTable, delegate::kNarrowClassTable);
        PPC_STORE_U32(copy + delegate::kObject, PPC_LOAD_U32(source + delegate::kObject));
        PPC_STORE_U32(copy + delegate::kFunction, PPC_LOAD_U32(source + delegate::kFunction));
    }
    PopFrame(ctx, base);
    ctx.r3 = copy;
}

// SkinningJob::DeletingDestructor (0x820ACB90).
PPC_FUNC_IMPL(__imp__sub_820ACB90) {
    const uint32_t job = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    const uint32_t call = job + sj::kJob;
    PushFrame(ctx, base, 96);
    PPC_STORE_U32(job + sj::kDelegate + delegate::kTable, kDelegateBaseTable);
    PPC_STORE_U32(call + dc::kSecondInterface, dc::kSecondBaseTable);
    PPC_STORE_U32(call + dc::kSecondInterface, dc::kSecondRootTable);
    PPC_STORE_U32(call + dc::kTable, dc::kJobBaseTable);
    PPC_STORE_U32(job + sj::kTable, sj::kBaseTable);
    FreeWhenAsked(ctx, base, job, flags, 0x820ACBE0);
    PopFrame(ctx, base);
    ctx.r3 = job;
}

// SkinningJobBase::DeletingDestructor (0x820AC9E8).
PPC_FUNC_IMPL(__imp__sub_820AC9E8) {
    const uint32_t job = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    PPC_STORE_U32(job + sj::kTable, sj::kBaseTable);
    FreeWhenAsked(ctx, base, job, flags, 0x820ACA0C);
    PopFrame(ctx, base);
    ctx.r3 = job;
}

// SkinningJob::SetFlag (0x820AC9D8) and SkinningJob::Nothing (0x820AC9D0).
PPC_FUNC_IMPL(__imp__sub_820AC9D8) { PPC_STORE_U8(R3(ctx) + sj::kFlag, 1); }
PPC_FUNC_IMPL(__imp__sub_820AC9D0) {}
