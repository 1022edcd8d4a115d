// The application object and the module state of the host's window framework.
//
// One module state serves the host program and every module it loads. Its
// current application object is the host's CWinApp; a host whose application
// object also implements ARefCountMan is told about every data block.
#pragma once

#include <atomic>

#include "platform/host/cstring.h"

class CWinApp {
  public:
    // Becomes the current application object unless there is one already.
    explicit CWinApp(const char* app_name = nullptr);
    // Stops being the current application object.
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    const CString& Name() const { return name_; }

  private:
    CString name_;
};

struct AFX_MODULE_STATE {
    // The application object, or null. A host may set it at any time; it must
    // outlive its time as the current one.
    std::atomic<CWinApp*> m_pCurrentWinApp{nullptr};
};

AFX_MODULE_STATE* AfxGetModuleState();
// The module state's current application object.
CWinApp* AfxGetApp();
