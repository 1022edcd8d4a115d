// The module's one plain export: C linkage, the C calling convention (on
// 32-bit Windows __cdecl, exported undecorated as "LoadApp").
#include "shell/raw_factory.h"

#if defined(_WIN32)
#define MODULE_EXPORT __declspec(dllexport)
#else
#define MODULE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" MODULE_EXPORT int LoadApp(OvUnknown* host) {
    return Load_App(host);
}
