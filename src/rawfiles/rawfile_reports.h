// Reports of the raw-file readers (catalogue numbers 5900-5999).
#pragma once

#include "platform/kernel/reports.h"

namespace rawfiles {

enum Report_Number : int {
    NOT_A_B_FILE = 5900,
    B_HEADER_SHORT = 5901,
    B_CUT_SHORT = 5902,
    B_NOT_A_POSITION = 5903,
    B_BLOCKS_UNKNOWN = 5904,
    E_UNKNOWN_RECORD = 5910,
    E_CUT_SHORT = 5911,
    S_NOT_PARSED = 5920,
    ALM_ODD_SIZE = 5930,
    WEEK_USED = 5940,
    SIBLING_MISSING = 5941,
    STREAM_NOT_B = 5942,
    INPUT_REFUSED = 5943,
    FILE_UNREADABLE = 5944,
    NO_FILESET = 5945,
    WEEK_DISAGREES = 5946,
    WEEK_UNRESOLVED = 5947,
    B_ZERO_TAIL = 5948,
};

// The located handle the readers report through.
Error_Handler::Located Report_At(int line);

}  // namespace rawfiles
