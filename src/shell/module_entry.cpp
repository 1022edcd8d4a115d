// The module's one plain export.
#include "shell/raw_factory.h"

extern "C" __attribute__((visibility("default"))) int LoadApp(OvUnknown* host) {
    return Load_App(host);
}
