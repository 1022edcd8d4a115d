// Reaches the protected type check of the decoder from the tests.
#pragma once

#include "decode/ashtech/ashtech.h"

namespace control_test {

struct Ashtech_Access : Ashtech {
    static int Type_Check(Ashtech& decoder, Byte_Server& source) {
        int (Ashtech::*check)(Byte_Server&) = &Ashtech_Access::Check_Type;
        return (decoder.*check)(source);
    }
};

}  // namespace control_test
