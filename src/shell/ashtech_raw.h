// The raw decoder instance of the Ashtech receivers: the host's handle on one
// receiver connection. Its hidden window exists only for the timer that keeps
// repeated ephemeris requests from reaching the receiver.
//
// The window is made with the instance (the factory's CreateRawDecoder) and
// binds to the message loop of the creating thread, whose pumping then
// delivers the timer: a host that constructs a platform::Message_Loop on that
// thread must keep pumping it (Run, Pump_Pending, Pump_For). On a thread
// without a loop the instance runs a loop of its own on a thread of its own.
#pragma once

#include <memory>

#include "platform/host/dialog.h"
#include "platform/host/loop_thread.h"
#include "shell/raw_decoder.h"

// Marker interface of this family's instances.
class OvAshtechRaw {
  protected:
    ~OvAshtechRaw() = default;
};

class CAshtechRaw : public CDialog, public CRawDecoder, public OvAshtechRaw {
  public:
    static constexpr UINT DIALOG_TEMPLATE = 101;
    static constexpr UINT_PTR REQUEST_TIMER_ID = 32115;
    static constexpr UINT REQUEST_LOCK_MS = 2000;
    // Chosen model type before any decoder was built.
    static constexpr int NO_MODEL = 0;

    explicit CAshtechRaw(CWnd* parent = nullptr);
    ~CAshtechRaw() override;

    int Destroy() override;                           // 0
    const char* GetTypeName() override;               // 2
    bool Create(OvUnknown* host) override;            // 3
    using CDialog::Create;                            // the window's own Create stays in sight
    bool QueryEphemeris(int unused) override;         // 13
    CString GetFamilyName() override;                 // 17
    CString GetReceiverName() override;               // 18
    int GetFrequencies(int unused) override;          // 21
    int MapSelector(int k) override;                  // 22
    bool SetSampleInterval(double seconds) override;  // 26
    int Spare28(int) override { return 1; }           // 28
    bool CreateReceiverDecoder(DecoderSettings* settings) override;  // 50

    // Synchronised replay (only for a simulator-file source): pauses the
    // source once an epoch reaches the release time; the controller's grant
    // raises the release time and resumes a source whose decoder is behind it.
    void Time_Reached(Gps_Time t) override;
    void Run_Until(Gps_Time t) override;

    int Chosen_Model_Type() const { return chosen_model_type; }

  protected:
    // The request lock ends with the first timer message.
    void OnTimer(UINT_PTR id) override;
    CWnd* Timer_Window() override { return this; }

    int chosen_model_type = NO_MODEL;
    // The window's loop when the creating thread had none.
    std::unique_ptr<platform::Loop_Thread> own_loop;

  private:
    bool Replays() const;
};
