#include "model_choice.h"

#include <iostream>

#include "commands.h"
#include "platform/host/list_choice.h"
#include "platform/host/select_decoder_type.h"

namespace {

struct Model {
    const char* name;
    int type;  // the module's model type
    const char* receiver;
};

// uZ-12 and Z-FX are one receiver number; the identification tells them apart.
constexpr Model MODELS[] = {
    {"z12", 30, "Ashtech Z-12"},         {"uz12", 31, "Ashtech uZ-12 / Z-FX"},
    {"zfx", 31, "Ashtech Z-FX / uZ-12"}, {"sca12", 20, "Ashtech SCA-12"},
    {"gg24", 25, "Ashtech GG24"},        {"z18", 35, "Ashtech Z-18"},
    {"nd2200", 40, "Nordivane 2200"},    {"nd2204", 41, "Nordivane 2204"},
};

}  // namespace

std::optional<int> Model_Type(const std::string& name) {
    for (const Model& m : MODELS)
        if (name == m.name) return m.type;
    return std::nullopt;
}

// Written by hand, not built from MODELS, so a new row there needs its name added here.
const char* Model_Choices() {
    return "z12, uz12 (or zfx), sca12, gg24, z18, nd2200, nd2204";
}

std::string Model_Name_Of(int type) {
    for (const Model& m : MODELS)
        if (m.type == type) return m.name;
    return "";
}

std::vector<std::string> Model_Names() {
    std::vector<std::string> names;
    for (const Model& m : MODELS) names.emplace_back(m.name);
    return names;
}

void Install_Model_Chooser() {
    CSelectDecoderType::Set_Chooser([](const platform::Choice_List& entries) {
        // The names of --model, one per receiver number (uz12 also stands for
        // zfx), then any entry of the module's own that has none.
        platform::Choice_List named;
        for (const Model& m : MODELS)
            if (Model_Name_Of(m.type) == m.name)
                named.emplace_back(std::string(m.name) + " (" + m.receiver + ")", m.type);
        for (const auto& [label, id] : entries)
            if (Model_Name_Of(id).empty()) named.emplace_back(label, id);
        return platform::Choose_From_List("Receiver model (or give --model NAME):", named, std::cin,
                                          std::cerr);
    });
}
