// The message codes every output adaptor answers alike: 70 asks the server
// for its record, 80 hands the typed server to the adaptor's conversion, 130
// is refused, and everything else goes to the kernel client the adaptor
// derives from.
#pragma once

#include <typeinfo>

#include "platform/kernel/object_server.h"

// The server as its typed interface (null when it is none). Every record
// comes this way, and a decoder hands them all through the same server, a
// base of the decoder itself: the cast of the last server met on this thread
// is kept, since the same object (the same address and dynamic type) always
// casts the same way, and a search through the decoder's bases per record is
// saved.
template <class Typed_Server>
Typed_Server* Typed(Object_Server& server) {
    struct Last_Cast {
        const Object_Server* from = nullptr;
        const std::type_info* type = nullptr;
        Typed_Server* to = nullptr;
    };
    thread_local Last_Cast last;
    const std::type_info* type = &typeid(server);
    if (&server != last.from || type != last.type)
        last = {&server, type, dynamic_cast<Typed_Server*>(&server)};
    return last.to;
}

template <class Typed_Server, class Base_Client, class Convert>
bool Adaptor_Send(Base_Client& self, Object_Server& server, CL_Mesg code, Convert convert) {
    switch (code) {
        case CL_BYTES_NEEDED:
            server.Request(1);
            return true;
        case CL_DATA_READY:
            if (auto* typed = Typed<Typed_Server>(server)) return convert(*typed);
            break;
        case CL_REFUSE:
            return false;
        default:
            break;
    }
    return self.Base_Client::Send(server, code);
}
