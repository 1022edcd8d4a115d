/*
 * Parses the comma-separated lists of the record filter into the sets that the inline tests in the
 * header consult. Both setters share one splitter and differ in how they check an item. Accepted
 * items are added to what the set already holds.
 */
#include "record_filter.h"

#include <sstream>

#include "record_naming.h"

namespace {
// Type_Choices spells out the same names for messages, so a new type belongs in both.
const char* const TYPES[] = {"obs", "pos",     "eph",  "geph",    "alm",  "iono",  "utc",
                             "met", "weather", "tilt", "voltage", "waas", "report"};

// False when take refuses an item or when no item was found. "obs,,pos" yields two items, ","
// none. Blanks are not trimmed, so " pos" is passed on with its blank.
template <typename Take>
bool Each_Item(const std::string& list, Take take) {
    std::istringstream in(list);
    std::string item;
    bool any = false;
    while (std::getline(in, item, ',')) {
        if (item.empty()) continue;
        if (!take(item)) return false;
        any = true;
    }
    return any;
}
}  // namespace

const char* Record_Filter::Type_Choices() {
    return "obs, pos, eph, geph, alm, iono, utc, met, weather, tilt, voltage, waas, report";
}

bool Record_Filter::Set_Types(const std::string& list, std::string& error) {
    bool ok = Each_Item(list, [&](const std::string& item) {
        for (const char* t : TYPES)
            if (item == t) {
                types_.insert(item);
                return true;
            }
        error = "unknown record type '" + item + "' (choices: " + Type_Choices() + ")";
        return false;
    });
    // An error still empty means no item was refused, so the list was blank; this relies on the
    // caller passing error in empty.
    if (!ok && error.empty()) error = "--types wants a list such as obs,pos,eph";
    return ok;
}

bool Record_Filter::Set_Sats(const std::string& list, std::string& error) {
    bool ok = Each_Item(list, [&](const std::string& item) {
        // The canonical form is stored, so "g5" and "G05" become one entry.
        std::string sat = record_naming::Canonical_Sat(item);
        if (sat.empty()) {
            error = "'" + item + "' is no satellite (G01 to G32, R01 to R24, S20 to S58)";
            return false;
        }
        sats_.insert(sat);
        return true;
    });
    if (!ok && error.empty()) error = "--sats wants a list such as G05,G12,R03";
    return ok;
}
