// Placeholders until the command side lands.
#include "decode/ashtech/ashtech.h"

// The format and its arguments are ignored and nothing is sent; the result is 0 for any command.
int Ashtech::Command(const char*, ...) {
    return 0;
}
bool Ashtech::Receiver_Ready() {
    return false;
}
bool Ashtech::Receiver_Set_Elevation(unsigned short) {
    return false;
}
bool Ashtech::Set_SampleRate(unsigned long) {
    return false;
}
// Zero stands for no known rate, so a caller must test it before dividing by it.
unsigned long Ashtech::Get_SampleRate() {
    return 0;
}
unsigned int Ashtech::Get_Port() {
    return 0;
}
bool Ashtech::Get_Ephemeris() {
    return false;
}
bool Ashtech::Get_Almanac() {
    return false;
}
bool Ashtech::Get_UTC_IONO() {
    return false;
}
bool Ashtech::Get_OrgFileData() {
    return false;
}
bool Ashtech::Get_Data() {
    return false;
}
// Does not pass the speed on to Command_Server::Set_Speed, so the attached port keeps its speed.
bool Ashtech::Set_Speed(unsigned long) {
    return false;
}
bool Ashtech::Receiver_Sat(unsigned short, bool) {
    return false;
}
bool Ashtech::Set_Pos(double, double, double) {
    return false;
}
bool Ashtech::Get_RID() {
    return false;
}
