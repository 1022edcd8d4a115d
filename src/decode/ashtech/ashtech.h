// The decoder for the byte stream of Ashtech receivers (and of the Nordivane
// receivers, which speak the same protocol once switched into it).
//
// One class, split across files by concern:
//   ashtech_core.cpp        construction, reset, constants
//   framing.cpp             synchronisation, tag recognition, byte needs, PRT, banner, Idle
//   observations.cpp        MPC and MCA readers, epoch assembly, Send_Obs
//   receiver_time.cpp       time of each epoch from the sequence tags
//   position_id.cpp         PBN and RID readers, interval supervision
//   commands.cpp            command lines and the command-side operations
//   receiver_start.cpp      Init and Stop
//   type_check.cpp          identification of the connected receiver
//   navigation_gps.cpp      SNV, SAL/ALM, ION readers
//   navigation_glonass.cpp  SNG, SAG readers
//   recording.cpp           B and E files
//   almanac_files.cpp       ALM files
//
// The state below is public so that hosts and tests can inspect it; fields
// that the host thread and the stream thread share are atomics.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <vector>

#include "contracts/host/ashtech_controls.h"
#include "contracts/host/stored_clocks.h"
#include "decode/ashtech/big_endian_io.h"
#include "decode/ashtech/raw_epoch_sink.h"
#include "decode/ashtech/raw_records.h"
#include "decode/framework/constellation_decoders.h"

// The SAL/ALM message as read (fields in message order, semicircle units).
struct ALMSTRCT {
    short prn;  // satellite number - 1
    short health;
    float e;
    long toa;
    float i0;
    float omegadot;
    double roota;
    double omega0;
    double omega;
    double m0;
    float af0;
    float af1;
    unsigned short alm_week;  // almanac week as sent
    unsigned short msg_week;  // week of the message
    long msg_second;          // second of week of the message
    unsigned short checksum;
};

// The SAG message as read.
struct GLOALM_STRCT {
    short slot;
    short channel;
    short health;
    float e;
    long day;  // almanac day number
    float delta_i;
    float lambda;
    float t_lambda;
    float omega;
    float delta_t;
    float unused;
    float clock;
    unsigned short checksum;
};

// Hosts reach the decoder through Ashtech_Controls (contracts/host/ashtech_controls.h).
class Ashtech : public GPS_GLONASS_Decoder, public BigEndianIO, public Ashtech_Controls {
  public:
    static constexpr const char* CLASS_NAME = "Ashtech Base";

    enum Read_State : int {
        READ_IDLE = 0,
        READ_SYNC = 1,
        READ_HEADER = 2,
        READ_VERSION = 3,
        READ_TAG = 4,
        READ_SNV = 5,
        READ_SNG = 6,
        READ_SAG = 7,
        READ_MCA = 8,
        READ_MPC = 10,
        READ_PBN = 11,
        READ_ALM = 12,
        READ_ION = 13,
        READ_PRT = 18,
        READ_RID = 19,
        READ_BANNER = 20,
        READ_BANNER_NUMBER = 21,
        GOT_NAK = 22,
        GOT_ACK = 23,
    };

