/*
 * Tags a report with the network outputs' name and the caller's line.
 */
#include "ntrip/ntrip_reports.h"

namespace ntrip {

Error_Handler::Located Report_At(int line) {
    return Error_Handler::Default().Set("NTRIP", line);
}

}  // namespace ntrip
