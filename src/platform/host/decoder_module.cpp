/*
 * Loads a module, has its entry function register a factory with the host, and holds that factory
 * until Close. A step that fails after loading unloads the library again, so factory_ is non-null
 * only while the module is loaded.
 */
#include "platform/host/decoder_module.h"

namespace platform {

bool Decoder_Module::Open(const std::string& path, Host_Application& host) {
    Close();
    error_.clear();
    if (!library_.Open(path)) {
        error_ = library_.Error();
        return false;
    }
    auto load_app = reinterpret_cast<Load_App_Function>(library_.Find(LOAD_APP));
    if (!load_app) {
        error_ = path + ": no " + LOAD_APP;
        library_.Close();
        return false;
    }
    load_result_ = load_app(host.Hand_Over());
    if (load_result_ != 0) {
        host.Release();  // the module took nothing
        error_ = path + ": LoadApp answered " + std::to_string(load_result_);
        library_.Close();
        return false;
    }
    factory_ = static_cast<OvDecoderFactory*>(host.Registered(OvDecoderFactory::REGISTRATION_ID));
    if (!factory_) {
        error_ = path + ": no decoder factory registered";
        library_.Close();
        return false;
    }
    return true;
}

void Decoder_Module::Close() {
    // Must come before the unload, since the factory's code belongs to the module.
    if (factory_) factory_->Release();
    factory_ = nullptr;
    library_.Close();
}

}  // namespace platform
