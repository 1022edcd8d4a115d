/*
 * Turns the decoder's records and the run's reports into output text. Each one goes through Take
 * with two lambdas: one formats it at once, the other copies it into the chunk being filled.
 * Hand_Over submits a chunk to the formatting threads, where Format writes its text and Recycle
 * puts it back into the pool. mutex_ covers the filling and the order of submission, pool_mutex_
 * the free list and the ownership of chunks. The job of a formatting thread takes only
 * pool_mutex_, which matters because Submit is called with mutex_ held.
 */
#include "record_stream.h"

#include "contracts/blocks/a_data_block.h"

Record_Stream::Record_Stream(const Block_Output& formatter, Output_Stream& output,
                             Run_Summary& summary, unsigned threads, bool each_record)
    : formatter_(formatter), output_(output), summary_(summary), each_record_(each_record) {
    if (threads > 1)
        parallel_ = std::make_unique<Ordered_Formatter>(
            threads,
            [this](std::string& text) {
                output_.Write(text);
                if (each_record_) output_.Flush();
            },
            4 * size_t{threads});
}

Record_Stream::~Record_Stream() {
    if (parallel_) {
        {
            // The last chunk is often part full, and no later record will come to push it out.
            std::lock_guard<std::mutex> lock(mutex_);
            Hand_Over();
        }
        parallel_.reset();  // writes what was handed over
    }
}

