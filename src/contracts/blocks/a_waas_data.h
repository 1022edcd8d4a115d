// The WAAS block: the fast corrections a WAAS message leaves in force.
#pragma once

#include "contracts/blocks/a_data_block.h"

class AWAASData : public ADataBlock {
  public:
    static constexpr int MAX_CORRECTIONS = 51;
    static constexpr int BLOCKS = 4;

    Block_Kind Kind() const override { return Block_Kind::Waas; }

    // Number of the WAAS satellite that sent the message.
    virtual int Sat() const = 0;
    // Message type, -1 until set.
    virtual int Message() const = 0;
    virtual int Working() const = 0;
    // Number of corrections held.
    virtual int NumSat() const = 0;
    // Correction i (0 .. NumSat() - 1): pseudorange correction in metres,
    // UDREI, satellite number, degradation indicator; -1 outside.
    virtual double Prc(int i) const = 0;
    virtual int Udre(int i) const = 0;
    virtual int Id(int i) const = 0;
    virtual int DegF(int i) const = 0;
    // Age in seconds of the fast corrections that correction slot k belongs to.
    virtual double GetDelay(int k) const = 0;

  protected:
    ~AWAASData() = default;
};
