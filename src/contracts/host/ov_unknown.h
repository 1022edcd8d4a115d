// The root of the host's interfaces.
#pragma once

class OvUnknown {
  public:
    // Slot 0: the interface with the given id, or null.
    virtual OvUnknown* GetInterface(int id) = 0;
    // Slot 1: gives the interface back.
    virtual int Release() = 0;

  protected:
    // Not virtual, so that the table holds the operations alone, in slot
    // order: an interface is never deleted through this pointer, Release
    // ends it.
    ~OvUnknown() = default;
};
