// Placeholders until the stream reader lands.
#include "decode/ashtech/ashtech.h"

// Adds nothing of its own: code and source go straight to the base class, whose result is
// returned.
bool Ashtech::Send(Byte_Server& source, CL_Mesg code) {
    return GPS_GLONASS_Decoder::Send(source, code);
}
void Ashtech::Idle() {}
// Each call starts again at the sync state and asks the source for one byte; the result only tells
// how that request went, as no byte is read here.
bool Ashtech::Run(Byte_Server& source) {
    state = READ_SYNC;
    return source.Request(1);
}
void Ashtech::Witch_Header(Byte_Server&) {}
bool Ashtech::Read_Port() {
    return false;
}
bool Ashtech::read_Port(Byte_Server&) {
    return false;
}
bool Ashtech::read_CA_L1_L2(Byte_Server&) {
    return false;
}
bool Ashtech::read_CA_Code(Byte_Server&) {
    return false;
}
bool Ashtech::read_Pos(Byte_Server&) {
    return false;
}
bool Ashtech::read_RID(Byte_Server&) {
    return false;
}
// The pointer is passed on by reference, so the base class can change the caller's own pointer.
bool Ashtech::Send_Obs(EPO_DATA*& e) {
    return Decoder::Send_Obs(e);
}
bool Ashtech::ReadElevAzimChannel(Byte_Server&, RAWDATA* const, unsigned char&) {
    return false;
}
bool Ashtech::ReadObs(Byte_Server&, CHAN_OBS&, unsigned char&) {
    return false;
}
bool Ashtech::CheckFlags(CHAN_OBS&, short&) {
    return false;
}
void Ashtech::CheckForSend() {}
bool Ashtech::CalculateRecTime(unsigned short, unsigned char) {
    return false;
}
bool Ashtech::CorrectUTCOffset(unsigned short&) {
    return false;
}
// Static storage starts out zeroed, so all 256 entries read 0 and the pointer stays valid after
// the return. P_table does the same with an array of its own.
const unsigned char* Ashtech::CA_table() {
    static unsigned char t[256];
    return t;
}
const unsigned char* Ashtech::P_table() {
    static unsigned char t[256];
    return t;
}
