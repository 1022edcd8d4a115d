// RTCM 3 from a running decoder to any number of outputs (files, a TCP
// server, an NTRIP caster, NTRIP sources), for `ashtech serve` and
// `ashtech log --rtcm`. The writer's epoch blocks go to every output; a file
// replayed at its own pace waits here, through the system's clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ntrip/servers.h"
#include "ntrip/source_client.h"
#include "replacing_file.h"
#include "rtcm_command.h"
#include "serve_urls.h"

struct Serve_Settings {
    std::vector<std::string> urls;
    Rtcm_Settings rtcm;
    std::string users_file;
    unsigned period_hours = 0;  // file outputs: one file per so many hours, 0 one file
    size_t client_queue = 60;   // epochs a client may lag before it is dropped
    bool realtime = false;      // replay at the epochs' own pace
    bool relay = false;         // no input: the casters take a source's frames
    double reconnect_s = 1.0;   // sources: the first pause before connecting again
};

class Rtcm_Service : public rtcm::Block_Output {
  public:
    Rtcm_Service();
    ~Rtcm_Service() override;
    // Reads the users file, starts the servers and sources. False with a
    // message (nothing started then).
    bool Start(const Serve_Settings& settings, std::string& error);
    // The writer to attach to the decoder, with the input's site information.
    Raw_Epoch_Sink& Writer(const rawfiles::Prepared_Input* input);
    // Connected clients of every server.
    size_t Clients() const;
    void Rtcm_Block(const uint8_t* data, size_t size, double gps_seconds) override;
    // Ends every output cleanly: what is queued is sent, files are finished.
    // False with a message when a file failed.
    bool Finish(std::string& error);
    int Epochs() const { return writer_ ? writer_->Epochs_Written() : 0; }

  private:
    struct File_Output;
    void Pace(double gps_seconds);

    Serve_Settings settings_;
    std::unique_ptr<rtcm::Writer> writer_;
    std::vector<std::unique_ptr<File_Output>> files_;
    std::vector<std::unique_ptr<ntrip::Network_Server>> servers_;
    std::vector<std::unique_ptr<ntrip::Source_Client>> sources_;
    bool paced_ = false;
    double first_epoch_ = 0.0, first_monotonic_ = 0.0;
    bool finished_ = false;
};

// For log: a service on the decoder when --rtcm names outputs (null
// otherwise, and null with a message when it cannot start).
class Ashtech_Controls;
struct Attached_Rtcm {
    std::unique_ptr<Rtcm_Service> service;
    Ashtech_Controls* decoder = nullptr;
    Raw_Epoch_Sink* sink = nullptr;
    ~Attached_Rtcm();
    bool Finish(std::string& error);
};
std::unique_ptr<Attached_Rtcm> Start_Rtcm_Service(const Serve_Settings& settings,
                                                  Ashtech_Controls& decoder, std::string& error);
