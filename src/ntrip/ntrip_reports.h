// Reports of the network outputs (catalogue numbers 6001-6019).
#pragma once

#include "platform/kernel/reports.h"

namespace ntrip {

enum Report_Number : int {
    CLIENT_CONNECTED = 6001,
    CLIENT_DROPPED = 6002,
    CLIENT_REFUSED = 6003,
    CLIENT_GONE = 6004,
    LISTENING = 6005,
    SOURCE_CONNECTED = 6006,
    SOURCE_LINK_LOST = 6007,
    SOURCE_EPOCHS_MISSED = 6008,
    SOURCE_REFUSED = 6009,
};

Error_Handler::Located Report_At(int line);

}  // namespace ntrip
