/*
 * Holds the message texts of the raw-file readers and the handle they report through. The table
 * ties each report number to its text, and the section object hands the table to the report
 * catalogue when it is constructed at program start. Readers then call Report_At and print by
 * number, with the values for the placeholders.
 */
#include "rawfiles/rawfile_reports.h"

namespace rawfiles {

namespace {

// The numbers in braces are argument positions, not the order of reading: WEEK_USED shows {3}
// before {2}. Changing a text must leave the numbering as the callers pass it.
const Catalogue_Entry ENTRIES[] = {
    {NOT_A_B_FILE, "{1} is not a B file: it does not start with \"Version:\""},
    {B_HEADER_SHORT, "{1}: the header is cut short ({2} of 90 bytes)"},
    {B_CUT_SHORT,
     "{1}: the last record is cut short at byte {2}; the {3} epochs before it are kept"},
    {B_NOT_A_POSITION,
     "{1}: no position record at byte {2} ({3} blocks per satellite in the header?); read up to "
     "there"},
    {B_BLOCKS_UNKNOWN, "{1}: the header gives {2} signal blocks per satellite; read as 3"},
    {E_UNKNOWN_RECORD,
     "{1}: the record at byte {2} is neither a GPS nor a GLONASS ephemeris; skipped"},
    {E_CUT_SHORT,
     "{1}: the last record is cut short at byte {2}; the {3} records before it are kept"},
    {S_NOT_PARSED, "{1} is not a site information file; ignored"},
    {ALM_ODD_SIZE, "{1}: {2} bytes is no almanac file size; the whole slots are read"},
    {WEEK_USED, "{1}: the header's week {3} read as GPS week {2} ({4})"},
    {SIBLING_MISSING, "{1}: no {2} file beside it"},
    {STREAM_NOT_B, "{1} is named like a B file but holds a receiver stream; read as a stream"},
    {INPUT_REFUSED, "{1} refused: {2}"},
    {FILE_UNREADABLE, "{1} cannot be read: {2}"},
    {NO_FILESET, "{1} holds no B file"},
    {WEEK_DISAGREES, "{1}: {2} gives GPS week {3}; week {4} is taken from {5}"},
    {WEEK_UNRESOLVED,
     "{1}: no GPS week: the header gives none, and no dated file name, S or E file or "
     "--week-ref does; the fileset is skipped"},
    {B_ZERO_TAIL,
     "{1}: {3} bytes of zeros at byte {2} where a position record should be; the {4} epochs "
     "before them are kept"},
};
// The count follows from the array, so a new entry needs no other change here.
const Catalogue_Section section(ENTRIES, sizeof ENTRIES / sizeof ENTRIES[0]);

}  // namespace

// Callers pass their own __LINE__; taken here, it would be the same for every report.
Error_Handler::Located Report_At(int line) {
    return Error_Handler::Default().Set("RAWFILES", line);
}

}  // namespace rawfiles
