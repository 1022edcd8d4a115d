// The decoder's count of messages per tag, for the run summary.
#pragma once

#include "decode/ashtech/ashtech.h"
#include "run_summary.h"

inline void Record_Message_Counts(const Ashtech& decoder, Run_Summary& summary) {
    static const struct {
        Ashtech::Read_State state;
        const char* tag;
    } tags[] = {
        {Ashtech::READ_MPC, "MPC"},  {Ashtech::READ_MCA, "MCA"},     {Ashtech::READ_PBN, "PBN"},
        {Ashtech::READ_SNV, "SNV"},  {Ashtech::READ_ALM, "SAL/ALM"}, {Ashtech::READ_ION, "ION"},
        {Ashtech::READ_SNG, "SNG"},  {Ashtech::READ_SAG, "SAG"},     {Ashtech::READ_RID, "RID"},
        {Ashtech::READ_PRT, "PRT"},  {Ashtech::GOT_ACK, "ACK"},      {Ashtech::GOT_NAK, "NAK"},
        {Ashtech::READ_IDLE, "SAT"},
    };
    for (const auto& t : tags) summary.Set_Message_Count(t.tag, decoder.Message_Count(t.state));
}