    // Framing.
    static const char* const ASHTECH_HEADER_STR;  // "PASHR,"
    static constexpr int ASHTECH_HEADER_LEN = 6;
    static constexpr int ID_HEADER_LEN = 4;
    static const char* const P_L1_L2_HEADER_STR;  // "MPC,"
    static constexpr int LEN_L1_L2_SUFFIX = 95;
    static const char* const CA_CODE_HEADER_STR;  // "MCA,"
    static constexpr int LEN_MCA_SUFFIX = 42;
    static const char* const POS_HEADER_STR;  // "PBN,"
    static constexpr int LEN_POS_SUFFIX = 56;
    static const char* const EPH_HEADER_STR;  // "SNV,"
    static constexpr int LEN_EPH_SUFFIX = 132;
    static const char* const ALM_HEADER_STR1;  // "ALM,"
    static const char* const ALM_HEADER_STR2;  // "SAL,"
    static constexpr int LEN_ALM_SUFFIX = 70;
    static const char* const UTC_HEADER_STR;  // "ION,"
    static constexpr int LEN_UTC_SUFFIX = 76;
    static const char* const GLO_EPH_HEADER_STR;  // "SNG,"
    static constexpr int LEN_GLO_EPH_SUFFIX = 82;
    static const char* const GLO_ALM_HEADER_STR;  // "SAG,"
    static constexpr int LEN_GLO_ALM_SUFFIX = 44;
    static const char* const RID_HEADER_STR;   // "RID,"
    static const char* const PORT_HEADER_STR;  // "PRT,"
    static constexpr int LEN_PORT_SUFFIX = 3;
    static const char* const ACK_HEADER_STR;   // "ACK*"
    static const char* const NACK_HEADER_STR;  // "NAK*"
    static const char* const SAT_HEADER_STR;   // "SAT,"
    // Reply templates; their lengths are taken once at start-up.
    static const char* const RID_TEMPLATE;         // "ZM,30,4PRT,C50,1C00"
    static const char* const NDV_PREFIX_TEMPLATE;  // "__ 00000000"
    static const char* const NDV_SUFFIX_TEMPLATE;  // "  0114"
    static const int LEN_RID_SUFFIX;
    static const int LEN_NDV_PREFIX;
    static const int LEN_NDV_SUFFIX;

    // Port speeds by speed code '0' to '9'.
    static const unsigned long COM_SPEED[10];
    static constexpr int COM_SPEED_COUNT = 10;

    // Command lines; the per-model ones are indexed by `model`.
    static constexpr int MODEL_COUNT = 5;
    static const char* const COMMAND_INIT[MODEL_COUNT];
    static const char* const COMMAND_STOP[MODEL_COUNT];
    static const char* const COMMAND_GETPOS[MODEL_COUNT];
    static const char* const COMMAND_GETEPH[MODEL_COUNT];
    static const char* const COMMAND_GETONEGPSEPH[MODEL_COUNT];
    static const char* const COMMAND_GETALM[MODEL_COUNT];
    static const char* const COMMAND_GETUTC[MODEL_COUNT];
    static const char* const COMMAND_PORT;          // "$PASHQ,PRT\r\n"
    static const char* const COMMAND_RESET;         // "$PASHS,RST\r\n"
    static const char* const COMMAND_ELEVATION;     // "$PASHS,ELM,%2.2d\r\n"
    static const char* const COMMAND_ENABLESAT;     // "$PASHS,USE,%2.2d,%c\r\n"
    static const char* const COMMAND_SETINTERSEC;   // "$PASHS,RCI,%d\r\n"
    static const char* const COMMAND_SETINTERMSEC;  // "$PASHS,RCI,%d.%3.3d\r\n"
    static const char* const COMMAND_SETSPEED;      // "$PASHS,SPD,%c,%c\r\n"
    static const char* const COMMAND_GETRID;        // "$PASHQ,RID\r\n"
    static const char* const COMMAND_RTC_OFF;       // "$PASHS,RTC,OFF\r\n"
    static const char* const COMMAND_RTC_BASE;      // "$PASHS,RTC,BAS,%c\r\n"
    static const char* const COMMAND_SETPOS;        // "$PASHS,POS,..."

    static constexpr int MAX_RAW_RECORDS = 24;
    static constexpr int EPH_SLOTS = 38;
    static constexpr int OBS_TIME_SLOTS = 64;

    Ashtech(char const* const name, Decoder_Number number, bool no_receiver_control);
    ~Ashtech() override;

    // --- Decoder slots ---
    bool Send(Byte_Server& source, CL_Mesg code) override;
    void Idle() override;
    // The leap-second switch happens in the time reconstruction instead.
    void Check_Time(unsigned int, double) override {}
    // Finds and starts the receiver's port (receiver classes).
    virtual bool Init_Port(Byte_Server& source, unsigned int speed) = 0;

