#include "receiver_emulator/emulated_model.h"

namespace emulator {
namespace {

// The RID forms: "ZM" with d, e, firmware, three bytes and board; "UZ" with
// two characters, firmware and nine bytes; "G2" and "SC" with firmware; "18"
// with two bytes and firmware.
const Model_Info MODELS[] = {
    {Emulated_Model::Z12, "z12", "ZM,30,4PRT,C50,1C00", true, false},
    {Emulated_Model::ZFX, "zfx", "UZ,30,UF00,A12000000", true, false},
    {Emulated_Model::GG24, "gg24", "G2,GJ00", false, false},
    {Emulated_Model::SCA12, "sca12", "SC,1C00", false, false},
    {Emulated_Model::Z18, "z18", "18,30,ZY00", true, false},
    {Emulated_Model::NDV2200, "nd2200", "ZM,30,N114,C50,2200", true, true},
    {Emulated_Model::NDV2204, "nd2204", "UZ,30,N114,A22040000", true, true},
};

}  // namespace

const Model_Info& Info(Emulated_Model model) {
    for (const Model_Info& m : MODELS)
        if (m.model == model) return m;
    return MODELS[0];
}

bool Parse_Model(const std::string& name, Emulated_Model& model) {
    // The program's name of the one receiver number of uZ-12 and Z-FX.
    const std::string wanted = name == "uz12" ? "zfx" : name;
    for (const Model_Info& m : MODELS)
        if (wanted == m.name) {
            model = m.model;
            return true;
        }
    return false;
}

std::string Model_Names() {
    std::string names;
    for (const Model_Info& m : MODELS) names += (names.empty() ? "" : ", ") + std::string(m.name);
    return names;
}

}  // namespace emulator
