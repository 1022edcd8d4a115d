// The report catalogue: one short text per message number. {n} stands for the
// n-th argument of the report.
#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/kernel/reports.h"

namespace {

using Entry = Catalogue_Entry;

// Sorted by number.
constexpr Entry catalogue[] = {
    {161, "GLONASS almanac rejected"},
    {164, "GLONASS almanac slot {1} out of range: {2}"},
    {166, "GLONASS almanac channel {1} of slot {2} out of range: {3}"},
    {200, "Message tag incomplete (first byte {1}): '{2}'"},
    {201, "Unknown message tag '{1}'"},
    {202, "Satellite number {1} rejected in {2}"},
    {203, "Checksum error in {1}: computed {2}, received {3}, difference {4}"},
    {206, "Ephemeris of PRN {1} rejected: eccentricity {2}"},
    {207, "Message count {1} not below the {2} channels in {3}"},
    {208, "Channel {1} out of range in {2}"},
    {209, "Checksum error in {1}: computed {2}, received {3}, difference {4}"},
    {210, "New epoch {1} began before epoch {2} was complete"},
    {211, "Epoch message count mismatch: {1} announced, {2} expected"},
    {212, "Signal {1} of satellite {2} rejected at {3} (warning {4})"},
    {213, "Position interval {1} ms differs from the set interval {2} ms"},
    {215, "Stream reader in state {1} without a meaning here"},
    {216, "{1}: starting the receiver"},
    {217, "Receiver start failed"},
    {218, "Receiver stop failed as well"},
    {219, "Receiver stopped, trying the start once more"},
    {220, "Receiver start failed again"},
    {221, "{1}: stop sent at {2} baud"},
    {222, "Port search attempt {1} at {2} baud ({3})"},
    {223, "Receiver talks at {1} baud but does not answer the port query"},
    {224, "{1}: confirming the port at {2} baud (wanted {3})"},
    {225, "Receiver port could not be confirmed, port A assumed"},
    {226, "Port speed {2} differs from the wanted speed {1}"},
    {227, "Could not switch to {1} baud ({2})"},
    {228, "{1}: receiver found at {2} baud"},
    {229, "{1}: receiver port ready"},
    {230, "{1}: no receiver found at any speed"},
    {231, "{1}: waking the receiver"},
    {232, "{1}: searching the receiver port"},
    {233, "Unknown message tag '{1}' ended by CR"},
    {234, "Satellite number {1} rejected in {2}"},
    {235, "Too many messages ({1}) for one epoch, satellite {2} in {3}; raw list emptied"},
    {236, "Receiver identified: type {1}, firmware {2}"},
    {237, "Almanac requested"},
    {239, "No receiver time: {1}"},
    {240, "Bad port speed code {1} in {2}"},
    {241, "Comma missing in {1}"},
    {242, "Bad port letter in {1}"},
    {243, "RTCM output cannot use the decoder's own port"},
    {244, "Signals {1} of satellite {2} rejected at {3} (warnings {4})"},
    {245, "Signals {1} of satellite {2} rejected at {3} (warnings {4})"},
    {250, "Writing the ephemeris of PRN {1} to {2} failed"},
    {251, "Writing {1} to {2} failed"},
    {252, "Message {1}{2} incomplete"},
    {253, "Cannot open or write file {1}"},
    {255, "Ephemeris file {1} open"},
    {256, "Raw data file {1} open"},
    {257, "Writing the header of {1} failed"},
    {258, "Raw data file header written"},
    {259, "Almanac satellite number {1} out of range"},
    {260, "Almanac file {1} created"},
    {262, "Almanac of PRN {1} written to {2}"},
    {264, "GLONASS data in {1} dropped: leap seconds not yet known"},
    {267, "GLONASS reference time moved to the next day"},
    {268, "GLONASS reference time moved to the previous day"},
    {270, "Raw data epoch skipped: {2} still waits for the {1} reply"},
    {271, "Receiver answered NAK"},
    {272, "GLONASS ephemeris without position in {1}"},
    {273, "Leap seconds changed from {1} to {2}"},
    {274, "GLONASS almanac written to {2} as record {1} (the slot number - 1)"},
    {276, "Writing the GLONASS ephemeris of slot {1} to {2} failed"},
    {277, "{1}: confirming the port"},
    {278, "{1}: starting the receiver at its present speed"},
    {279, "Ephemeris with week 0 and bad time rejected"},
    {283, "Receiver week from PRN {1} (week {2}, tow {3}): {4}"},
    {286, "Ephemeris of PRN {1} (week {2}, tow {3}) a day or more off the receiver time"},
    {289, "GLONASS tag replaced by the GPS tag after a leap-second change"},
    {291, "PRN {1} unhealthy (week {2}, tow {3}): health {4} ({5})"},
    {293, "Bad {1} {2} in {3}"},
    {295, "Mode switch attempt {1}: {2} at {3} baud ({4})"},
    {296, "{1}: no version banner"},
    {297, "{1}: version banner without number"},
    {298, "{1}: firmware version {2}.{3}"},
    {299, "Ephemeris of PRN {1} requested"},
    {512, "GPS week not yet known"},
    {513, "receiver time not yet known"},
    {1309, "Code of PRN {1} (entry {2}) out of range, cleared"},
    {1310, "Phase of PRN {1} (entry {2}) out of range, cleared"},
    {1311, "Doppler of PRN {1} (entry {2}) out of range, cleared"},
    {1314, "Decoder used as rover"},
    {1315, "Decoder not used as rover"},
    {5001, "Cannot open input {1}: {2}"},
    {5002, "Read error on {1}: {2}"},
    {5003, "Line to {1} lost: {2}"},
    {5004, "Cannot set {1} to {2} baud"},
    {5010, "Command text of {1} characters exceeds {2}, not sent"},
    // RTCM and streaming
    {6000, "RTCM: GLONASS left out of {1} epochs, the leap seconds not yet known"},
    {6001, "{1}: client {2} connected"},
    {6002, "{1}: client {2} dropped, {3} epochs behind"},
    {6003, "{1}: client {2} refused: {3}"},
    {6004, "{1}: client {2} gone"},
    {6005, "{1}: listening on port {2}"},
    {6006, "{1}: connected to the caster"},
    {6007, "{1}: link to the caster lost ({2}), trying again in {3} s"},
    {6008, "{1}: {2} epochs not sent while the link was down"},
    {6009, "{1}: the caster refused the source: {2}"},
    {6010, "{1}: cannot write {2}"},
};

}  // namespace

