/*
 * Checks how kernel objects answer for their names and base classes, what a port without a line
 * says about its speed, and how a semaphore behaves when its holder locks it again. Class
 * membership is asked by string through IsInheritedFrom, so the tests compare names and not C++
 * types. The tests share no objects and start no threads.
 */
#include "platform/kernel/object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/object_server.h"
#include "platform/kernel/stream_source.h"
#include "platform/kernel/string_byte_server.h"

namespace {

TEST(Object, NameValidityAndInheritance) {
    const Object named("Ashtech Z-12");
    EXPECT_STREQ(named.GetName(), "Ashtech Z-12");
    EXPECT_TRUE(named.IsValid());
    EXPECT_TRUE(named.IsInheritedFrom("Ashtech Z-12"));
    EXPECT_TRUE(named.IsInheritedFrom("Object"));
    EXPECT_FALSE(named.IsInheritedFrom("Byte_Server"));
    EXPECT_FALSE(named.IsInheritedFrom(nullptr));
    EXPECT_FALSE(Object("").IsValid());
    // 200 characters lie well past the 63 that an Object keeps, so the stored name must come out
    // shortened and still terminated.
    const std::string very_long(200, 'n');
    EXPECT_EQ(std::string(Object(very_long.c_str()).GetName()).size(), 63u);  // cut, not overrun
}

TEST(Object, KernelClassesAnswerTheirBases) {
    struct Case {
        const Object* object;
        std::vector<const char*> bases;
        std::vector<const char*> not_bases;
    };
    const Memory_Source memory({});
    const Simulator_File_Server replay(std::vector<std::string>{},
                                       Stream_Source::Mode::Synchronous);
    const String_Byte_Server channel("Command", 16, nullptr);
    const Obs_Server observations;
    const Met_Client met;
    // The table stores only addresses, so the objects above must outlive it.
    const Case cases[] = {
        {&memory,
         {"Memory_Source", "Stream_Source", "Byte_Server", "Client_Server", "Object"},
         {"File_Source", "Byte_Client"}},
        {&replay,
         {"Simulator_File_Server", "File_Source", "Stream_Source", "Byte_Server", "Object"},
         {"File_List_Server", "Memory_Source"}},
        {&channel, {"String_Byte_Server", "Byte_Server", "Client_Server"}, {"Server"}},
        {&observations, {"Obs_Server", "Object_Server", "Client_Server"}, {"Pos_Server"}},
        {&met, {"Met_Client", "Object_Client", "Client_Server"}, {"Obs_Client", "Met_Server"}},
    };
    for (const auto& c : cases) {
        for (const char* base : c.bases)
            EXPECT_TRUE(c.object->IsInheritedFrom(base)) << c.object->GetName() << " / " << base;
        // "Server" is among the names that must fail: it is part of "Byte_Server", so a match on a
        // piece of a name would show up here.
        for (const char* other : c.not_bases)
            EXPECT_FALSE(c.object->IsInheritedFrom(other)) << c.object->GetName() << " / " << other;
    }
    EXPECT_STREQ(memory.GetName(), "Memory_Source");
    EXPECT_STREQ(replay.GetName(), "Simulator_File_Server");
}

TEST(Object, PortsWithoutALineAnswerNoSpeed) {
    Byte_Server server;
    EXPECT_FALSE(server.Set_Speed(9600));
    EXPECT_EQ(server.Get_Speed(), 0u);
}

TEST(Semaphore, OneThreadMayLockRepeatedly) {
    Semaphore s;
    s.Lock();
    // Each successful lock needs its own Unlock. The depth goes 1, 2, 1, then 2 and 1 around the
    // guard, then 0.
    EXPECT_TRUE(s.Try_Lock());
    s.Unlock();
    { Semaphore_Guard guard(s); }
    s.Unlock();
    EXPECT_TRUE(s.Try_Lock());
    s.Unlock();
}

}  // namespace
