// What every output adaptor holds (the host's data target and the posting raw
// decoder, neither owned) and how it hands a block over.
#pragma once

#include "contracts/blocks/a_data_block.h"
#include "contracts/host/ov_data_target.h"
#include "contracts/host/ov_raw_decoder.h"

enum class On_Post_Failure { Release, Delete };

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

  protected:
    template <class Block>
    bool Post(Block* block, On_Post_Failure how = On_Post_Failure::Release) const {
        return Post_Block(target_, decoder_, Posting_Pointer(block), how);
    }

  private:
    OvDataTarget* target_;
    OvRawDecoder* decoder_;
};