    void Reset_Data() override;
    bool Send_Obs(EPO_DATA*& epoch) override;

    // --- Command side ---
    bool Receiver_Ready() override;
    bool Receiver_Set_Elevation(unsigned short degrees) override;
    bool Set_SampleRate(unsigned long ms) override;
    unsigned long Get_SampleRate() override;
    unsigned int Get_Port() override;
    bool Init(Byte_Server& source, unsigned int speed) override;
    bool Stop() override;
    bool Get_Ephemeris() override;
    bool Get_Almanac() override;
    bool Get_UTC_IONO() override;
    bool Get_OrgFileData() override;
    bool Get_Data() override;
    // Receiver port speed change, then the PC port's.
    bool Set_Speed(unsigned long speed) override;
    // The host's satellite selection reaches the receiver through the two-argument form.
    bool Receiver_Sat(unsigned short prn, bool use, bool) override {
        return Receiver_Sat(prn, use);
    }
    bool Receiver_Sat(unsigned short prn, bool use);
    bool Set_Pos(double x, double y, double z);
    bool Set_Pos(double x, double y, double z, char*, char*) override { return Set_Pos(x, y, z); }
    bool Get_RID();

    // --- Raw recording (Ashtech_Controls) ---
    void Set_E_B_File(Raw_File_Name_Callback callback, unsigned long period,
                      char const* site) override;

    // --- Raw-epoch sinks ---
    // Consumers of the raw epochs and navigation records (see
    // raw_epoch_sink.h), attached by hosts through Ashtech_Controls; the sink
    // must outlive its attachment. Safe while the stream runs.
    void Add_Raw_Sink(Raw_Epoch_Sink* sink) override;
    void Remove_Raw_Sink(Raw_Epoch_Sink* sink) override;

    // --- Week reference ---
    // An optional GPS week that resolves 10-bit weeks (nearest week with the
    // same value modulo 1024) and seeds the receiver week while no ephemeris
    // has taught it. A negative value removes it (the default).
    void Set_Week_Reference(int week) override;
    int Week_Reference() const override { return week_reference; }

    // --- Receiver speed (Ashtech_Controls) ---
    bool Set_Receiver_Speed(unsigned long speed) override;
    bool Line_Has_Own_Speed() override;
    void Set_Leap_Seconds(int seconds) override;
    void Set_Stored_Clocks(Stored_Clocks* clocks) override { stored_clocks.store(clocks); }
    // The host's record outlet: the shell's adaptors read it, the decoder keeps it only.
    void Set_Record_Outlet(Record_Outlet* outlet) override { record_outlet.store(outlet); }
    Record_Outlet* Outlet() const override { return record_outlet.load(); }
    std::atomic<Record_Outlet*> record_outlet{nullptr};
    // A week as sent, resolved: by the reference when set, else weeks below
    // 800 get 1024 added.
    unsigned Resolve_Week(unsigned week) const;

    bool IsInheritedFrom(const char* name) const override;

    // Messages recognised per tag, by the state the tag leads to ("SAT," leads
    // to READ_IDLE). Inline, so that a host can read them without linking.
    static constexpr int STATE_COUNT = 24;
    unsigned long Message_Count(Read_State s) const {
        return s >= 0 && s < STATE_COUNT ? message_counts[s].load(std::memory_order_relaxed) : 0;
    }
    std::atomic<unsigned long> message_counts[STATE_COUNT] = {};
    // The same for hosts, by tag (host_controls.cpp).
    unsigned long Message_Count(Ashtech_Message tag) const override;
    // A port reply gives letter and speed; a start that found none assumes a
    // letter without a speed.
    bool Receiver_Port_Found() const override {
        return port_letter.load() != ' ' && port_speed_code.load() != ' ';
    }
    const char* Decoder_Name() const override { return GetName(); }
    unsigned Identification_Code() const override { return rid_type.load(); }
    bool Stop_Receiver() override { return Stop(); }
    void* Host_Interface(int id) override;

