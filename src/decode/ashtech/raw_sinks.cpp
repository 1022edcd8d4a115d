// The consumers of raw epochs and navigation records.
#include <cstring>

#include "decode/ashtech/ashtech.h"

namespace {
constexpr int REPORT_TOO_MANY_SINKS = 5201;
const Catalogue_Entry SINK_REPORTS[] = {
    {REPORT_TOO_MANY_SINKS, "Raw-epoch sink not attached: at most {1} sinks"},
};
const Catalogue_Section sink_reports(SINK_REPORTS, 1);
}  // namespace

// The caller keeps ownership: only the pointer is stored. The lock is still held when
// Identity_Of_Header takes it again, so recording_mutex has to be re-entrant.
void Ashtech::Add_Raw_Sink(Raw_Epoch_Sink* sink) {
    if (!sink) return;
    Recording_Lock lock(recording_mutex);
    for (int i = 0; i < raw_sink_count; ++i)
        if (raw_sinks[i] == sink) return;
    // Tested after the duplicate scan, so attaching a sink twice stays silent even when the table
    // is full.
    if (raw_sink_count == MAX_RAW_SINKS) {
        Report_At(__LINE__).Print_Out(3, 0, CST(REPORT_TOO_MANY_SINKS, MAX_RAW_SINKS));
        return;
    }
    raw_sinks[raw_sink_count++] = sink;
    // A sink attached after the identification (log --rinex starts once the
    // receiver has answered) learns at once who the receiver is.
    if (rid_received) sink->Raw_Identification(Identity_Of_Header());
}

Raw_Identity Ashtech::Identity_Of_Header() const {
    Recording_Lock lock(recording_mutex);
    Raw_Identity identity;
    // Each text is 10 bytes without a guaranteed terminator; the zeroed eleventh byte of the
    // target ends it.
    std::memcpy(identity.model, b_header + B_Header_Layout::MODEL, 10);
    std::memcpy(identity.board, b_header + B_Header_Layout::BOARD, 10);
    std::memcpy(identity.firmware, b_header + B_Header_Layout::FIRMWARE, 10);
    identity.blocks = b_header[B_Header_Layout::BLOCKS] == 1 ? 1 : 3;
    identity.raw_signal_strength = raw_signal_strength != 0;
    return identity;
}

void Ashtech::Remove_Raw_Sink(Raw_Epoch_Sink* sink) {
    Recording_Lock lock(recording_mutex);
    for (int i = 0; i < raw_sink_count; ++i) {
        if (raw_sinks[i] != sink) continue;
        // Closing the gap keeps the calling order and leaves no null below raw_sink_count, which
        // the notify loop relies on.
        for (int j = i + 1; j < raw_sink_count; ++j) raw_sinks[j - 1] = raw_sinks[j];
        raw_sinks[--raw_sink_count] = nullptr;
        return;
    }
}

void Ashtech::Notify_Raw_Epoch(int week, double g) {
    Recording_Lock lock(recording_mutex);
    if (raw_sink_count == 0) return;
    Raw_Epoch e;
    e.week = week;
    e.gps_seconds = g;
    // Points at the decoder's own buffers, so a sink that needs the data later must copy it.
    e.position = &pbn_record;
    e.records = raw_records;
    // The count byte can reach 255, so it is capped at what raw_records holds; sinks should loop
    // on count, not position->raw_count.
    e.count = pbn_record.raw_count < MAX_RAW_RECORDS ? pbn_record.raw_count : MAX_RAW_RECORDS;
    e.blocks = b_header[B_Header_Layout::BLOCKS] == 1 ? 1 : 3;
    e.receiver_number = decoder_number.load();
    for (int i = 0; i < raw_sink_count; ++i) raw_sinks[i]->Raw_Epoch_Closed(e);
}
