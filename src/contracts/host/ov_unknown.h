// The root of the host's interfaces.
#pragma once

class OvUnknown {
  public:
    // Slot 0: the interface with the given id, or null.
    virtual OvUnknown* GetInterface(int id) = 0;
    // Slot 1: gives the interface back.
    virtual int Release() = 0;

  protected:
    // Declared last so that the operations keep their slots. An interface is
    // never deleted through this pointer: Release ends it.
    virtual ~OvUnknown();
};
