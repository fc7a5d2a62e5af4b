// The visibility of the natives the library's own overrides reach: inside
// the program library protected, so that an override reaches its native by
// a direct jump rather than through the library's procedure table; outside
// it (the suites that name a native) as any other symbol.
#pragma once

#if defined(QEL_IN_GRAPHICS_LIBRARY)
#define QEL_DEVICE_STATE_OWN_CALL [[gnu::visibility("protected")]]
#else
#define QEL_DEVICE_STATE_OWN_CALL
#endif
