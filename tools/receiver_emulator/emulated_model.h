// The receivers the emulator can play, with what differs between them on
// the line: the identification reply, the observation message it streams,
// and whether it starts in a mode of its own (the Nordivane receivers).
#pragma once

#include <string>

namespace emulator {

enum class Emulated_Model { Z12, ZFX, GG24, SCA12, Z18, NDV2200, NDV2204 };

struct Model_Info {
    Emulated_Model model;
    const char* name;      // as given on the command line: "z12", "zfx", ...
    const char* rid_body;  // the RID reply after "RID,"
    bool dual_frequency;   // streams MPC (else MCA)
    bool nordivane;        // starts in its own mode; needs the AROVER switch
};

const Model_Info& Info(Emulated_Model model);
// False for an unknown name.
bool Parse_Model(const std::string& name, Emulated_Model& model);
// "z12, zfx, gg24, sca12, z18, nd2200, nd2204" (uz12 is taken for zfx)
std::string Model_Names();

}  // namespace emulator
