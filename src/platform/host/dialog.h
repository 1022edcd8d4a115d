// Dialogs of the host's window framework.
//
// A dialog made with Create is a hidden window built from a template id:
// nothing is ever shown, but it receives messages and timers like any window
// (WindowProc, OnTimer). DoModal runs a dialog as a modal choice; a plain
// CDialog has nothing to offer and answers IDCANCEL.
#pragma once

#include "platform/host/window.h"

class CDialog : public CWnd {
  public:
    CDialog() = default;
    explicit CDialog(UINT template_id, CWnd* parent = nullptr)
        : template_id_(template_id), parent_(parent) {}

    // Creates the hidden window for the template; false when this dialog
    // has a window already.
    virtual bool Create(UINT template_id, CWnd* parent = nullptr);
    virtual INT_PTR DoModal();

    UINT Template_Id() const { return template_id_; }
    CWnd* Parent() const { return parent_; }

  private:
    UINT template_id_ = 0;
    CWnd* parent_ = nullptr;
};
