// The receiver-independent base of every receiver decoder: the client of a
// byte source, nine typed data servers and the command channel at once. It
// keeps the receiver's identity texts, the receiver time of the last epoch
// and the GPS-UTC leap-second state, and validates every epoch it passes on.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "decode/framework/command_server.h"
#include "decode/framework/type_code_phase.h"
#include "platform/kernel/byte_server.h"
#include "platform/kernel/object_server.h"
#include "types/gps_time.h"

// Receiver numbers.
enum Decoder_Number : int {
    DN_NONE = 0,
    DN_SCA12 = 20,
    DN_GG24 = 25,
    DN_Z12 = 30,
    DN_ZFX = 31,
    DN_Z18 = 35,
    DN_NDV2200 = 40,
    DN_NDV2204 = 41,
};

class Decoder : public Byte_Client,
                public Obs_Server,
                public Alm_Server,
                public Pos_Server,
                public IONO_Server,
                public UTC_Server,
                public Event_Server,
                public Met_Server,
                public WAAS_Server,
                public Voltage_Server,
                public virtual Type_Code_Phase,
                public Command_Server {
  public:
    static constexpr const char* CLASS_NAME = "Decoder Basisklasse";
    static constexpr int TEXT_SIZE = 65;

    Decoder(char const* const name, Decoder_Number number, long size);
    ~Decoder() override;

    // Primary interface, in slot order.
    bool Send(Byte_Server& source, CL_Mesg code) override;
    virtual int max_Sats() { return 0; }
    virtual void EnableWAAS(bool) {}
    virtual void Idle() {}
    virtual int Get_Receiver_ID() { return -1; }
    virtual bool ConfigMetInterface(const char*, const char*, int, unsigned long, unsigned char,
                                    unsigned char, unsigned char) {
        return false;
    }
    virtual void ConfigureTrackingModes(int, int, int, int, int) {}
    virtual bool Get_Voltage() { return true; }
    virtual void EnablePhaseSmoothing(bool) {}
    virtual void EnableClockSteering(bool) {}
    virtual void EnableCodeSmoothing(bool) {}
    virtual bool IsDualFrequency() { return true; }
    virtual void SetDualFrequency(bool) {}
    virtual void Check_Time(unsigned int week, double seconds);

    // Servers: one implementation for all nine.
    bool Connect(Object_Client* client) override;
    bool Disconnect() override;
    void Reset_Data() override;
    bool Send_Obs(EPO_DATA*& epoch) override;
    bool Send_UTC(UTCT*& utc) override;
    // Command channel: the port that receives the command bytes.
    bool Connect(Byte_Client* port) override;

    // A further interface of this decoder for hosts, by the id it declares
    // (say Ashtech_Controls::HOST_INTERFACE_ID), or null. Virtual, so that a
    // host reaches it across the module boundary without the decoder's code.
    virtual void* Host_Interface(int) { return nullptr; }

    static const char* ClassName() { return CLASS_NAME; }
    const char* Name() const override { return ClassName(); }
    bool IsValid() const override;
    bool IsInheritedFrom(const char* name) const override;

    void Clear_Info();
    const char* Get_Receiver_Type() const { return receiver_type; }
    const char* Get_Serial_Number() const { return serial_number; }
    const char* Get_Firmware_Version() const { return firmware_version; }
    // Copies of the identity texts, safe to take from another thread.
    std::string Receiver_Type_Text() const;
    std::string Serial_Number_Text() const;
    std::string Firmware_Version_Text() const;
    void UsedAsRover(bool rover);
    bool IsUsedAsRover() const { return used_as_rover; }
    double Get_rtime() const;

    // Written by the identification on the host's thread, read by the
    // reader thread while it decodes.
    std::atomic<Decoder_Number> decoder_number;
    int leap_seconds = 0;
    int leap_seconds_future = 0;
    unsigned int leap_week = 0;
    unsigned int leap_time = 0;

  protected:
    // Sets one identity text (locked; cut to 64 characters).
    void Set_Text(char* field, const char* text);
    // Passes a code to every connected client, then to the port.
    void Pass_On(CL_Mesg code);
    Error_Handler::Located Report_At(int line) const { return Errors().Set(SOURCE_FILE, line); }

    static constexpr const char* SOURCE_FILE = "DECODE\\DECODER";

    Gps_Time rtime;
    char receiver_type[TEXT_SIZE] = {};
    char serial_number[TEXT_SIZE] = {};
    char firmware_version[TEXT_SIZE] = {};
    bool used_as_rover = false;

  private:
    void Validate_Signal(EPO_DATA& epoch, int n, int k);
    mutable std::mutex text_mutex_;
    mutable std::mutex rtime_mutex_;
};
