// The kernel and system functions the title imports, in the translated-function
// form: arguments in r3 onward, result in r3. Only those built so far.
#pragma once

#include "kivo/ppc_context.h"

extern "C" {
// DbgPrint(format, ...): writes the format text to the runtime's log.
void __imp__DbgPrint(PPCContext& ctx, uint8_t* base);
// XamLoaderTerminateTitle(): ends the title; never returns to the guest.
void __imp__XamLoaderTerminateTitle(PPCContext& ctx, uint8_t* base);
// KeReleaseSemaphore(semaphore, increment, adjustment, wait): raises the
// semaphore record's count by the adjustment; answers the count before.
void __imp__KeReleaseSemaphore(PPCContext& ctx, uint8_t* base);
// MmFreePhysicalMemory(type, address): gives a block of physical memory back
// to the heap it came from.
void __imp__MmFreePhysicalMemory(PPCContext& ctx, uint8_t* base);
// XamContentGetCreator(user, content, is_creator, creator, overlapped): every
// content in the host save folder was made here by the one local user.
void __imp__XamContentGetCreator(PPCContext& ctx, uint8_t* base);
}
