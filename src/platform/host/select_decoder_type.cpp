/*
 * Offers labelled ids for selection through an installed chooser or, without one, as a numbered
 * list on the terminal. DoModal treats -1 as no choice.
 */
#include "platform/host/select_decoder_type.h"

#include <iostream>
#include <mutex>

#include "platform/terminal.h"

namespace {

std::mutex chooser_mutex;
CSelectDecoderType::Chooser installed_chooser;

CSelectDecoderType::Chooser Installed_Chooser() {
    std::lock_guard<std::mutex> lock(chooser_mutex);
    // Returns a copy, so the chooser runs without the mutex and may itself call Set_Chooser.
    return installed_chooser;
}

}  // namespace

CSelectDecoderType::CSelectDecoderType(CString caption, CWnd* parent)
    : CDialog(0, parent), caption_(std::move(caption)) {}

void CSelectDecoderType::Add(CString label, int id) {
    entries_.emplace_back(label.Str(), id);
}

INT_PTR CSelectDecoderType::DoModal() {
    // With neither a chooser nor a terminal this stays -1, and the dialog answers IDCANCEL without
    // waiting for input.
    selected_ = -1;
    if (Chooser chooser = Installed_Chooser()) {
        selected_ = chooser(entries_);
    } else if (platform::Stdin_Is_Terminal()) {
        selected_ = platform::Choose_From_List(caption_.Str(), entries_, std::cin, std::cerr);
    }
    return selected_ == -1 ? IDCANCEL : IDOK;
}

void CSelectDecoderType::Set_Chooser(Chooser chooser) {
    std::lock_guard<std::mutex> lock(chooser_mutex);
    installed_chooser = std::move(chooser);
}
