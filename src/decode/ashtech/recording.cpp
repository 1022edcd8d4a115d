// Raw recording: the B file (header, position records, raw observation
// records) and the E file (ephemeris records), switched to a new pair every
// file period.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "decode/ashtech/ashtech.h"
#include "platform/clock.h"
#include "platform/file_lock.h"

namespace {

constexpr unsigned long HOUR = 3600;
constexpr unsigned long DAY = 86400;
constexpr unsigned long NEVER = 4294967295UL;
constexpr double RID_QUERY_PAUSE_S = 10.0;

// A site character as it may appear in a file name: letters in upper case,
// digits, '-' and '_'; anything else (zero, '*', '.', '?', white space, path
// separators, bytes above 127, ...) becomes '_'.
char File_Name_Char(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
        return static_cast<char>(c);
    return '_';
}

// The four site characters of text (which ends early at a zero byte).
void Set_Site(char (&site)[5], const char* text, size_t max) {
    bool ended = false;
    for (size_t i = 0; i < 4; ++i) {
        if (!ended && (i >= max || text[i] == '\0')) ended = true;
        site[i] = ended ? '_' : File_Name_Char(static_cast<unsigned char>(text[i]));
    }
    site[4] = '\0';
}

// The period in whole hours, never below one hour.
unsigned long Whole_Hours(unsigned long period) {
    const unsigned long hours = period / HOUR * HOUR;
    return hours < HOUR ? HOUR : hours;
}

// "%s<kind>%s" of prefix and name into out; false when it does not fit.
bool Build_Name(char (&out)[257], const char* prefix, char kind, const char* name) {
    const int n = std::snprintf(out, sizeof out, "%s%c%s", prefix, kind, name);
    return n >= 0 && static_cast<size_t>(n) < sizeof out;
}

// Until the identification arrives, the records appended to an existing B
// file keep the size its own header gives them. The file stays at its end.
void Take_Record_Size(std::FILE* file, unsigned char (&header)[B_Header_Layout::SIZE]) {
    unsigned char existing[B_Header_Layout::SIZE];
    if (std::fseek(file, 0, SEEK_SET) == 0 &&
        std::fread(existing, 1, sizeof existing, file) == sizeof existing) {
        const unsigned char blocks = existing[B_Header_Layout::BLOCKS];
        if (blocks == 1 || blocks == 3) header[B_Header_Layout::BLOCKS] = blocks;
    }
    std::fseek(file, 0, SEEK_END);
}

constexpr int REPORT_NOT_CONTINUED = 5220;
constexpr int REPORT_WRITTEN_BY_ANOTHER_RUN = 5221;
const Catalogue_Entry RECORDING_REPORTS[] = {
    {REPORT_NOT_CONTINUED, "{1} is not continued ({2}): recording into {3}"},
    {REPORT_WRITTEN_BY_ANOTHER_RUN, "{1} is being written by another run: not recorded"},
};
const Catalogue_Section recording_reports(RECORDING_REPORTS, 2);

// Why the existing B file open in file cannot take the records of the
// recording whose header is header (its model known when receiver_known);
// nullptr when it can: its header is whole and names the same receiver and
// signal blocks, and its last record is whole.
const char* Why_Not_Continued(std::FILE* file, const unsigned char (&header)[B_Header_Layout::SIZE],
                              bool receiver_known) {
    unsigned char existing[B_Header_Layout::SIZE];
    if (std::fseek(file, 0, SEEK_SET) != 0 ||
        std::fread(existing, 1, sizeof existing, file) != sizeof existing ||
        std::memcmp(existing, "Version:", 8) != 0)
        return "its header is missing or cut short";
    const int blocks = existing[B_Header_Layout::BLOCKS] == 1 ? 1 : 3;
    if (receiver_known) {
        char model[10] = {};
        std::memcpy(model, header + B_Header_Layout::MODEL, sizeof model);
        if (model[0] == 0) std::memcpy(model, "Z-XII", 5);  // as the header will say
        const int recording_blocks = header[B_Header_Layout::BLOCKS] == 1 ? 1 : 3;
        if (std::memcmp(existing + B_Header_Layout::MODEL, model, sizeof model) != 0 ||
            blocks != recording_blocks)
            return "it holds the session of another receiver";
    }
    const long record =
        blocks == 1 ? static_cast<long>(4 + sizeof(CHAN_OBS)) : static_cast<long>(sizeof(RAWDATA));
    if (std::fseek(file, 0, SEEK_END) != 0) return "it cannot be read";
    const long size = std::ftell(file);
    long at = B_Header_Layout::SIZE;
    while (at < size) {
        PBN_RECORD position;
        if (size - at < static_cast<long>(sizeof position) || std::fseek(file, at, SEEK_SET) != 0 ||
            std::fread(&position, sizeof position, 1, file) != 1)
            return "its last record is cut short";
        at += static_cast<long>(sizeof position) + position.raw_count * record;
    }
    std::fseek(file, 0, SEEK_END);
    return at == size ? nullptr : "its last record is cut short";
}

bool Write_All(std::FILE* file, const void* data, size_t size) {
    return std::fwrite(data, 1, size, file) == size;
}

}  // namespace

