// The semaphore that serialises the calls into the host's instance manager
// (initial and maximum count 1). It lives from the first block of the
// module's life to the module's unloading.
#pragma once

#include "platform/host/sync_objects.h"

CSemaphore& Block_Registration_Semaphore();
