// The decoder's side of Ashtech_Controls, the interface hosts of the loaded
// module use beyond the raw decoder's slots.
#include "decode/ashtech/ashtech.h"

void* Ashtech::Host_Interface(int id) {
    // The cast comes before the conversion to void*, since a base may lie at another address than
    // the object; the host has to cast back to exactly Ashtech_Controls*.
    if (id == Ashtech_Controls::HOST_INTERFACE_ID) return static_cast<Ashtech_Controls*>(this);
    return nullptr;
}

void Ashtech::Set_Leap_Seconds(int seconds) {
    // Only a gap is filled: once a count is known, later calls change nothing. After 18, a call
    // with 17 leaves 18.
    if (leap_seconds != 0 || seconds <= 0) return;
    leap_seconds = leap_seconds_future = seconds;
}

unsigned long Ashtech::Message_Count(Ashtech_Message tag) const {
    switch (tag) {
        case Ashtech_Message::MPC:
            return Message_Count(READ_MPC);
        case Ashtech_Message::MCA:
            return Message_Count(READ_MCA);
        case Ashtech_Message::PBN:
            return Message_Count(READ_PBN);
        case Ashtech_Message::SNV:
            return Message_Count(READ_SNV);
        case Ashtech_Message::SAL:
            // Two almanac tags lead to this state, so the count is their sum.
            return Message_Count(READ_ALM);
        case Ashtech_Message::ION:
            return Message_Count(READ_ION);
        case Ashtech_Message::SNG:
            return Message_Count(READ_SNG);
        case Ashtech_Message::SAG:
            return Message_Count(READ_SAG);
        case Ashtech_Message::RID:
            return Message_Count(READ_RID);
        case Ashtech_Message::PRT:
            return Message_Count(READ_PRT);
        case Ashtech_Message::ACK:
            return Message_Count(GOT_ACK);
        case Ashtech_Message::NAK:
            return Message_Count(GOT_NAK);
        case Ashtech_Message::SAT:
            // The SAT tag sets READ_IDLE, and Witch_Header counts by the state set; no other tag
            // in its table leads there.
            return Message_Count(READ_IDLE);
    }
    return 0;
}
