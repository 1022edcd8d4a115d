// The session's record outlet: the decoder's records (contracts/host/record_outlet.h)
// and the run's reports straight to the output lines, without a data block per
// record. With one thread each record is formatted on the thread that hands it
// over (the decoder's) into the output's buffer. With more, the records are
// copied into chunks of whole epochs that go to the formatting threads and
// reach the output in the order they came; a chunk's memory is reused, so
// nothing is allocated per record, and the output is written by the
// formatting threads, never by the decoder's.
//
// Reports handed over by any thread keep their place among the records.
#pragma once

#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "block_output.h"
#include "contracts/host/record_outlet.h"
#include "ordered_formatter.h"
#include "output_stream.h"
#include "run_summary.h"

class Record_Stream final : public Record_Outlet {
  public:
    // threads: formatting threads (1: none of its own); each_record: every
    // record goes out at once (live logging).
    Record_Stream(const Block_Output& formatter, Output_Stream& output, Run_Summary& summary,
                  unsigned threads, bool each_record);
    ~Record_Stream();  // writes what was handed over
    Record_Stream(const Record_Stream&) = delete;
    Record_Stream& operator=(const Record_Stream&) = delete;

    void Observation_Epoch(const Obs_Epoch& epoch) override;
    void Position(const Position_Fix& fix) override;
    void Ephemeris(const KeplerData& record) override;
    void Glonass_Ephemeris(const GlonassEph& record) override;
    void Almanac(const almanac& record) override;
    void Ionosphere(const IONOT& record) override;
    void Utc(const UTCT& record) override;
    void Other_Record(Posted_Block* block) override;
    void Add_Report(const Report& report);
    // Everything handed over so far has reached the output stream.
    void Flush();

  private:
    // Records in the order they came, each kind in its own reused storage.
    struct Chunk {
        enum class Kind : unsigned char { Observation, Position, Navigation, Block, Report };
        struct Entry {
            Kind kind;
            unsigned index;  // in the storage of its kind
        };
        std::vector<Entry> order;
        std::vector<Obs_Epoch> epochs;  // the first epoch_count in use
        size_t epoch_count = 0;
        std::vector<Position_Fix> fixes;
        std::vector<std::variant<KeplerData, GlonassEph, almanac, IONOT, UTCT>> navigation;
        std::vector<Posted_Block*> blocks;  // owned until formatted
        std::vector<Report> reports;
    };
    // Whole epochs per chunk: some 8 KB of text each.
    static constexpr size_t CHUNK_EPOCHS = 32;
    static constexpr size_t CHUNK_RECORDS = 4 * CHUNK_EPOCHS;

    template <typename Record>
    void Navigation(Block_Kind kind, const Record& record);
    // One record: written at once (write_now(out)) with one thread, else
    // kept in the current chunk (keep(chunk), true when the chunk is full).
    template <typename Write_Now, typename Keep>
    void Take(Write_Now&& write_now, Keep&& keep);
    // With mutex_ held: the chunk being filled, a new one when there is none.
    Chunk& Current();
    void Hand_Over();
    static unsigned Index(size_t i) { return static_cast<unsigned>(i); }
    void Format(Chunk& chunk, std::string& out) const;
    void Recycle(Chunk* chunk);

    const Block_Output& formatter_;
    Output_Stream& output_;
    Run_Summary& summary_;
    const bool each_record_;
    std::mutex mutex_;  // the chunk being filled, the order of hand-overs
    Chunk* current_ = nullptr;
    std::mutex pool_mutex_;
    std::vector<std::unique_ptr<Chunk>> chunks_;   // every chunk made, under pool_mutex_
    std::vector<Chunk*> free_;                     // under pool_mutex_
    std::unique_ptr<Ordered_Formatter> parallel_;  // with more than one thread
};