    // Identification code: the two type letters of the last RID reply, the
    // first in the low byte; 0 before any reply.
    static constexpr uint16_t Rid_Code(const char (&letters)[3]) {
        return static_cast<uint16_t>(static_cast<unsigned char>(letters[0]) |
                                     static_cast<unsigned char>(letters[1]) << 8);
    }

    // --- Stream reader (public so that tests and tools can drive it) ---
    bool Run(Byte_Server& source);
    void Witch_Header(Byte_Server& source);
    bool Read_Port();
    bool read_Port(Byte_Server& source);
    // Message readers: false only when the body was incomplete.
    bool read_CA_L1_L2(Byte_Server& source);
    bool read_CA_Code(Byte_Server& source);
    bool read_Pos(Byte_Server& source);
    bool read_RID(Byte_Server& source);
    bool read_Eph(Byte_Server& source);
    bool read_Alm(Byte_Server& source);
    bool read_UTC(Byte_Server& source);
    bool read_GLO_Eph(Byte_Server& source);
    bool read_GLO_Alm(Byte_Server& source);

    // --- State ---
    std::atomic<bool> header_seen{false};
    const bool no_receiver_control;
    std::atomic<int> model{0};
    std::atomic<int> raw_signal_strength{0};
    std::atomic<uint16_t> rid_type{0};
    std::atomic<int> version_number{0};
    std::atomic<char> port_letter{' '};
    std::atomic<char> port_speed_code{' '};
    std::atomic<char> rtcm_port_letter{' '};
    int speed_count = 10;
    unsigned eph_time[EPH_SLOTS] = {};
    unsigned eph_due[EPH_SLOTS] = {};
    std::atomic<int> initialising{0};

    // Raw recording. The host sets it up (Set_E_B_File) while the reader
    // thread writes the files: the files, their names and settings, the B
    // header and the site are used under recording_mutex.
    using Recording_Lock = std::lock_guard<std::recursive_mutex>;
    mutable std::recursive_mutex recording_mutex;
    Raw_File_Name_Callback name_callback = nullptr;
    std::FILE* b_file = nullptr;
    std::FILE* e_file = nullptr;
    char b_file_name[257] = {};
    char e_file_name[257] = {};
    char site_name[5] = {'M', 'O', 'L', 'K', '\0'};
    unsigned long file_period = 3600;
    unsigned long file_start = 0;
    unsigned long next_switch = 4294967295UL;
    int rid_received = 0;
    int b_header_pending = 0;
    unsigned char b_header[B_Header_Layout::SIZE] = {};

    static constexpr int MAX_RAW_SINKS = 8;
    Raw_Epoch_Sink* raw_sinks[MAX_RAW_SINKS] = {};  // under recording_mutex
    int raw_sink_count = 0;