namespace {
// A run of entries registered at run time, beside the built-in table. It holds a pointer and a
// length and no copy, so the array must stay alive and in place for as long as Catalogue_Text may
// be called.
struct Section {
    const Catalogue_Entry* entries;
    // With zero or a negative count the lookup loop passes over the section without touching
    // entries.
    int count;
};

// Guards the list behind Sections(): the constructor that appends and the lookup that walks the
// list both hold it. It is not recursive, so code that runs under it must neither register a
// section nor look up a text.
std::mutex& Sections_Mutex() {
    // Built on the first call rather than at program start. A Catalogue_Section that is itself a
    // global in another source file may be constructed before this file's globals, and still finds
    // a working mutex.
    static std::mutex m;
    return m;
}

// The registered sections in order of registration; nothing takes one out again. Hold
// Sections_Mutex() for as long as the reference or an element of it is in use, because an append
// may move the elements to new storage.
std::vector<Section>& Sections() {
    static std::vector<Section> sections;
    return sections;
}
}  // namespace

Catalogue_Section::Catalogue_Section(const Catalogue_Entry* entries, int count) {
    // Taken before the list is touched, so that an append cannot move the elements under a lookup
    // running in another thread.
    std::lock_guard<std::mutex> lock(Sections_Mutex());
    // Numbers are not checked for duplicates. One that the built-in table also has stays hidden
    // behind it, and one that an earlier section has stays hidden behind that section.
    Sections().push_back({entries, count});
}

// Searches the built-in table by bisection first and then the registered sections one by one, so
// the built-in text wins. The text comes back as stored, with its {n} marks not yet filled in.
const char* Catalogue_Text(int number) {
    // Finds the first entry whose number is not below the one asked for, which works only while
    // the table is sorted: an entry added out of order could make itself or others unfindable.
    // Asked for 204, it stops at 206, since 203 is the last number below.
    auto it = std::lower_bound(std::begin(catalogue), std::end(catalogue), number,
                               [](const Entry& e, int n) { return e.number < n; });
    // The end test must come first: 7000 lies above the last number, 6010, so the search gives the
    // end, which must not be read. The second test turns away a near miss such as 206 for 204.
    if (it != std::end(catalogue) && it->number == number) return it->text;
    // Locked only from here on, as the built-in table is constant. The pointer returned below
    // leads to the text itself and not into the list, so it outlasts both the lock and later
    // appends.
    std::lock_guard<std::mutex> lock(Sections_Mutex());
    // A plain scan, so unlike the built-in table a section may list its entries in any order.
    for (const Section& s : Sections())
        for (int i = 0; i < s.count; ++i)
            if (s.entries[i].number == number) return s.entries[i].text;
    // Null tells the caller that the number is in neither place.
    return nullptr;
}
