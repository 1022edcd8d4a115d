// What an emulated receiver does with each line it receives and with the
// passing of time, without any input or output of its own: the emulator
// (receiver_emulator.h) feeds it the lines read from the terminal and sends
// what it answers.
//
// Lines are understood only while the terminal's line speed is the
// receiver's own; otherwise the receiver answers bytes that make no sense at
// the PC's speed, as a real one would seem to.
#pragma once

#include <string>
#include <vector>

#include "receiver_emulator/emulated_model.h"
#include "receiver_emulator/epoch_stream.h"

namespace emulator {

struct Emulator_Settings {
    Emulated_Model model = Emulated_Model::Z12;
    char port_letter = 'A';
    unsigned long speed = 9600;  // the receiver's own line speed at the start
    bool output_on = false;      // sends data from the start (a talking receiver)
    bool answers_port_query = true;
    bool answers_rid = true;
    int satellites = 6;
    long first_epoch_ms = 66944000;  // GPS millisecond of week of the first epoch
    int interval_ms = 1000;
    // When not empty, the data sent instead of generated epochs, one epoch
    // (up to and with a PBN message) per interval.
    std::vector<unsigned char> recording;
    bool loop_recording = false;
    // The number field of the Nordivane version banner; empty: no banner.
    std::string version_field = "  0114";
};

class Receiver_Logic {
  public:
    explicit Receiver_Logic(const Emulator_Settings& settings);

    // One line as received (without its line end), the terminal's speed when
    // it arrived. Answers the bytes to send; understood tells whether the
    // receiver took the line in.
    std::string Handle_Line(const std::string& line, unsigned long terminal_speed,
                            bool& understood);
    // The data due at time now (seconds), sent at the terminal's speed.
    std::string Tick(double now, unsigned long terminal_speed);

    unsigned long Speed() const { return speed_; }
    bool Output_On() const { return output_on_; }
    bool Ashtech_Mode() const { return ashtech_mode_; }
    char Rtcm_Port() const { return rtcm_port_; }
    int Interval_Ms() const { return interval_ms_; }
    int Elevation_Mask() const { return elevation_mask_; }
    unsigned long Port_Speed(char letter) const;
    void Set_Answers_Port_Query(bool on) { settings_.answers_port_query = on; }
    void Set_Answers_Rid(bool on) { settings_.answers_rid = on; }

    static const unsigned long COM_SPEED[10];

  private:
    std::string Handle_Ashtech(const std::string& line, bool& understood);
    std::string Handle_Set(const std::vector<std::string>& f, bool& understood);
    std::string Handle_Query(const std::vector<std::string>& f, bool& understood);
    std::string Handle_Native(const std::string& line, bool& understood);
    void Switch_Output(bool on);
    void Reset();
    char Speed_Digit() const;

    Emulator_Settings settings_;
    const Model_Info& info_;
    unsigned long speed_;
    bool ashtech_mode_;
    bool output_on_;
    int interval_ms_;
    int elevation_mask_ = 10;
    char rtcm_port_ = ' ';
    unsigned long port_speeds_[4] = {9600, 9600, 9600, 9600};
    std::string position_;
    long epoch_ms_;
    double next_due_ = -1.0;
    Recorded_Stream recording_;
};

}  // namespace emulator
