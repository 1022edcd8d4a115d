// Command lines of the Ashtech receivers. Per-model rows: 0 Z-12, 1 GG24,
// 2 SCA-12, 3 uZ-12, 4 Z-18; a %c takes the port letter.
#include "decode/ashtech/ashtech.h"

// Holds the command texts that the query and setting methods send. For the per-model tables Row
// picks the entry by model, and Command formats it, raises it to upper case and sends it line by
// line with a wait after each line feed. Each line therefore needs its own line ending, and an
// entry may use no more placeholders than its caller passes: Get_Data supplies eight port letters
// for the start sequences.
const char* const Ashtech::COMMAND_INIT[MODEL_COUNT] = {
    // Z-12
    "$PASHS,OUT,%c,SAL,BIN\r\n"
    "$PASHS,OUT,%c,MBN,PBN,SNV,BIN\r\n"
    "$PASHS,MSV,1\r\n"
    "$PASHS,ZMD,A\r\n"
    "$PASHQ,ION\r\n",
    // GG24
    "$PASHS,TSC,GPS\r\n"
    "$PASHS,SYS,MIX\r\n"
    "$PASHS,NME,PBN,%c,ON\r\n"
    "$PASHS,NME,MCA,%c,ON\r\n"
    "$PASHS,NME,SNV,%c,ON\r\n"
    "$PASHS,NME,SAL,%c,ON\r\n"
    "$PASHS,NME,SNG,%c,ON\r\n"
    "$PASHS,NME,SAG,%c,ON\r\n"
    "$PASHS,MSV,1\r\n"
    "$PASHQ,ION\r\n",
    // SCA-12
    "$PASHS,NME,PBN,%c,ON\r\n"
    "$PASHS,NME,MCA,%c,ON\r\n"
    "$PASHS,NME,SNV,%c,ON\r\n"
    "$PASHS,NME,SAL,%c,ON\r\n"
    "$PASHS,MSV,1\r\n"
    "$PASHQ,ION\r\n",
    // uZ-12
    "$PASHS,OUT,%c,SAL,BIN\r\n"
    "$PASHS,OUT,%c,MBN,PBN,SNV,BIN\r\n"
    "$PASHQ,ION\r\n",
    // Z-18
    "$PASHS,TSC,GPS\r\n"
    "$PASHS,SYS,MIX\r\n"
    "$PASHS,NME,PBN,%c,ON\r\n"
    "$PASHS,NME,MPC,%c,ON\r\n"
    "$PASHS,NME,SNV,%c,ON\r\n"
    "$PASHS,NME,SAL,%c,ON\r\n"
    "$PASHS,NME,SNG,%c,ON\r\n"
    "$PASHS,NME,SAG,%c,ON\r\n"
    "$PASHS,MSV,1\r\n"
    "$PASHS,ZMD,A\r\n"
    "$PASHQ,ION\r\n"
    "$PASHQ,PRT\r\n",
};

const char* const Ashtech::COMMAND_STOP[MODEL_COUNT] = {
    "$PASHS,OUT,%c\r\n", "$PASHS,NME,ALL,%c,OFF\r\n", "$PASHS,NME,ALL,%c,OFF\r\n",
    "$PASHS,OUT,%c\r\n", "$PASHS,OUT,%c\r\n",
};

const char* const Ashtech::COMMAND_GETPOS[MODEL_COUNT] = {
    "$PASHQ,PBN\r\n", "$PASHQ,NME,PBN,%c,ON\r\n", "$PASHQ,NME,PBN,%c,ON\r\n",
    "$PASHQ,PBN\r\n", "$PASHQ,PBN\r\n",
};

// Get_Ephemeris passes the port letter twice for the rows with two queries; rows with fewer
// placeholders ignore the surplus.
const char* const Ashtech::COMMAND_GETEPH[MODEL_COUNT] = {
    "$PASHQ,SNV\r\n", "$PASHQ,SNV,%c\r\n$PASHQ,SNG,%c\r\n", "$PASHQ,SNV,%c\r\n",
    "$PASHQ,SNV\r\n", "$PASHQ,SNV,%c\r\n$PASHQ,SNG,%c\r\n",
};

const char* const Ashtech::COMMAND_GETONEGPSEPH[MODEL_COUNT] = {
    "$PASHQ,SNV,%d\r\n", "", "", "$PASHQ,SNV,%d\r\n", "",
};

const char* const Ashtech::COMMAND_GETALM[MODEL_COUNT] = {
    "$PASHQ,SAL\r\n", "$PASHQ,SAL,%c\r\n$PASHQ,SAG,%c\r\n", "$PASHQ,SAL,%c\r\n",
    "$PASHQ,SAL\r\n", "$PASHQ,SAL,%c\r\n$PASHQ,SAG,%c\r\n",
};

// Get_UTC_IONO passes a single letter, so a row can hold at most one %c.
const char* const Ashtech::COMMAND_GETUTC[MODEL_COUNT] = {
    "$PASHQ,ION\r\n", "$PASHQ,ION,%c\r\n", "$PASHQ,ION,%c\r\n", "$PASHQ,ION\r\n", "$PASHQ,ION\r\n",
};

// Command_Line and Set_Speed put this text into the channel unformatted, so it must stay free of
// placeholders.
const char* const Ashtech::COMMAND_PORT = "$PASHQ,PRT\r\n";
const char* const Ashtech::COMMAND_RESET = "$PASHS,RST\r\n";
const char* const Ashtech::COMMAND_ELEVATION = "$PASHS,ELM,%2.2d\r\n";
const char* const Ashtech::COMMAND_ENABLESAT = "$PASHS,USE,%2.2d,%c\r\n";
const char* const Ashtech::COMMAND_SETINTERSEC = "$PASHS,RCI,%d\r\n";
// Used for intervals under a second: 500 ms is sent as 0.500.
const char* const Ashtech::COMMAND_SETINTERMSEC = "$PASHS,RCI,%d.%3.3d\r\n";
// Port letter, then the COM_SPEED index as a digit: port A at 9600 gives SPD,A,5.
const char* const Ashtech::COMMAND_SETSPEED = "$PASHS,SPD,%c,%c\r\n";
const char* const Ashtech::COMMAND_GETRID = "$PASHQ,RID\r\n";
const char* const Ashtech::COMMAND_RTC_OFF = "$PASHS,RTC,OFF\r\n";
const char* const Ashtech::COMMAND_RTC_BASE = "$PASHS,RTC,BAS,%c\r\n";
// Degrees and minutes run together at fixed width, so 48.5 degrees north prints as 4830.0000,N.
// Longitude takes three degree digits, and the height always carries its sign, as in +00123.40.
const char* const Ashtech::COMMAND_SETPOS =
    "$PASHS,POS,%02.2d%07.4f,%c,%03.3d%07.4f,%c,%+09.2f\r\n";
