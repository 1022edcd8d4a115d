/*
 * Reads a B-file held in memory: a header, then epochs, each a position record followed by as many
 * raw records as it announces. Read_B_File parses the header first, because its block count sets
 * the size of the raw records, then steps through the data with Parse_B_Epoch and hands each whole
 * epoch to the visitor. The first epoch that is not whole is reported and ends the reading.
 * First_Position_Tow looks at the header and first position alone.
 */
#include "rawfiles/b_file.h"

#include <cmath>
#include <cstring>

#include "rawfiles/rawfile_reports.h"

namespace rawfiles {

namespace {

constexpr char VERSION_TEXT[] = "Version:";
// The bytes of a raw record before its observation blocks, which both the one-block and the
// three-block form begin with.
constexpr size_t LEAD = offsetof(RAWDATA, obs);

std::string Header_Text(const unsigned char* p) {
    // A text that fills all 10 bytes has no zero after it, so the length is counted here. The
    // caller must have checked that the bytes are there.
    size_t n = 0;
    while (n < 10 && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// A position record the receiver could have sent.
bool Plausible(const PBN_RECORD& p) {
    // A week has 604800 s, and the time may lie up to a second outside it. The limit on raw_count
    // keeps Parse_B_Epoch within an array of MAX_B_RECORDS.
    return std::isfinite(p.tow) && p.tow > -1.0 && p.tow < 604801.0 &&
           p.raw_count <= MAX_B_RECORDS && std::isfinite(p.x) && std::isfinite(p.y) &&
           std::isfinite(p.z);
}

// The number of zero bytes from data on.
size_t Zero_Run(const unsigned char* data, size_t size) {
    size_t n = 0;
    while (n < size && data[n] == 0) ++n;
    return n;
}

// Drops what it is told.
class Quiet_Errors final : public Error_Handler {
  public:
    void Record(const Report&) override {}
};

}  // namespace

bool Looks_Like_B_Header(const unsigned char* data, size_t size) {
    // The size is tested before the bytes are read; the comparison leaves out the literal's
    // closing zero.
    return size >= 8 && std::memcmp(data, VERSION_TEXT, 8) == 0;
}

bool Parse_B_Header(const unsigned char* data, size_t size, B_Header& header) {
    // On failure header is left untouched.
    if (size < B_Header_Layout::SIZE || !Looks_Like_B_Header(data, size)) return false;
    std::memcpy(header.bytes, data, B_Header_Layout::SIZE);
    header.model = Header_Text(data + B_Header_Layout::MODEL);
    header.board = Header_Text(data + B_Header_Layout::BOARD);
    header.firmware = Header_Text(data + B_Header_Layout::FIRMWARE);
    const unsigned char* f = data + B_Header_Layout::FIELD_16;
    // Low byte first: the bytes 0x34 0x12 give 0x1234, whatever the byte order of the machine.
    header.field_16 = f[0] | f[1] << 8;
    const unsigned char* w = data + B_Header_Layout::WEEK;
    // Each byte is widened before its shift, since a high byte of 0x80 or more would run into the
    // sign bit of an int.
    header.week = static_cast<uint32_t>(w[0]) | static_cast<uint32_t>(w[1]) << 8 |
                  static_cast<uint32_t>(w[2]) << 16 | static_cast<uint32_t>(w[3]) << 24;
    // Any stored value but 1 is taken as 3, so the rest of the code meets just these two.
    // Read_B_File looks at the stored byte again to warn of others.
    header.blocks = data[B_Header_Layout::BLOCKS] == 1 ? 1 : 3;
    return true;
}

std::optional<double> First_Position_Tow(const unsigned char* data, size_t size) {
    PBN_RECORD position;
    if (!Looks_Like_B_Header(data, size) || size < B_Header_Layout::SIZE + sizeof position)
        return std::nullopt;
    const unsigned char* p = data + B_Header_Layout::SIZE;
    // All zeros would pass Plausible as time 0 at the origin, so they must be caught before it.
    if (Zero_Run(p, sizeof position) == sizeof position) return std::nullopt;
    std::memcpy(&position, p, sizeof position);
    if (!Plausible(position)) return std::nullopt;
    const double tow = position.tow;  // a packed field: copied, never bound
    return tow;
}

// records needs room for MAX_B_RECORDS entries and is written only when the epoch is Whole.
// position may be overwritten on the other results too, so use it only after Whole. The size in
// the result is the epoch's length, the length of the zero run, or 0.
B_Epoch_Parse Parse_B_Epoch(const unsigned char* data, size_t available, int blocks,
                            PBN_RECORD& position, RAWDATA* records) {
    // A rest shorter than a position record is Short even when it is all zeros.
    if (available < sizeof position) return {B_Epoch_Parse::Short, 0};
    // A record of all zeros is no record: disks and copies fail that way.
    if (const size_t zeros = Zero_Run(data, available); zeros >= sizeof position)
        return {B_Epoch_Parse::Zero_Tail, zeros};
    std::memcpy(&position, data, sizeof position);
    if (!Plausible(position)) return {B_Epoch_Parse::Not_A_Position, 0};
    const size_t count = position.raw_count;
    const size_t record_size = Raw_Record_Size(blocks);
    // A count of 0 is valid: the epoch is then the position record alone.
    const size_t epoch_size = sizeof position + count * record_size;
    if (available < epoch_size) return {B_Epoch_Parse::Short, 0};
    const unsigned char* r = data + sizeof position;
    if (blocks == 3) {
        // With three blocks the stored records have the layout of RAWDATA, so they are copied in
        // one piece.
        std::memcpy(records, r, count * sizeof(RAWDATA));
    } else {
        for (size_t i = 0; i < count; ++i, r += record_size) {
            // The array is used again for each epoch; without clearing, the blocks not stored
            // would keep values from an earlier one.
            std::memset(&records[i], 0, sizeof records[i]);
            std::memcpy(&records[i], r, LEAD);
            std::memcpy(&records[i].obs[0], r + LEAD, sizeof(CHAN_OBS));
        }
    }
    return {B_Epoch_Parse::Whole, epoch_size};
}

void Report_B_Epoch_Problem(const Error_Handler::Located& report, const B_Epoch_Parse& problem,
                            const std::string& name, size_t at, size_t epochs, int blocks) {
    // Data that makes no sense is an error, data that merely ends early a warning. The last branch
    // takes every other status as Short, so this is not for a Whole epoch.
    if (problem.status == B_Epoch_Parse::Not_A_Position)
        report.Print_Out(REPORT_ERROR, 0, CST(B_NOT_A_POSITION, name, at, blocks));
    else if (problem.status == B_Epoch_Parse::Zero_Tail)
        report.Print_Out(REPORT_WARNING, 0, CST(B_ZERO_TAIL, name, at, problem.size, epochs));
    else
        report.Print_Out(REPORT_WARNING, 0, CST(B_CUT_SHORT, name, at, epochs));
}

B_Read_Result Read_B_File(const std::string& name, const unsigned char* data, size_t size,
                          B_Epoch_Visitor& visitor, bool quiet) {
    Quiet_Errors silent;
    // The lambda hides the namespace's function of the same name, hence the qualified call. The
    // line is passed in so that each report carries the place of its own call.
    auto Report_At = [&](int line) {
        return quiet ? silent.Set("RAWFILES", line) : rawfiles::Report_At(line);
    };
    B_Read_Result result;
    B_Header header;
    if (!Parse_B_Header(data, size, header)) {
        if (Looks_Like_B_Header(data, size))
            Report_At(__LINE__).Print_Out(REPORT_ERROR, 0, CST(B_HEADER_SHORT, name, size));
        else
            Report_At(__LINE__).Print_Out(REPORT_ERROR, 0, CST(NOT_A_B_FILE, name));
        return result;
    }
    result.header = true;
    const int stored_blocks = data[B_Header_Layout::BLOCKS];
    // An unknown block count does not stop the reading, which goes on with three blocks.
    if (stored_blocks != 1 && stored_blocks != 3)
        Report_At(__LINE__).Print_Out(REPORT_WARNING, 0,
                                      CST(B_BLOCKS_UNKNOWN, name, stored_blocks));
    RAWDATA records[MAX_B_RECORDS];
    PBN_RECORD position;
    size_t at = B_Header_Layout::SIZE;
    // A file that ends right after its header is complete with no epochs, and nothing is reported.
    while (at < size) {
        const B_Epoch_Parse epoch =
            Parse_B_Epoch(data + at, size - at, header.blocks, position, records);
        // There is no search for a later epoch: without a trusted count the start of the next one
        // is unknown. Epochs already given to the visitor stay counted.
        if (epoch.status != B_Epoch_Parse::Whole) {
            result.cut_short = true;
            result.zero_tail = epoch.status == B_Epoch_Parse::Zero_Tail;
            Report_B_Epoch_Problem(Report_At(__LINE__), epoch, name, at, result.epochs,
                                   header.blocks);
            break;
        }
        // Both buffers are overwritten on the next turn, so the visitor must copy what it wants to
        // keep.
        visitor.B_Epoch(position, records, at);
        ++result.epochs;
        result.records += position.raw_count;
        // A whole epoch holds at least a position record, so the offset grows on each turn and the
        // loop ends.
        at += epoch.size;
    }
    // The offset just past the last whole epoch; it equals size when nothing was cut short.
    result.end = at;
    return result;
}

}  // namespace rawfiles
