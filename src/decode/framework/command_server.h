// The command side of every decoder: the operations a host can ask of a
// receiver, each with a neutral default, and the channel through which the
// command bytes reach the receiver's port.
#pragma once

#include "platform/kernel/string_byte_server.h"

class Command_Server : public virtual String_Byte_Server {
  public:
    // Where Command_Server is the most-derived class, it builds its command
    // channel with this name and size.
    Command_Server(char const* const name, long size);

    // Formats like printf (2048 characters at most) and sends the text with
    // the escapes '#' line feed, '~' carriage return, '$'/'&' push out and
    // pause a second, and the backslash escapes. A text that does not fit the
    // buffer is reported and not sent at all.
    bool SendString(char const* const format, ...) __attribute__((format(printf, 2, 3)));
    // Sends an already formatted text with the escapes.
    bool Send_Escaped(const char* text);

    // The line speed of the port connected to the command channel.
    bool Set_Speed(unsigned long speed) override;
    unsigned long Get_Speed() override;

    // Display name: ClassName of this class, Name of the most-derived one.
    static const char* ClassName() { return "Command-Server for Receiver"; }
    virtual const char* Name() const { return ClassName(); }
    bool IsInheritedFrom(const char* name) const override;

    virtual bool Receiver_Ready() { return false; }
    virtual bool Receiver_Set_Elevation(unsigned short) { return false; }
    virtual bool Receiver_Enable_Sat(unsigned short sat) { return Receiver_Sat(sat, true, false); }
    virtual bool Receiver_Disable_Sat(unsigned short sat) {
        return Receiver_Sat(sat, false, false);
    }
    virtual bool Receiver_Sat(unsigned short, bool, bool) { return false; }
    virtual bool Set_SampleRate(unsigned long) { return false; }
    virtual unsigned long Get_SampleRate() { return 0; }
    virtual bool Set_Speed_2(unsigned long) { return false; }
    virtual unsigned int Get_Port() { return 0; }
    virtual bool Init(Byte_Server& source, unsigned int speed) = 0;
    virtual bool Stop() { return false; }
    virtual bool Get_Ephemeris() { return false; }
    virtual bool Get_Almanac() { return false; }
    virtual bool Get_UTC_IONO() { return false; }
    virtual bool Get_Info() { return false; }
    virtual bool Get_OrgFileData();
    virtual bool Get_Data() { return false; }
    virtual bool Set_Pos(double, double, double, char*, char*) { return false; }
    // Waits the first argument in milliseconds (through the system clock).
    virtual void Sleep(unsigned long ms, int) const;
    virtual bool RTCM_Start(unsigned int) { return false; }
    virtual bool RTCM_Stop() { return false; }
    virtual bool RTCM_Set_Port(unsigned int) { return false; }
    virtual unsigned int RTCM_Get_Port() { return 0; }
    virtual bool RTCM_UseCA() { return false; }
    virtual bool RTCM_UseL1P() { return false; }
    virtual bool RTCM_Set_trans_speed(unsigned long) { return false; }
    virtual unsigned long RTCM_Get_trans_speed() { return 0; }
    virtual bool RTCM_Set_serial_speed(unsigned long) { return false; }
    virtual unsigned long RTCM_Get_serial_speed() { return 0; }
    virtual bool RTCM_Aktiv() { return false; }
    virtual bool RTCM_Set_Health(unsigned int) { return false; }
    virtual bool RTCM_Set_ID(unsigned int) { return false; }
    virtual bool RTCM_Set_Quality(unsigned int) { return false; }
    virtual bool RTCM_Set_MaxAge(unsigned int) { return false; }
    virtual bool RTCM_EnableMesg(int, unsigned int) { return false; }
    virtual bool RTCM_DisableMesg(int) { return false; }
    virtual bool RTCM_SetMesg16(char* const) { return false; }
    virtual bool RTCM_EnableAuto() { return false; }
    virtual bool RTCM_DisableAuto() { return false; }

    static constexpr int SEND_BUFFER_SIZE = 2048;
};