void Ashtech::Set_E_B_File(Raw_File_Name_Callback callback, unsigned long period,
                           char const* site) {
    Recording_Lock lock(recording_mutex);
    Close_Raw_Files();
    file_period = Whole_Hours(period);
    // The next position epoch opens a pair, also when recording was on
    // already: the pair closed above must not stay closed until its period
    // ends.
    file_start = 0;
    name_callback = callback;
    next_switch = callback ? file_start + file_period : NEVER;
    if (site)
        Set_Site(site_name, site, 4);
    else
        Set_Site(site_name, pbn_record.site, sizeof pbn_record.site);
}

void Ashtech::Close_Raw_Files() {
    Recording_Lock lock(recording_mutex);
    // A file that received nothing (no ephemeris came in its period) is not
    // left behind empty; only a regular file of our own making is removed,
    // never a device or what a link leads to.
    auto close = [](std::FILE*& file, const char* name) {
        if (!file) return;
        std::fclose(file);
        file = nullptr;
        std::error_code ec;
        if (std::filesystem::symlink_status(name, ec).type() ==
                std::filesystem::file_type::regular &&
            std::filesystem::file_size(name, ec) == 0 && !ec)
            std::filesystem::remove(name, ec);
    };
    close(e_file, e_file_name);
    close(b_file, b_file_name);
}

void Ashtech::OpenFiles(unsigned long t) {
    if (!name_callback || t == 0) return;
    const char hour_letter = static_cast<char>('A' + (t % DAY) / HOUR);
    Close_Raw_Files();
    const unsigned long period = Whole_Hours(file_period);
    file_start = t / period * period;
    next_switch = file_start + period;

    // A site that was not known when the recording began is the data's
    // once its first position has come, as in the RINEX files of the run.
    if (std::strcmp(site_name, "____") == 0)
        Set_Site(site_name, pbn_record.site, sizeof pbn_record.site);
    int year = 0, day = 0;
    char* prefix = name_callback(static_cast<double>(t), year, day);
    if (!prefix) return;
    // The session letter of the hour, or the next one whose B file is free
    // or can be continued: a file cut short or of another receiver is never
    // written on.
    bool fits = false;
    std::FILE* b = nullptr;
    char refused_name[257] = {};
    const char* refused_why = nullptr;
    for (char letter = hour_letter; letter <= 'Z' && !b; ++letter) {
        char name[32];
        std::snprintf(name, sizeof name, "%4s%c%2.2d.%3.3d", site_name, letter,
                      (year % 100 + 100) % 100, day);
        fits = Build_Name(e_file_name, prefix, 'E', name) &&
               Build_Name(b_file_name, prefix, 'B', name);
        if (!fits) break;
        b = std::fopen(b_file_name, "r+b");
        if (!b) break;  // a new file
        const bool empty = std::fseek(b, 0, SEEK_END) == 0 && std::ftell(b) == 0;
        if (empty) break;
        if (const char* why = Why_Not_Continued(b, b_header, rid_received != 0)) {
            if (!refused_why) {
                std::memcpy(refused_name, b_file_name, sizeof refused_name);
                refused_why = why;
            }
            std::fclose(b);
            b = nullptr;
            fits = letter < 'Z';
        } else {
            break;
        }
    }
    std::free(prefix);
    if (fits && refused_why)
        Report_At(__LINE__).Print_Out(
            2, 9, CST(REPORT_NOT_CONTINUED, refused_name, refused_why, b_file_name));

    // A name cut short would open some other file: such a pair stays closed.
    e_file = fits ? std::fopen(e_file_name, "a+b") : nullptr;
    if (!e_file) {
        Report_At(__LINE__).Print_Out(3, 9, CST(253, e_file_name));
    } else {
        Get_Ephemeris();
        Report_At(__LINE__).Print_Out(0, 0, CST(255, e_file_name));
    }

    if (!fits) {
        if (b) std::fclose(b);
        Report_At(__LINE__).Print_Out(3, 9, CST(253, b_file_name));
        return;
    }
    b_file = b;
    // An existing file goes on at its end, without a second header; one
    // left empty (no identification came before it was closed) still needs
    // its header.
    bool fresh = false;
    if (b_file) {
        fresh = std::fseek(b_file, 0, SEEK_END) == 0 && std::ftell(b_file) == 0;
        if (!fresh && !rid_received) Take_Record_Size(b_file, b_header);
    } else {
        b_file = std::fopen(b_file_name, "wb");
        if (!b_file) {
            Report_At(__LINE__).Print_Out(3, 9, CST(253, b_file_name));
            return;
        }
        fresh = true;
    }
    // Another run recording the same receiver hour into this folder holds
    // the pair: nothing of this run goes into it.
    for (std::FILE* file : {e_file, b_file}) {
        if (!file || platform::Try_Lock_For_Writing(file)) continue;
        Report_At(__LINE__).Print_Out(
            3, 9, CST(REPORT_WRITTEN_BY_ANOTHER_RUN, file == b_file ? b_file_name : e_file_name));
        Close_Raw_Files();
        return;
    }
    b_header_pending = fresh ? 1 : 0;
    if (fresh) {
        if (rid_received)
            write_B_File_header();
        else
            Get_RID();
    }
    Report_At(__LINE__).Print_Out(0, 0, CST(256, b_file_name));
}

