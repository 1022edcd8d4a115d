// A stop request as a file descriptor: the read end of a pipe that becomes
// readable, and stays readable, once a stop is requested (by a caught signal
// or Request_Stop). Code that waits on other descriptors (a child process's
// end) waits on this one too instead of looking at the flag now and then.
#pragma once

namespace platform {

// The read end (close-on-exec), -1 when no pipe could be made. The first
// call makes it; a stop requested before that call is passed on to it.
int Stop_Readable_Fd();

}  // namespace platform
