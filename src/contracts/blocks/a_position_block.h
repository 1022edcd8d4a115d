// The position block: one receiver position with its covariance.
#pragma once

#include <cstdint>

#include "contracts/blocks/a_data_block.h"

class APositionBlock : public ADataBlock {
  public:
    // The host's classifications of a position; the values are the host's.
    enum class Creator : std::int32_t {};
    enum class Quality : std::int32_t {};
    enum class ProcessingType : std::int32_t {};

    static constexpr int COVARIANCE_ENTRIES = 6;

    Block_Kind Kind() const override { return Block_Kind::Position; }

    virtual int Week() const = 0;
    // X, Y, Z in metres, WGS-84.
    virtual const double* Pos() const = 0;
    // 3 x 3 symmetric matrix, packed: (0,0), (1,0), (1,1), (2,0), (2,1), (2,2).
    virtual const double* Covariance() const = 0;
    virtual Quality GetQuality() const = 0;
    virtual ProcessingType GetProcessingType() const = 0;
    virtual Creator GetCreator() const = 0;
    virtual bool ProcessingOK() const = 0;

  protected:
    APositionBlock() = default;
    ~APositionBlock() = default;
};
