// Placeholders until receiver control lands. Init_Port answers false and
// sends nothing.
#include "decode/ashtech/ashtech_real.h"

// Fails before touching the source: neither Init_Port nor Check_Type is called from here.
bool Ashtech::Init(Byte_Server&, unsigned int) {
    return false;
}
bool Ashtech::Stop() {
    return false;
}
// A negative result cannot be mistaken for the 0 or the positive number of a receiver type;
// decoder_number is left unchanged.
int Ashtech::Check_Type(Byte_Server&) {
    return -1;
}
bool Ashtech_Real::Init_Port(Byte_Server&, unsigned int) {
    return false;
}
// Does not go through RTCM_Set_Port, and neither method changes rtcm_port_letter.
bool Ashtech_Real::RTCM_Start(unsigned int) {
    return false;
}
bool Ashtech_Real::RTCM_Stop() {
    return false;
}
bool Ashtech_Real::RTCM_Set_Port(unsigned int) {
    return false;
}
// Zero means no output port, which agrees with RTCM_Aktiv answering false whatever the port letter
// holds.
unsigned int Ashtech_Real::RTCM_Get_Port() {
    return 0;
}
bool Ashtech_Real::RTCM_Aktiv() {
    return false;
}
bool Ashtech_Real::RTCM_Set_trans_speed(unsigned long) {
    return false;
}
bool Ashtech_Real::RTCM_Set_serial_speed(unsigned long) {
    return false;
}
bool Ashtech_Real::RTCM_Set_Health(unsigned int) {
    return false;
}
bool Ashtech_Real::RTCM_Set_ID(unsigned int) {
    return false;
}
bool Ashtech_Real::RTCM_Set_Quality(unsigned int) {
    return false;
}
bool Ashtech_Real::RTCM_Set_MaxAge(unsigned int) {
    return false;
}
bool Ashtech_Real::RTCM_EnableMesg(int, unsigned int) {
    return false;
}
bool Ashtech_Real::RTCM_DisableMesg(int) {
    return false;
}
// The text is neither read nor kept, so even a null pointer is harmless here.
bool Ashtech_Real::RTCM_SetMesg16(char* const) {
    return false;
}
bool Ashtech_Real::RTCM_EnableAuto() {
    return false;
}
bool Ashtech_Real::RTCM_DisableAuto() {
    return false;
}
