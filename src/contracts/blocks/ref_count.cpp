// Instance registration of the data blocks. It lives in the platform library
// with the other contract classes, so that a host that checks or casts a
// block's dynamic type links without the decoder module.
#include "contracts/blocks/ref_count.h"

#include "contracts/host/a_ref_count_man.h"
#include "platform/host/sync_objects.h"
#include "platform/host/win_app.h"

namespace {

// Serialises the calls into the host's instance manager (initial and maximum
// count 1).
CSemaphore& Block_Registration_Semaphore() {
    static CSemaphore semaphore(1, 1);
    return semaphore;
}

// Tells the host's instance manager, if the application object is one.
void Tell_Instance_Manager(const CString& class_name, bool created) {
    CSemaphore& semaphore = Block_Registration_Semaphore();
    if (!semaphore.Lock(INFINITE)) return;
    CWinApp* app = AfxGetModuleState()->m_pCurrentWinApp.load();
    if (auto* manager = dynamic_cast<ARefCountMan*>(app)) {
        if (created)
            manager->ObjectCreated(0, class_name);
        else
            manager->ObjectDestroyed(0, class_name);
    }
    semaphore.Unlock();
}

}  // namespace

RefCount::RefCount(const char* class_name) : m_className(class_name) {
    Tell_Instance_Manager(m_className, true);
}

RefCount::RefCount(const RefCount& other) : m_className(other.m_className) {
    Tell_Instance_Manager(m_className, true);
}

RefCount& RefCount::operator=(const RefCount& other) {
    m_className = other.m_className;
    return *this;
}

RefCount::~RefCount() {
    Tell_Instance_Manager(m_className, false);
}