    RAWDATA raw_records[MAX_RAW_RECORDS] = {};
    PBN_RECORD pbn_record = {};  // its raw_count counts the valid raw_records
    Read_State state = READ_IDLE;
    EPO_DATA* epoch = nullptr;
    int msgs_expected = 0;
    int sat_count = 0;
    // The satellites of the epoch being assembled (bit prn) and the entry of
    // each one's first message.
    uint64_t entry_prns = 0;
    // A client takes the epoch being assembled. Without one it holds only
    // what the decoder itself reads and checks: satellite numbers, ranges,
    // phases and Dopplers.
    bool epoch_read = true;
    uint8_t entry_of_prn[64] = {};
    std::atomic<uint16_t> gps_week{0};
    std::atomic<int> tow{-1};
    uint16_t last_seq = 0xFFFF;
    uint16_t last_glo_seq = 0xFFFF;
    std::time_t last_epoch_clock = 0;
    unsigned alm_due = 0;
    unsigned utc_due = 0;
    std::atomic<std::time_t> alm_request_clock{0};
    std::atomic<std::time_t> eph_request_clock{0};
    std::atomic<std::time_t> utc_request_clock{0};
    std::atomic<std::time_t> rid_request_clock{0};
    std::atomic<std::time_t> pos_query_clock{0};
    std::atomic<std::time_t> prt_query_clock{0};
    double epoch_time = -1.0;
    // epoch_time was computed for the tag last_seq with a known receiver time;
    // until then a message with that tag counts as the start of a new epoch.
    bool epoch_time_known = false;
    // Closed epochs held until the next message, oldest first: one in a
    // clean stream; after an epoch cut short by a new tag (a wrong tag can do
    // that) all until the next position.
    std::vector<EPO_DATA*> held_epochs;
    std::vector<EPO_DATA*> releasing_epochs;  // storage of the list being released
    bool held_cut_short = false;
    // The week is known but no position has given the second yet: the epochs
    // since then carry only the time within the half hour of their tag and
    // wait for the position that closes them.
    bool second_awaited = false;
    int positions_in_step = 0;  // positions in a row that matched the epoch before
    // GPS second (since the origin) of the last valid position, -1 before
    // the first: no observation can be older.
    double last_pos_time = -1.0;
    uint16_t early_tag = 0xFFFF;  // tag last reported as older than a position
    uint16_t utc_missing_seq = 0;
    std::atomic<int> interval_ms{-1};
    std::atomic<int> pbn_interval_ms{0};
    int pbn_last_ms = 0;
    std::atomic<int> interval_misses{0};
    int last_obs_time[OBS_TIME_SLOTS] = {};
    std::atomic<int> week_reference{-1};                 // set by the host while the stream runs
    std::atomic<Stored_Clocks*> stored_clocks{nullptr};  // of the B files rebuilt into the stream
    // The week was once resolved by the below-800 rule without a reference
    // (reported once per decoder).
    mutable std::atomic<bool> week_rule_reported{false};

    // Signal-strength tables (built once).
    static const unsigned char* CA_table();
    static const unsigned char* P_table();

  protected:
    static constexpr const char* SOURCE_FILE = "DECODE\\ASHTECH";
    Error_Handler::Located Report_At(int line) const { return Errors().Set(SOURCE_FILE, line); }
    Error_Handler::Located Report_At(const char* file, int line) const {
        return Errors().Set(file, line);
    }

