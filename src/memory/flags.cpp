// Flags of the native heap and the standard library's heap over it.
// They register in this order, after the files before this one in
// src/flag_sources.cmake.
#include "base/flags.h"

// Turning this off does not strand blocks already handed out. ServeNatively asks OwnedByNativeHeap
// before NativeHeapActive, so HeapFree, HeapReAlloc and HeapSize on the process heap still go
// native for a block the native heap owns, since only its own books know that block. HeapAlloc has
// no address to ask about and follows the switch alone. The second flag works only together with
// this one, except for GetProcessHeap.
QEL_BOOL_FLAG(native_heap, true,
    "Route the game's allocations to the native allocation layer: the process heap's "
    "HeapAlloc, HeapFree, HeapReAlloc and HeapSize (sub_82299D60, sub_8229A648, sub_8229A930, "
    "sub_82298FF8), VirtualAlloc and VirtualFree (sub_82295398, sub_82295330), "
    "XPhysicalAlloc, XPhysicalAllocEx and XPhysicalFree (sub_822964C8, sub_82296550, "
    "sub_822965C8).")

QEL_BOOL_FLAG(native_c_runtime_heap, true,
    "Run the title's standard-library heap over the native allocation layer, with "
    "--native_heap (GetProcessHeap sub_8229B670, malloc sub_825A9A90, free sub_825A9B58, "
    "_calloc_impl and calloc sub_825AC248 and sub_825AC320, realloc sub_825AEBC8, _msize "
    "sub_825AED30, LocalAlloc and LocalFree sub_82297F48 and sub_82297F90, XMemAlloc and "
    "XMemFree sub_822976F8 and sub_82297790, operator new and new[] sub_825A6880 and "
    "sub_825A6940, operator delete and delete[] sub_825A70E8 and sub_825A71C0; their error "
    "paths stay the game's) natively instead of through the translated code (same results; "
    "checked by --run_harnesses=memory). Those reached only from native callers have no "
    "adapters, and the flag switches their callers: sub_825AC248, sub_82297F48, sub_82297F90")
