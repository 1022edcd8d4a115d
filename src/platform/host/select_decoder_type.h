// The host framework's modal list for choosing a receiver type.
//
// DoModal decides, in this order:
//  1. with a chooser installed (Set_Chooser), the chooser picks an id from
//     the entries; hosts without a person at hand and tests install one;
//  2. else, when standard input is a terminal, the caption and a numbered
//     list go to standard error and the choice is read from standard input;
//  3. else nothing is chosen.
// GetSelected answers the chosen id, -1 when there was no choice. The id a
// chooser returns is taken as it is, even when no entry has it.
#pragma once

#include <functional>

#include "platform/host/cstring.h"
#include "platform/host/dialog.h"
#include "platform/host/list_choice.h"

class CSelectDecoderType : public CDialog {
  public:
    using Chooser = std::function<int(const platform::Choice_List& entries)>;

    CSelectDecoderType(CString caption, CWnd* parent);

    void Add(CString label, int id);
    // IDOK when an id was chosen, IDCANCEL otherwise.
    INT_PTR DoModal() override;
    int GetSelected() const { return selected_; }

    const CString& Caption() const { return caption_; }
    const platform::Choice_List& Entries() const { return entries_; }

    // Installs the chooser for every later DoModal (an empty one removes it);
    // callable from any thread.
    static void Set_Chooser(Chooser chooser);

  private:
    CString caption_;
    platform::Choice_List entries_;
    int selected_ = -1;
};
