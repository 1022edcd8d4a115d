// The start of logging waits for the receiver's first reply for a bounded
// time, on the system clock (a fake one here).
#include "start_wait.h"

#include <gtest/gtest.h>

#include "decode/ashtech/models.h"
#include "platform/clock.h"

namespace {

TEST(Start_Wait, GivesUpAtTheDeadlineAndReturnsAtOnceOnAReply) {
    platform::Fake_Clock fake;
    platform::Scoped_Clock use(fake);
    Ashtech_Z12 decoder(true);
    const double start = fake.Monotonic();
    EXPECT_FALSE(start_wait::Wait_For_Answer(decoder, start + 10.0));
    EXPECT_GE(fake.Monotonic() - start, 10.0);
    EXPECT_LT(fake.Monotonic() - start, 10.5);

    decoder.port_letter = 'A';  // a start that found nothing assumes a letter
    EXPECT_FALSE(start_wait::Wait_For_Answer(decoder, fake.Monotonic()));
    decoder.port_speed_code = '5';  // a port reply gives letter and speed
    const double now = fake.Monotonic();
    EXPECT_TRUE(start_wait::Wait_For_Answer(decoder, now + 10.0));
    EXPECT_EQ(fake.Monotonic(), now);
}

}  // namespace
