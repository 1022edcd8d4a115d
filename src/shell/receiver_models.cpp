/*
 * Translates model numbers into decoders, host codes and frequency capability, and lets the user
 * pick a model. The numbers come in two kinds, list ids and host receiver codes, and both switches
 * accept either kind.
 */
#include "shell/receiver_models.h"

#include "contracts/host/ov_raw_decoder.h"
#include "decode/ashtech/models.h"
#include "decode/ashtech/nordivane.h"
#include "platform/host/select_decoder_type.h"

namespace receiver_models {

// Searches by id only: 30 gives 146, but 146 itself gives -1.
int Host_Receiver_Code(int id) {
    for (const Choice& c : CHOICES)
        if (c.id == id) return c.host_receiver_code;
    return id == 35 ? 148 : -1;
}

// Ids 30 and 31 and codes 146 and 148 all build the same decoder class.
Decoder* Construct_Decoder(int model_type) {
    constexpr bool PASSIVE = false;
    switch (model_type) {
        case 20:
        case 140:
            return Ashtech_CA12::Construct(PASSIVE);
        case 25:
        case 147:
            return Ashtech_GG24::Construct(PASSIVE);
        case 30:
        case 31:
        case 146:
        case 148:
            return Ashtech_Z12::Construct(PASSIVE);
        case 35:
            return Ashtech_Z18::Construct(PASSIVE);
        case 40:
        case 41:
            return Nordivane_2200::Construct(PASSIVE);
        default:
            return nullptr;
    }
}

// Keep these cases in step with Construct_Decoder, since an unlisted type counts as single
// frequency.
bool Is_Dual_Frequency(int model_type) {
    switch (model_type) {
        case 30:
        case 31:
        case 35:
        case 40:
        case 41:
        case 146:
        case 148:
            return true;
        default:
            return false;
    }
}

int Select_Model(const DecoderSettings& settings) {
    CSelectDecoderType dialog(settings.caption, nullptr);
    for (const Choice& c : CHOICES) dialog.Add(c.label, c.id);
    dialog.DoModal();  // the selection counts whatever the outcome
    return dialog.GetSelected();
}

}  // namespace receiver_models