    // The one general writer of command lines: upper-cases the formatted text,
    // sends it line by line with the wait each line needs. 1 or 0.
    int Command(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // As Command; true only when the line really went out to the port (not
    // when nothing is connected or a receiver without control takes it).
    bool Command_Written(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int Command_Line(bool& written, const char* format, va_list args);
    // Type check after the port was found: the receiver number, -1 without
    // identification, 0 when the query could not be written.
    int Check_Type(Byte_Server& source);

    // Observation pieces.
    // Fields of a body in memory: elevation, azimuth and channel (false, reported,
    // for a channel out of range), and one signal block.
    bool Elevation_Azimuth_Channel(const unsigned char* bytes, RAWDATA& raw);
    static void Signal_Block(const unsigned char* bytes, CHAN_OBS& obs);
    bool CheckFlags(CHAN_OBS& obs, short& flag);
    // cut_short: a message with a new tag came before the last one.
    void CheckForSend(bool cut_short = false);
    // A closed epoch waits for the message after it: a position message
    // confirms its time or shows its tag to be wrong (epoch_checks.cpp).
    void Hold_Epoch(EPO_DATA* finished, bool cut_short);
    void Release_Held_Epochs();
    // The epoch at second t of the week: a message with left more to come
    // starts it or joins it.
    bool Assemble_At(double t, unsigned char left);
    bool Start_Awaiting_Second(unsigned short seq, unsigned char left);
    // Gives the epochs that waited for a second the half hour of the
    // position at seconds_of_week that closes them.
    void Place_Awaiting_Epochs(double seconds_of_week);
    // Frees the held epochs that keep(EPO_DATA*) refuses; the others stay in order.
    template <typename Keep>
    void Keep_Held_Epochs(Keep&& keep);
    // Frees the epoch being assembled.
    void Drop_Open_Epoch();
    // At the start of a new epoch: the held ones go unless one was cut short.
    void Release_Unsuspected_Epochs();
    // A valid position at GPS second g (since the origin) closes the epochs
    // before it: a pending epoch later than g is retimed or dropped.
    void Close_Epochs_At(double g, double seconds_of_week);
    bool Tag_In_Range(unsigned short seq);
    bool Position_Time_In_Week(int32_t time_ms) const;
    bool CalculateRecTime(unsigned short seq, unsigned char left);
    bool CorrectUTCOffset(unsigned short& seq);

    // Raw recording pieces.
    void OpenFiles(unsigned long t);
    void write_B_File_header();
    // Writes the position record and the raw records of the epoch at GPS
    // second g (called by the position reader).
    void Write_B_Epoch(double g);
    void Write_GPS_E_Record(unsigned char prn, const unsigned char* fields_le, size_t size);
    void WriteAlmanac(const ALMSTRCT& alm) const;
    void WriteAlmanac(const GLOALM_STRCT& alm) const;
    std::FILE* CreateAFile(const char* name) const;
    void Close_Raw_Files();
    // Hands the closed epoch at GPS week/second to every raw sink.
    void Notify_Raw_Epoch(int week, double g);
    // The identification as the B header holds it (recording lock held).
    Raw_Identity Identity_Of_Header() const;
    // Calls f(sink) for every raw sink, under the recording lock.
    template <typename F>
    void For_Raw_Sinks(F&& f) {
        Recording_Lock lock(recording_mutex);
        for (int i = 0; i < raw_sink_count; ++i) f(*raw_sinks[i]);
    }

    // Waits the time a line of n characters needs at the given speed plus a
    // margin (no division by zero: speed 0 counts as 9600).
    static unsigned long Line_Wait_Ms(unsigned long chars_times_10000, unsigned long speed,
                                      unsigned long margin);

    // --- stream reader helpers ---
  protected:
    // The four tag bytes of the message being read, as they came (for reports).
    char current_tag[ID_HEADER_LEN + 1] = {};
    // Answers the byte need of the present state (code 70).
    void Ask_Bytes(Byte_Server& source);
    // The stream reader on the bytes that are there (code 80): one step, and
    // the steps after it for as long as their bytes are there.
    void Step(Byte_Server& source);
    void Step_Once(Byte_Server& source);
    // Bytes the present state needs; 0 when it needs none (or restarts).
    long Need_Of_State() const;
    // MPC (dual) or MCA body.
    bool Read_Observation(Byte_Server& source, bool dual);
    // Reports the rejected signals (bit k of failed: signal k) of one satellite.
    void Report_Rejected(unsigned failed, int number, const CHAN_OBS* obs);
    // Stores one checked satellite into the pending epoch.
    void Store_Satellite(bool dual, int prn, const RAWDATA& raw, const CHAN_OBS* obs,
                         const short* flags);

    // --- navigation readers and raw recording ---
  public:
    // gps_week was seeded from the week reference and no healthy ephemeris
    // has taught the receiver week yet (the ephemeris reader still learns it).
    std::atomic<bool> week_from_reference{false};
    // GPS time (s) of the ephemeris that taught gps_week while the receiver's
    // second of week was unknown; -1 otherwise. The first position then
    // settles the week: the one that puts it next to that ephemeris, also
    // across the end of a week.
    std::atomic<int64_t> week_learnt_at{-1};

  protected:
    // Opens the almanac file of the day of the receiver time for update,
    // creating it when it does not exist; its name goes to name. Null while
    // recording is off, the receiver time is missing or the name callback
    // gives no prefix, and (reported) when the file cannot be opened.
    std::FILE* Open_Almanac_File(char* name, size_t size) const;
};
