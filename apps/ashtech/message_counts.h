// The decoder's count of messages per tag, for the run summary.
#pragma once

#include "contracts/host/ashtech_controls.h"
#include "run_summary.h"

inline void Record_Message_Counts(const Ashtech_Controls& decoder, Run_Summary& summary) {
    for (Ashtech_Message m : ASHTECH_MESSAGES)
        summary.Set_Message_Count(Ashtech_Message_Tag(m), decoder.Message_Count(m));
}

// Adds one decoder's counts to those of the others (replay).
inline void Add_Message_Counts(const Ashtech_Controls& decoder, Run_Summary& summary) {
    for (Ashtech_Message m : ASHTECH_MESSAGES) {
        const std::string tag = Ashtech_Message_Tag(m);
        summary.Set_Message_Count(tag, summary.Message_Count(tag) + decoder.Message_Count(m));
    }
}
