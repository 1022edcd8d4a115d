/*
 * Keeps a slot for the current application object, which a CWinApp claims only when it is empty
 * and clears only while it still holds that object.
 */
#include "platform/host/win_app.h"

AFX_MODULE_STATE* AfxGetModuleState() {
    static AFX_MODULE_STATE state;
    return &state;
}

CWinApp* AfxGetApp() {
    return AfxGetModuleState()->m_pCurrentWinApp.load();
}

CWinApp::CWinApp(const char* app_name) : name_(app_name) {
    CWinApp* none = nullptr;
    AfxGetModuleState()->m_pCurrentWinApp.compare_exchange_strong(none, this);
}

CWinApp::~CWinApp() {
    CWinApp* self = this;
    AfxGetModuleState()->m_pCurrentWinApp.compare_exchange_strong(self, nullptr);
}
