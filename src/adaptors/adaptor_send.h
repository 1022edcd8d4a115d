// The message codes every output adaptor answers alike: 70 asks the server
// for its record, 80 hands the typed server to the adaptor's conversion, 130
// is refused, and everything else goes to the kernel client the adaptor
// derives from.
#pragma once

#include "platform/kernel/object_server.h"

template <class Typed_Server, class Base_Client, class Convert>
bool Adaptor_Send(Base_Client& self, Object_Server& server, CL_Mesg code, Convert convert) {
    switch (code) {
        case CL_BYTES_NEEDED:
            server.Request(1);
            return true;
        case CL_DATA_READY:
            if (auto* typed = dynamic_cast<Typed_Server*>(&server)) return convert(*typed);
            break;
        case CL_REFUSE:
            return false;
        default:
            break;
    }
    return self.Base_Client::Send(server, code);
}
