// The model table: which receiver decoder a model type stands for, and the
// entries of the selection list offered when the host leaves the model open.
#pragma once

#include "decode/framework/decoder.h"

struct DecoderSettings;

namespace receiver_models {

// One entry of the selection list.
struct Choice {
    const char* label;
    int id;
    int host_receiver_code;
};

// In the order shown.
inline constexpr Choice CHOICES[] = {
    {" Ashtech G12", 20, 140},
    {" Ashtech GG24", 25, 147},
    {" Ashtech Z12", 30, 146},
    {" Ashtech uZ", 31, 148},
};

// Host receiver code written back for a selected id; -1 for an unlisted id
// (35, which the list does not offer, gives 148).
int Host_Receiver_Code(int id);

// A new receiver decoder for the model type (dialog ids 20 to 35, the
// Nordivane receivers 40 and 41, and host receiver codes 140 to 148), constructed for receiver
// control; null for a type the table does not list or when it cannot be allocated.
Decoder* Construct_Decoder(int model_type);

// Whether the model type stands for a dual-frequency receiver.
bool Is_Dual_Frequency(int model_type);

// Runs the selection list with the settings' caption and answers the chosen
// id (-1 when nothing was chosen).
int Select_Model(const DecoderSettings& settings);

}  // namespace receiver_models
