#include "platform/kernel/object_server.h"

bool Object_Client::Send(Object_Server& server, CL_Mesg code) {
    if (code == probe_) return true;
    switch (code) {
        case CL_BYTES_NEEDED:
            return server.Request(1);
        case CL_REFUSE:
            return false;
        default:
            // Probes of other types, and records this client does not read.
            return code < CL_PROBE_OBS || code > CL_PROBE_WAAS ? true : false;
    }
}

bool Object_Client::IsInheritedFrom(const char* name) const {
    return Same_Name(name, "Object_Client") || Client_Server::IsInheritedFrom(name);
}

bool Object_Server::Connect(Object_Client* client) {
    if (!client) return false;
    client_.store(client, std::memory_order_release);
    return true;
}

bool Object_Server::Disconnect() {
    client_.store(nullptr, std::memory_order_release);
    return true;
}

void Object_Server::Reset_Data() {
    count_.store(0);
}

bool Object_Server::IsInheritedFrom(const char* name) const {
    return Same_Name(name, "Object_Server") || Client_Server::IsInheritedFrom(name);
}

bool Object_Server::Request(long) {
    Object_Client* client = GetClient();
    if (!client || !Has_Pending()) return false;
    client->Send(*this, CL_DATA_READY);
    return true;
}

bool Object_Server::Offer() {
    ++count_;
    Object_Client* client = GetClient();
    if (client) client->Send(*this, CL_BYTES_NEEDED);
    bool taken = !Has_Pending();
    // A record the client did not take (or that had no client) goes back to the pool.
    if (!taken) Drop_Pending();
    return taken;
}
