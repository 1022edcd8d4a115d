// The host's receiver of decoded records: data blocks are posted to its window.
#pragma once

#include "contracts/host/ov_unknown.h"

class CWnd;

class OvDataTarget {
  public:
    // Slot 0, as in OvUnknown.
    virtual OvUnknown* GetInterface(int id) = 0;
    // Slot 1: the window that receives WM_DATA_BLOCK messages (null if none).
    virtual CWnd* GetWindow() = 0;

  protected:
    ~OvDataTarget() = default;
};
