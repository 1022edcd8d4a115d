/*
 * Puts the message loop in front of the process-wide Window_Registry, which keeps the queues,
 * timers and quit requests under the loop's address. Run and Pump_For repeat Pump_Pending, which
 * queues due timers, fixes a sequence bound and then takes and delivers one message at a time. The
 * registry's mutex is free during each delivery, so a window procedure may post or set timers.
 */
#include "platform/host/message_loop.h"

#include "platform/clock.h"
#include "platform/host/posix/window_registry.h"
#include "platform/host/window.h"

namespace platform {

using detail::Window_Registry;

Message_Loop::Message_Loop() {
    Window_Registry::Get().Add_Loop(this);
}

Message_Loop::~Message_Loop() {
    // The messages come back by value, so the drop handler runs after the registry has released
    // its mutex.
    Window_Registry::Get().Remove_Loop(this).Hand_Over();
}

Message_Loop* Message_Loop::Current() {
    return Window_Registry::Get().Loop_Of_This_Thread();
}

void Message_Loop::Set_Handler(Message_Handler handler) {
    Window_Registry::Get().Set_Handler(this, std::move(handler));
}

void Message_Loop::Set_Drop_Handler(Message_Handler handler) {
    Window_Registry::Get().Set_Drop_Handler(this, std::move(handler));
}

void Message_Loop::Set_Queue_Limit(std::size_t limit) {
    Window_Registry::Get().Set_Queue_Limit(this, limit);
}

std::size_t Message_Loop::Queue_Limit() const {
    return Window_Registry::Get().Queue_Limit(const_cast<Message_Loop*>(this));
}

std::size_t Message_Loop::Queued() const {
    return Window_Registry::Get().Queued_For(const_cast<Message_Loop*>(this));
}

bool Message_Loop::Attach(HWND hwnd) {
    return hwnd && Window_Registry::Get().Attach(hwnd, this);
}

void Message_Loop::Run() {
    Window_Registry& registry = Window_Registry::Get();
    for (;;) {
        Pump_Pending();
        // Taking the request clears it, so Run can be called again. A Quit made before Run still
        // lets one round of delivery happen first.
        if (registry.Take_Quit(this)) return;
        registry.Wait_For_Work(this);
    }
}

void Message_Loop::Quit() {
    Window_Registry::Get().Quit(this);
}

std::size_t Message_Loop::Pump_Pending() {
    Window_Registry& registry = Window_Registry::Get();
    registry.Queue_Due_Timers(this, detail::Now_Us());
    // Messages posted by the procedures called below get higher numbers and wait for the next
    // round, so a window that posts to itself cannot keep this call going.
    const std::uint64_t last = registry.Last_Sequence();
    std::size_t delivered = 0;
    while (auto delivery = registry.Take_Next(this, last)) {
        delivery->window->WindowProc(delivery->message.message, delivery->message.wparam,
                                     delivery->message.lparam);
        ++delivered;
    }
    return delivered;
}

std::size_t Message_Loop::Pump_For(unsigned long ms) {
    Window_Registry& registry = Window_Registry::Get();
    const std::int64_t start = detail::Now_Us();
    const std::int64_t length = static_cast<std::int64_t>(ms) * 1000;
    std::size_t delivered = 0;
    for (;;) {
        delivered += Pump_Pending();
        if (registry.Take_Quit(this)) break;
        // Time is checked after pumping, so even ms 0 delivers one round.
        if (detail::Now_Us() - start >= length) break;
        Sleep_Ms(1);
    }
    return delivered;
}

}  // namespace platform
