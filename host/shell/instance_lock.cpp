#include "instance_lock.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvanel {

instance_lock::instance_lock(instance_lock&& other) noexcept : fd_{std::exchange(other.fd_, -1)} {}

instance_lock& instance_lock::operator=(instance_lock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

instance_lock::~instance_lock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

instance_lock::outcome instance_lock::acquire(const std::string& folder,
                                              const std::string& file_name, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = folder + ": " + ec.message();
        return outcome::failed;
    }
    const std::string path = folder + "/" + file_name;
    // Close-on-exec: the web view's helper processes must not inherit the lock and keep it after
    // this process has gone.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return outcome::failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lock_errno = errno;
        ::close(fd);
        if (lock_errno == EWOULDBLOCK) {
            return outcome::held_elsewhere;
        }
        error = path + ": " + std::strerror(lock_errno);
        return outcome::failed;
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
    return outcome::acquired;
}

}  // namespace orvanel
