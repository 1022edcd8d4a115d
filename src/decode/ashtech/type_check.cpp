// Identification of the receiver after its port was found: asks for the RID
// reply and corrects the receiver number where the receiver is the sibling
// model of the class the host chose.
#include <cstdio>

#include "decode/ashtech/ashtech.h"

namespace {
const char* const TYPE_SOURCE_FILE = "DECODE\\ASH_TYPE";

struct Type_Row {
    char code[3];
    Decoder_Number present;
    Decoder_Number after;
    const char* maker;
    const char* found;  // the receiver as identified
    const char* was;    // the class's receiver, when it changes
};

// Rows with `was` set report a change, the others confirm the receiver.
const Type_Row TYPE_ROWS[] = {
    {"18", DN_Z18, DN_Z18, "Ashtech", "Z18", nullptr},
    {"ZM", DN_Z12, DN_Z12, "Ashtech", "Z12", nullptr},
    {"ZM", DN_ZFX, DN_Z12, "Ashtech", "Z12", "Z-FX"},
    {"ZM", DN_NDV2200, DN_NDV2200, "Nordivanne", "2200", nullptr},
    {"ZM", DN_NDV2204, DN_NDV2200, "Nordivanne", "2200", "2204"},
    {"UZ", DN_Z12, DN_ZFX, "Ashtech", "Z-FX", "Z12"},
    {"UZ", DN_ZFX, DN_ZFX, "Ashtech", "Z-FX", nullptr},
    {"UZ", DN_NDV2200, DN_NDV2204, "Nordivanne", "2204", "2200"},
    {"UZ", DN_NDV2204, DN_NDV2204, "Nordivanne", "2204", nullptr},
};
}  // namespace

int Ashtech::Check_Type(Byte_Server& source) {
    Report_At(TYPE_SOURCE_FILE, __LINE__).Print_Out(0, 0, CST::Plain("Checking RID"));
    rid_type = 0;
    const unsigned long reply_chars = LEN_RID_SUFFIX + ID_HEADER_LEN + ASHTECH_HEADER_LEN + 1;
    for (int query = 0; query < 8 && rid_type == 0; ++query) {
        if (!Put(COMMAND_GETRID) || !Work()) return 0;
        unsigned long speed = Command_Server::Get_Speed();
        Sleep(speed ? reply_chars * 10000 / speed + 100 : 200, 0);
        source.Work();
    }
    const uint16_t code = rid_type;
    if (code == 0) {
        Report_At(TYPE_SOURCE_FILE, __LINE__)
            .Print_Out(3, 59, CST::Plain("Cound not receive RID, Receiver Type unchecked!"));
        return -1;
    }
    char text[96];
    const Type_Row* match = nullptr;
    for (const Type_Row& row : TYPE_ROWS)
        if (Rid_Code(row.code) == code && row.present == decoder_number) match = &row;
    if (!match) {
        std::snprintf(text, sizeof text, "No Change in Receiver Type");
    } else if (match->was) {
        std::snprintf(text, sizeof text, "Change %s %s -> %s", match->maker, match->was,
                      match->found);
    } else {
        std::snprintf(text, sizeof text, "Receiver is %s %s ", match->maker, match->found);
    }
    Report_At(TYPE_SOURCE_FILE, __LINE__).Print_Out(0, 0, CST::Plain(text));
    if (match) decoder_number = match->after;
    return decoder_number;
}