// Without formatting threads mutex_ is not used and the record is written before the call returns.
// Otherwise keep copies it under the lock, so the order in the chunk is the order of arrival. The
// chunk leaves when keep calls it full, when each record has to go out at once, or at 128 entries
// (4 * 32), which bounds chunks that hold few or no epochs.
template <typename Write_Now, typename Keep>
void Record_Stream::Take(Write_Now&& write_now, Keep&& keep) {
    if (!parallel_) {
        output_.Write_With(write_now);
        if (each_record_) output_.Flush();
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    Chunk& chunk = Current();
    const bool full = keep(chunk);
    if (full || each_record_ || chunk.order.size() >= CHUNK_RECORDS) Hand_Over();
}

void Record_Stream::Observation_Epoch(const Obs_Epoch& epoch) {
    summary_.Count_Record(Block_Kind::Observation, epoch.week * 604800.0 + epoch.sec, &epoch);
    Take([&](std::string& out) { formatter_.Append_Observation(epoch, out); },
         [&](Chunk& chunk) {
             // Recycle sets epoch_count back but leaves the epochs in place, so Assign overwrites
             // an old slot and can reuse its memory. The first epoch of a chunk gets index 0 and
             // makes the count 1; the 32nd gets index 31 and makes the chunk full.
             if (chunk.epoch_count == chunk.epochs.size()) chunk.epochs.emplace_back();
             chunk.epochs[chunk.epoch_count].Assign(epoch);
             chunk.order.push_back({Chunk::Kind::Observation, Index(chunk.epoch_count++)});
             return chunk.epoch_count >= CHUNK_EPOCHS;
         });
}

void Record_Stream::Position(const Position_Fix& fix) {
    summary_.Count_Record(Block_Kind::Position, fix.week * 604800.0 + fix.sec);
    Take([&](std::string& out) { formatter_.Append_Position(fix, out); },
         [&](Chunk& chunk) {
             chunk.order.push_back({Chunk::Kind::Position, Index(chunk.fixes.size())});
             chunk.fixes.push_back(fix);
             return false;
         });
}

template <typename Record>
void Record_Stream::Navigation(Block_Kind kind, const Record& record) {
    summary_.Count_Record(kind, 0.0);
    Take([&](std::string& out) { formatter_.Append_Record(record, out); },
         [&](Chunk& chunk) {
             chunk.order.push_back({Chunk::Kind::Navigation, Index(chunk.navigation.size())});
             // The variant takes the alternative of the record's own type, so the visit in Format
             // reaches the same Append_Record as the direct path.
             chunk.navigation.emplace_back(record);
             return false;
         });
}

void Record_Stream::Ephemeris(const KeplerData& record) {
    Navigation(Block_Kind::Ephemeris, record);
}

void Record_Stream::Glonass_Ephemeris(const GlonassEph& record) {
    Navigation(Block_Kind::Glonass_Ephemeris, record);
}

void Record_Stream::Almanac(const almanac& record) {
    Navigation(Block_Kind::Almanac, record);
}

void Record_Stream::Ionosphere(const IONOT& record) {
    Navigation(Block_Kind::Ionosphere, record);
}

void Record_Stream::Utc(const UTCT& record) {
    Navigation(Block_Kind::Utc, record);
}

// Takes over the caller's hold on the block, which is released once after formatting: here with
// one thread, in Format otherwise. The count has to come before Take, because the block may
// already be released when Take returns. Null is ignored.
void Record_Stream::Other_Record(Posted_Block* block) {
    if (!block) return;
    summary_.Count_Block(*block);
    Take(
        [&](std::string& out) {
            formatter_.Append(*block, out);
            block->Data_Block()->Release();
        },
        [&](Chunk& chunk) {
            chunk.order.push_back({Chunk::Kind::Block, Index(chunk.blocks.size())});
            chunk.blocks.push_back(block);
            return false;
        });
}

void Record_Stream::Add_Report(const Report& report) {
    Take([&](std::string& out) { formatter_.Append_Report(report, out); },
         [&](Chunk& chunk) {
             chunk.order.push_back({Chunk::Kind::Report, Index(chunk.reports.size())});
             chunk.reports.push_back(report);
             return false;
         });
}

void Record_Stream::Flush() {
    if (!parallel_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The part-filled chunk has to be submitted first, as the formatter knows only what it was
        // given. The lock ends before the wait, so other threads can go on handing over records.
        Hand_Over();
    }
    parallel_->Flush();
}

Record_Stream::Chunk& Record_Stream::Current() {
    if (current_) return *current_;
    // Taken while the caller holds mutex_. The order is mutex_ first, then pool_mutex_; taking
    // them the other way round elsewhere could deadlock.
    std::lock_guard<std::mutex> lock(pool_mutex_);
    if (free_.empty()) {
        // Chunks are held by unique_ptr, so the plain pointers in free_, current_ and the
        // submitted jobs stay valid when this vector grows.
        chunks_.push_back(std::make_unique<Chunk>());
        Chunk& made = *chunks_.back();
        made.order.reserve(CHUNK_RECORDS);
        made.epochs.resize(CHUNK_EPOCHS);
        free_.push_back(&made);
    }
    current_ = free_.back();
    free_.pop_back();
    return *current_;
}

// Needs mutex_ held, so that chunks are submitted in the order they were filled. With no current
// chunk it does nothing. current_ is cleared before the submission, so the next record starts
// another chunk and this one belongs to its job alone.
void Record_Stream::Hand_Over() {
    Chunk* chunk = current_;
    if (!chunk) return;
    current_ = nullptr;
    parallel_->Submit([this, chunk](std::string& out) {
        Format(*chunk, out);
        Recycle(chunk);
    });
}

// Walks the order list and fetches each record from the storage of its kind. Entries Observation
// 0, Position 0, Observation 1 write the first epoch, the first fix, then the second epoch.
void Record_Stream::Format(Chunk& chunk, std::string& out) const {
    for (const Chunk::Entry& entry : chunk.order) switch (entry.kind) {
            case Chunk::Kind::Observation:
                formatter_.Append_Observation(chunk.epochs[entry.index], out);
                break;
            case Chunk::Kind::Position:
                formatter_.Append_Position(chunk.fixes[entry.index], out);
                break;
            case Chunk::Kind::Navigation:
                std::visit([&](const auto& record) { formatter_.Append_Record(record, out); },
                           chunk.navigation[entry.index]);
                break;
            case Chunk::Kind::Block: {
                Posted_Block* block = chunk.blocks[entry.index];
                formatter_.Append(*block, out);
                block->Data_Block()->Release();
                break;
            }
            case Chunk::Kind::Report:
                formatter_.Append_Report(chunk.reports[entry.index], out);
                break;
        }
}

// Clearing the vectors keeps their capacity for the next use. The block pointers can simply be
// dropped, since Format has released the blocks. The chunk goes on the free list last: from then
// on another thread may fill it.
void Record_Stream::Recycle(Chunk* chunk) {
    chunk->order.clear();
    chunk->epoch_count = 0;
    chunk->fixes.clear();
    chunk->navigation.clear();
    chunk->blocks.clear();
    chunk->reports.clear();
    std::lock_guard<std::mutex> lock(pool_mutex_);
    free_.push_back(chunk);
}
