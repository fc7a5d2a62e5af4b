// The title loader's end of the title.
#include "kivo/kernel_imports.h"
#include "kivo/logging.h"
#include "kivo/system/xthread.h"

// void XamLoaderTerminateTitle()
// Ends the calling guest thread; the title's main thread ending is the end of
// the title, which the application watches for. Off a guest thread it returns.
extern "C" void __imp__XamLoaderTerminateTitle(PPCContext&, uint8_t*) {
    if (auto* logger = kivo::GetLoggerRaw(kivo::log::core())) logger->info("Title terminated by the guest");
    if (kivo::system::XThread::GetCurrentThread()) kivo::system::XThread::Exit(0);
}
