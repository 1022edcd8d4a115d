// Placeholders until the navigation readers and raw recording land.
#include "decode/ashtech/ashtech.h"

// The readers in this file take no byte from the source, so the stream position does not move.
bool Ashtech::read_Eph(Byte_Server&) {
    return false;
}
bool Ashtech::read_Alm(Byte_Server&) {
    return false;
}
bool Ashtech::read_UTC(Byte_Server&) {
    return false;
}
bool Ashtech::read_GLO_Eph(Byte_Server&) {
    return false;
}
bool Ashtech::read_GLO_Alm(Byte_Server&) {
    return false;
}
// The callback is not stored, so no file name is ever asked for through it.
void Ashtech::Set_E_B_File(Raw_File_Name_Callback, unsigned long, char const*) {}
void Ashtech::OpenFiles(unsigned long) {}
void Ashtech::write_B_File_header() {}
void Ashtech::Write_B_Epoch(double) {}
void Ashtech::Write_GPS_E_Record(unsigned char, const unsigned char*, size_t) {}
void Ashtech::WriteAlmanac(const ALMSTRCT&) const {}
void Ashtech::WriteAlmanac(const GLOALM_STRCT&) const {}
// The null result means no file was created; a caller must check it before writing or closing.
std::FILE* Ashtech::CreateAFile(const char*) const {
    return nullptr;
}
// Leaves the file pointers as they are.
void Ashtech::Close_Raw_Files() {}
