/*
 * Creates a dialog's window unless it has one, and answers modal runs with cancel.
 */
#include "platform/host/dialog.h"

bool CDialog::Create(UINT template_id, CWnd* parent) {
    if (GetSafeHwnd()) return false;
    template_id_ = template_id;
    parent_ = parent;
    return Create_Window(parent);
}

INT_PTR CDialog::DoModal() {
    return IDCANCEL;
}
