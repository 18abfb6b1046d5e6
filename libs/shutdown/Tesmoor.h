#pragma once

#include <stdint.h>

#if defined(TESMOOR_LIBRARY)
#define TESMOOR_EXPORT __attribute__((visibility("default")))
#else
#define TESMOOR_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Log the user off, restart, halt, or shut down and switch the power off, through
// systemd-logind on the system bus, never asking the user. `force` non-zero: the request goes
// past programs' inhibitor locks wherever polkit lets the caller do so; 0: a lock that blocks
// shutting down refuses the request. Returns 0 when logind accepted the request, otherwise one
// of the codes below.
TESMOOR_EXPORT int32_t tmLogoff(int32_t force);
TESMOOR_EXPORT int32_t tmReboot(int32_t force);
TESMOOR_EXPORT int32_t tmShutdown(int32_t force);
TESMOOR_EXPORT int32_t tmPoweroff(int32_t force);

// Why a request failed, numbered as the Windows errors its callers know.
enum {
    TM_ERROR_NOT_ENOUGH_MEMORY = 8,
    TM_ERROR_BUSY = 170,                      // a program holds a lock that blocks shutting down
    TM_ERROR_SERVICE_NOT_ACTIVE = 1062,       // no system bus, or no logind on it
    TM_ERROR_SHUTDOWN_IN_PROGRESS = 1115,     // logind is already carrying out such a request
    TM_ERROR_NO_SUCH_LOGON_SESSION = 1312,    // the caller belongs to no login session
    TM_ERROR_PRIVILEGE_NOT_HELD = 1314,       // logind or polkit refused the caller
    TM_ERROR_TIMEOUT = 1460,                  // logind did not answer in time
    TM_ERROR_FUNCTION_FAILED = 1627,          // any other refusal
};

#ifdef __cplusplus
}
#endif
