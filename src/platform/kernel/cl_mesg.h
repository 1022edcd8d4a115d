// Message codes that the kernel passes with every client Send.
#pragma once

enum CL_Mesg : int {
    CL_START = 10,         // the source has started (a decoder queries its port)
    CL_END = 20,           // the source has reached its end or lost its line
    CL_TICK = 30,          // periodic tick, about once a second
    CL_IDLE = 40,          // the source is idle (no bytes for a while)
    CL_PAUSE = 50,         // the source was paused
    CL_BYTES_NEEDED = 70,  // how many bytes (or records) does the client need?
    CL_DATA_READY = 80,    // the requested bytes or a record are there
    CL_REFUSE = 130,       // refusal probe: clients answer false
    CL_RESUME = 140,       // the source was resumed
    CL_REWIND = 150,       // the source was repositioned
    CL_IDLE_WORK = 200,    // explicit request for idle work
    CL_RESET = 20000,      // reset decoding

    // Type probes: a client answers true for the record type it takes.
    CL_PROBE_OBS = 10000,
    CL_PROBE_EPH = 10010,
    CL_PROBE_POS = 10020,
    CL_PROBE_ALM = 10030,
    CL_PROBE_UTC = 10040,
    CL_PROBE_VOLTAGE = 10041,
    CL_PROBE_EVENT = 10045,
    CL_PROBE_IONO = 10050,
    CL_PROBE_GLO_EPH = 10070,
    CL_PROBE_MET = 10080,
    CL_PROBE_WAAS = 10081,
};
