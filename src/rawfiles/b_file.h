// Reading a B file: the 90-byte header, then per epoch the 67-byte position
// record and its raw observation records (97 bytes with C/A, L1 and L2, 35
// with C/A only, as header byte 47 says). The records are handed on exactly as
// stored; a record cut short ends the reading with a report, everything
// before it kept. Zeros where a position record should be (a disk or a copy
// that failed) are no record: they end the reading with one report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "decode/ashtech/raw_records.h"
#include "platform/kernel/reports.h"

namespace rawfiles {

struct B_Header {
    unsigned char bytes[B_Header_Layout::SIZE] = {};
    std::string model, board, firmware;  // texts without their zero padding
    unsigned field_16 = 0;
    uint32_t week = 0;  // as stored: 10-bit on older firmware
    int blocks = 3;     // signal blocks per satellite: 1 or 3
};

// True when data starts with a B header.
bool Looks_Like_B_Header(const unsigned char* data, size_t size);
// Parses the header; false (nothing reported) when data is no B header.
bool Parse_B_Header(const unsigned char* data, size_t size, B_Header& header);

class B_Epoch_Visitor {
  public:
    virtual ~B_Epoch_Visitor() = default;
    // One epoch: its position record and position.raw_count raw records (with
    // C/A only, the L1 and L2 blocks are zero). offset: of the position record.
    virtual void B_Epoch(const PBN_RECORD& position, const RAWDATA* records, size_t offset) = 0;
};

struct B_Read_Result {
    bool header = false;  // a B header was found
    size_t epochs = 0;
    size_t records = 0;
    size_t end = 0;          // bytes read as whole records (header included)
    bool cut_short = false;  // reading ended before the end of the data
    bool zero_tail = false;  // it ended at zeros where a position record should be
};

// Reads the epochs of a whole B file held in memory; name is used in
// reports (none when quiet).
B_Read_Result Read_B_File(const std::string& name, const unsigned char* data, size_t size,
                          B_Epoch_Visitor& visitor, bool quiet = false);

// The second of week of the first position record; nullopt without one.
std::optional<double> First_Position_Tow(const unsigned char* data, size_t size);

// The receivers track at most 24 satellites: no epoch holds more records.
constexpr int MAX_B_RECORDS = 24;

// One epoch at the start of available bytes: whole (its size), cut short by
// the end of the bytes, no position record there, or zeros where the
// position record should be (size: the zero bytes that follow).
struct B_Epoch_Parse {
    enum Status { Whole, Short, Not_A_Position, Zero_Tail } status;
    size_t size;
};
// Copies the epoch's position and its records (room for MAX_B_RECORDS) out.
B_Epoch_Parse Parse_B_Epoch(const unsigned char* data, size_t available, int blocks,
                            PBN_RECORD& position, RAWDATA* records);
// Reports why reading stopped at offset at after epochs whole epochs.
void Report_B_Epoch_Problem(const Error_Handler::Located& report, const B_Epoch_Parse& problem,
                            const std::string& name, size_t at, size_t epochs, int blocks);

// Size of one raw record for a number of signal blocks.
constexpr size_t Raw_Record_Size(int blocks) {
    return blocks == 1 ? 4 + sizeof(CHAN_OBS) : sizeof(RAWDATA);
}

}  // namespace rawfiles
