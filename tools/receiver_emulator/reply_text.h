// The text replies of an Ashtech receiver, with their "*hh" checksums, and
// what a receiver at another line speed looks like to the PC.
#pragma once

#include <string>

namespace emulator {

std::string Ack();
std::string Nak();
// "$PASHR,PRT,A,5*hh": the port letter and the speed digit of the port.
std::string Port_Reply(char letter, char speed_digit);
std::string Rid_Reply(const std::string& rid_body);
// The Nordivane version banner; number is the six-character field ("  0114").
std::string Version_Banner(const std::string& number);
// Bytes that contain no character of the protocol ('$', letters, digits).
std::string Garbage(size_t n);

}  // namespace emulator
