// What every output adaptor holds (the host's data target and the posting raw
// decoder, neither owned) and how it hands a block over.
#pragma once

#include "contracts/blocks/a_data_block.h"
#include "contracts/host/ov_data_target.h"
#include "contracts/host/ov_raw_decoder.h"

class Record_Outlet;

enum class On_Post_Failure { Release, Delete };

// The record outlet the host attached to the decoder (null: none, blocks go
// to the target).
Record_Outlet* Outlet_Of(OvRawDecoder* decoder);

// Posts the block to the target's window as WM_DATA_BLOCK (first parameter
// the block, second the decoder). Without a target, without a live window,
// or when the post fails, the block is destroyed as `how` says. True when
// posted: the host owns the block from then on.
bool Post_Block(OvDataTarget* target, OvRawDecoder* decoder, Posted_Block* block,
                On_Post_Failure how);

// The pointer a block is posted with: its Posted_Block part, which begins
// the block object.
template <class Block>
Posted_Block* Posting_Pointer(Block* block) {
    return static_cast<ADataBlock*>(block);
}

class Adaptor_Target {
  public:
    Adaptor_Target(OvDataTarget* target, OvRawDecoder* decoder)
        : target_(target), decoder_(decoder) {}

    OvDataTarget* Target() const { return target_; }
    OvRawDecoder* Raw_Decoder() const { return decoder_; }
    Record_Outlet* Outlet() const { return Outlet_Of(decoder_); }

  protected:
    // Hands the block to the record outlet when there is one, else posts it.
    template <class Block>
    bool Post(Block* block, On_Post_Failure how = On_Post_Failure::Release) const {
        return Hand_Over(Posting_Pointer(block), how);
    }

  private:
    bool Hand_Over(Posted_Block* block, On_Post_Failure how) const;

    OvDataTarget* target_;
    OvRawDecoder* decoder_;
};
