// An Ashtech receiver that is really attached to a port: the port search at
// start-up, the receiver port's speed, and the RTCM reference-station
// operations.
#pragma once

#include "decode/ashtech/ashtech.h"

class Ashtech_Real : public Ashtech {
  public:
    static constexpr const char* CLASS_NAME = "Real Ashtech";

    Ashtech_Real(char const* const name, Decoder_Number number, bool no_receiver_control);
    ~Ashtech_Real() override;

    // The receiver port's speed as last reported; 0 while the port is unknown.
    unsigned long Get_Speed() override;
    bool Init_Port(Byte_Server& source, unsigned int speed) override;
    bool IsInheritedFrom(const char* name) const override;

    bool RTCM_Start(unsigned int port) override;
    bool RTCM_Stop() override;
    bool RTCM_Set_Port(unsigned int port) override;
    unsigned int RTCM_Get_Port() override;
    bool RTCM_Aktiv() override;
    bool RTCM_Set_trans_speed(unsigned long bps) override;
    unsigned long RTCM_Get_trans_speed() override { return rtcm_trans_speed.load(); }
    bool RTCM_Set_serial_speed(unsigned long baud) override;
    unsigned long RTCM_Get_serial_speed() override { return rtcm_serial_speed.load(); }
    bool RTCM_Set_Health(unsigned int h) override;
    bool RTCM_Set_ID(unsigned int id) override;
    bool RTCM_Set_Quality(unsigned int q) override;
    bool RTCM_Set_MaxAge(unsigned int s) override;
    bool RTCM_EnableMesg(int type, unsigned int rate) override;
    bool RTCM_DisableMesg(int type) override;
    bool RTCM_SetMesg16(char* const text) override;
    bool RTCM_EnableAuto() override;
    bool RTCM_DisableAuto() override;

    std::atomic<unsigned long> rtcm_trans_speed{0};
    std::atomic<unsigned long> rtcm_serial_speed{0};

  protected:
    static constexpr const char* REAL_SOURCE_FILE = "DECODE\\ASH_REAL";
    static constexpr const char* RTCM_SOURCE_FILE = "DECODE\\ASHRTCM";
};
