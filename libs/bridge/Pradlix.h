#pragma once

#include <stdint.h>

// The screen-reader bridge: reaches KTOS's control library "ktosusr.dll" for PC-Talker's
// adapter, passing every value through unchanged.
#ifdef __cplusplus
extern "C" {
#endif

// Frees ktosusr.dll; nonzero on success, 0 when no library was held or the free failed.
int32_t KtosEnd(void);
// What ktosusr.dll's KtosGetStatus answers for the same three values; 0 when not available.
int32_t KtosGetStatus(int32_t a, int32_t b, int32_t c);
// Loads ktosusr.dll and binds its three functions: 1 when all were found, else 0.
int32_t KtosInitialize(void);
// What ktosusr.dll's KtosSetStatus answers; 0 when not available.
int32_t KtosSetStatus(int32_t a, int32_t b, int32_t c);
// What ktosusr.dll's KtosStatus answers (nonzero: KTOS runs); 0 when not available.
int32_t KtosStatus(void);

#ifdef __cplusplus
}
#endif
