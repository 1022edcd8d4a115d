// The module's WAAS block: the reception time and satellite of one WAAS
// message, its type, and the fast corrections in force after it.
#pragma once

#include <array>

#include "adaptors/blocks/block_common.h"
#include "contracts/blocks/a_waas_data.h"

class WAASData : public Block_Common<AWAASData> {
  public:
    static constexpr int DEFAULT_STATUS = 0x1113;
    static constexpr int DEFAULT_STATION_ID = -1;

    // time: seconds since GPS week 0; block_times: the times of the last
    // fast corrections of the four correction blocks (null: all -1).
    WAASData(double time, int satellite, const double* block_times);

    NotifyData* Clone() override;
    double Sec() const override { return 0.0; }
    double RSec() const override { return time_; }

    int Sat() const override { return satellite_; }
    int Message() const override { return message_; }
    int Working() const override { return working_; }
    int NumSat() const override { return count_; }
    double Prc(int i) const override { return Held(i) ? corrections_[i] : -1.0; }
    int Udre(int i) const override { return Held(i) ? udrei_[i] : -1; }
    int Id(int i) const override { return Held(i) ? ids_[i] : -1; }
    int DegF(int i) const override { return Held(i) ? degradation_[i] : -1; }
    // time - block time of k's correction block (13 slots each, the last 12).
    double GetDelay(int k) const override;

    void SetMessage(int message) { message_ = message; }
    void SetWorking(int working) { working_ = working; }
    // Appends one correction; ignored once 51 are held.
    void Add(int id, int udrei, double correction, int degradation);

  private:
    ~WAASData() override = default;
    bool Held(int i) const { return i >= 0 && i < count_; }

    double time_;
    int satellite_;
    int message_ = -1;
    int working_ = -1;
    int count_ = 0;
    std::array<double, MAX_CORRECTIONS> corrections_;
    std::array<int, MAX_CORRECTIONS> ids_;
    std::array<int, MAX_CORRECTIONS> udrei_;
    std::array<int, MAX_CORRECTIONS> degradation_;
    std::array<double, BLOCKS> block_times_;
};
