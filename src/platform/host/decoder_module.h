// A decoder module loaded by a host: the library, its LoadApp called with the
// host's application object, and the factory it registered under 788.
//
//   platform::Host_Application host;
//   platform::Decoder_Module module;
//   if (!module.Open(path, host)) Fail(module.Error());
//   OvRawDecoder* raw = module.Factory()->CreateRawDecoder(0, 0);
//   ... raw->Destroy();
//   module.Close();  // after every instance is destroyed
#pragma once

#include <string>

#include "contracts/host/ov_decoder_factory.h"
#include "platform/dynamic_library.h"
#include "platform/host/host_application.h"

namespace platform {

class Decoder_Module {
  public:
    // Signature of a module's one plain export.
    using Load_App_Function = int (*)(OvUnknown* host);
    static constexpr const char* LOAD_APP = "LoadApp";

    Decoder_Module() = default;
    ~Decoder_Module() { Close(); }
    Decoder_Module(const Decoder_Module&) = delete;
    Decoder_Module& operator=(const Decoder_Module&) = delete;

    // Loads the module, calls its LoadApp with the host and takes the factory
    // the module registered. False with Error() telling why; nothing stays
    // loaded then.
    bool Open(const std::string& path, Host_Application& host);
    // Releases the factory (which unregisters it) and unloads the module.
    // Every instance the factory made must have been destroyed before.
    void Close();

    OvDecoderFactory* Factory() const { return factory_; }
    // What LoadApp answered (0 on success).
    int Load_Result() const { return load_result_; }
    const std::string& Error() const { return error_; }

  private:
    Dynamic_Library library_;
    OvDecoderFactory* factory_ = nullptr;
    int load_result_ = -1;
    std::string error_;
};

}  // namespace platform
