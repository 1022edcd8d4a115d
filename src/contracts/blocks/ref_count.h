// Instance registration of every data block: the block's class name is told
// to the host's instance manager (if the host's application object is one)
// when the block is created and when it is destroyed.
#pragma once

#include "platform/host/cstring.h"

class RefCount {
  public:
    const CString& Class_Name() const { return m_className; }

  protected:
    // Stores the name and registers it.
    explicit RefCount(const char* class_name);
    // Takes the source's name and registers it.
    RefCount(const RefCount& other);
    // Copies the name; registers nothing.
    RefCount& operator=(const RefCount& other);
    // Deregisters the name. Not virtual: a block's table holds its operations
    // alone, and a block is ended through Delete or Release.
    ~RefCount();

  private:
    CString m_className;
};
