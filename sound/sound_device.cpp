// What the sound thread and the devices share: the clock and the waits.
#include "sound/sound_device.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <time.h>

namespace dodoveze {

double monotonic_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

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
