// Everything of the host's window framework in one include: windows and their
// loop, timers, dialogs, strings, semaphores, the application object and the
// host's interfaces.
#pragma once

#include "contracts/host/a_ref_count_man.h"
#include "contracts/host/ov_data_target.h"
#include "contracts/host/ov_inter_man.h"
#include "contracts/host/ov_unknown.h"
#include "contracts/host/window_types.h"
#include "platform/host/cstring.h"
#include "platform/host/dialog.h"
#include "platform/host/message_loop.h"
#include "platform/host/select_decoder_type.h"
#include "platform/host/sync_objects.h"
#include "platform/host/win_app.h"
#include "platform/host/window.h"
