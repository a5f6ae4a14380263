#pragma once
// The sound thread's and the devices' waits on descriptors.
#include <poll.h>

namespace dodoveze {

// A poll timeout for a wait of seconds (negative: no limit).
int poll_timeout_ms(double seconds);
// Waits for one of the descriptors, or fd to become readable, at most
// seconds (negative: no limit).
void wait_for_fds(pollfd* fds, nfds_t count, double seconds);
void wait_for_fd(int fd, double seconds);

}  // namespace dodoveze
