#include "sound/fd_waits.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace dodoveze {

int poll_timeout_ms(double seconds) {
    // Rounded up and at least 1 ms: a shorter wait would only spin.
    return seconds < 0 ? -1 : static_cast<int>(std::ceil(std::clamp(seconds, 0.001, 60.0) * 1000));
}

void wait_for_fds(pollfd* fds, nfds_t count, double seconds) {
    const int timeout_ms = poll_timeout_ms(seconds);
    while (::poll(fds, count, timeout_ms) < 0 && errno == EINTR) {
    }
}

void wait_for_fd(int fd, double seconds) {
    pollfd wanted{fd, POLLIN, 0};
    wait_for_fds(&wanted, 1, seconds);
}

}  // namespace dodoveze
