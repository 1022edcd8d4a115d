/*
 * Answers the inheritance query by comparing names up the class chain, and supplies the defaults
 * for objects without a line speed.
 */
#include "platform/kernel/object.h"

Object::Object(const char* name) {
    // Names beyond 63 characters are cut, and IsInheritedFrom then compares with the shortened
    // name.
    std::strncpy(name_, name ? name : "", sizeof name_ - 1);
    name_[sizeof name_ - 1] = '\0';
}

Object::~Object() = default;

bool Object::IsInheritedFrom(const char* name) const {
    return Same_Name(name, "Object") || Same_Name(name, name_);
}

void Object::Set_Error_Handler(Error_Handler* handler) {
    handler_ = handler;
}

bool Client_Server::IsInheritedFrom(const char* name) const {
    return Same_Name(name, "Client_Server") || Object::IsInheritedFrom(name);
}

bool Client_Server::Set_Speed(unsigned long) {
    return false;
}
unsigned long Client_Server::Get_Speed() {
    return 0;
}