void Ashtech::write_B_File_header() {
    if (!b_file) return;
    if (!rid_received) {
        if (platform::Seconds_Between(platform::Wall_Now(), rid_request_clock) > RID_QUERY_PAUSE_S)
            Get_RID();
        return;
    }
    if (!b_header_pending) return;

    // The fixed parts, and the texts an identification leaves unchanged.
    std::memset(b_header + B_Header_Layout::VERSION, 0, 10);
    std::memcpy(b_header + B_Header_Layout::VERSION, "Version:", 8);
    b_header[B_Header_Layout::HEADER_BYTE] = 3;
    if (b_header[B_Header_Layout::MODEL] == 0)
        std::memcpy(b_header + B_Header_Layout::MODEL, "Z-XII", 5);
    if (b_header[B_Header_Layout::BOARD] == 0)
        std::memcpy(b_header + B_Header_Layout::BOARD, "N/A", 3);
    const uint32_t week = gps_week;
    for (int i = 0; i < 4; ++i)
        b_header[B_Header_Layout::WEEK + i] = static_cast<unsigned char>(week >> (8 * i));

    if (!Write_All(b_file, b_header, sizeof b_header) || std::fflush(b_file) != 0) {
        Report_At(__LINE__).Print_Out(3, 15, CST(257, b_file_name));
        return;
    }
    Report_At(__LINE__).Print_Out(0, 0, CST(258));
    b_header_pending = 0;
}

void Ashtech::Write_B_Epoch(double g) {
    Recording_Lock lock(recording_mutex);
    if (name_callback && g >= 0.0 && static_cast<double>(next_switch) <= g)
        OpenFiles(static_cast<unsigned long>(g + 0.01));
    if (!b_file) return;
    if (b_header_pending) write_B_File_header();
    if (b_header_pending) {
        Report_At(__LINE__).Print_Out(3, 47, CST(270, RID_HEADER_STR, b_file_name));
        return;
    }

    if (!Write_All(b_file, &pbn_record, sizeof pbn_record) || std::fflush(b_file) != 0)
        Report_At(__LINE__).Print_Out(3, 15, CST(251, "RAWNAV", b_file_name));

    const int count =
        pbn_record.raw_count < MAX_RAW_RECORDS ? pbn_record.raw_count : MAX_RAW_RECORDS;
    bool reported = false;
    auto Report_Raw_Failure = [&] {
        Report_At(__LINE__).Print_Out(3, 15, CST(251, "RAWDATA", b_file_name));
        reported = true;
    };
    if (b_header[B_Header_Layout::BLOCKS] == 3) {
        if (!Write_All(b_file, raw_records, sizeof(RAWDATA) * count)) Report_Raw_Failure();
    } else {
        // C/A only: the four leading bytes and the first signal block.
        constexpr size_t LEAD = offsetof(RAWDATA, obs);
        for (int i = 0; i < count; ++i)
            if (!Write_All(b_file, &raw_records[i], LEAD) ||
                !Write_All(b_file, &raw_records[i].obs[0], sizeof(CHAN_OBS)))
                Report_Raw_Failure();
    }
    if (std::fflush(b_file) != 0 && !reported) Report_Raw_Failure();
}

void Ashtech::Write_GPS_E_Record(unsigned char prn, const unsigned char* fields_le, size_t size) {
    Recording_Lock lock(recording_mutex);
    if (!e_file) return;
    unsigned char record[129];
    if (size > sizeof record - 1) size = sizeof record - 1;
    record[0] = prn;
    std::memcpy(record + 1, fields_le, size);
    if (!Write_All(e_file, record, size + 1) || std::fflush(e_file) != 0)
        Report_At(__LINE__).Print_Out(3, 15, CST(250, prn, e_file_name));
}
