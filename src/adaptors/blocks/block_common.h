// The operations every block class shares: status and station id, and the
// ends of a block (Delete and Release destroy it at once; there is no count).
// Serialisation writes nothing.
#pragma once

#include <cmath>

#include "contracts/blocks/a_data_block.h"

// The class's defaults for a new block (and for a clone).
struct Block_Defaults {
    int status = 0;
    int station_id = 0;
    // SetStatus answers the new status when true, 0 otherwise.
    bool status_setter_answers_new = true;
};

// Seconds into the week of a time in seconds since GPS week 0.
inline double Seconds_Of_Week(double t) {
    return std::fmod(t, 604800.0);
}

template <class Interface>
class Block_Common : public Interface {
  public:
    int Delete() override {
        delete this;
        return 1;
    }
    void Release() override { delete this; }
    int Serialize(SOArchive&) override { return 0; }
    long BinarySize() override { return 0; }

    int SetStatus(int status) override {
        status_ = status;
        return defaults_.status_setter_answers_new ? status : 0;
    }
    int GetStatus() const override { return status_; }
    int GetStationID() const override { return station_id_; }
    int SetStationID(int id) override {
        station_id_ = id;
        return id;
    }

  protected:
    explicit Block_Common(const Block_Defaults& defaults)
        : defaults_(defaults), status_(defaults.status), station_id_(defaults.station_id) {}
    // Virtual here, after every slot of the interface: Delete and Release
    // destroy the most derived block.
    virtual ~Block_Common() = default;

    // Finishes a clone: the copy keeps this block's station id; its status is
    // the class default it was constructed with.
    NotifyData* Cloned(Block_Common* copy) const {
        copy->station_id_ = station_id_;
        return copy;
    }

  private:
    Block_Defaults defaults_;
    int status_;
    int station_id_;
};
