// The visibility of natives that other natives and overrides of the program
// library call: inside the library protected, so that a call from the
// library's own code is a direct call or jump rather than one through the
// library's procedure table; outside it (the suites and benchmarks that name
// a native) as any other symbol.
#pragma once

#if defined(QEL_IN_PROGRAM_LIBRARY)
#define QEL_OWN_CALL [[gnu::visibility("protected")]]
#else
#define QEL_OWN_CALL
#endif
