#pragma once

#include <string>

namespace orvanel {

/// An exclusive advisory lock on a file, held until destruction.
///
/// Two processes on one web view data folder silently lose each other's stored values, so the
/// primary instance holds this lock on a file inside that folder for as long as it runs.
class instance_lock {
  public:
    enum class outcome { acquired, held_elsewhere, failed };

    instance_lock() = default;
    instance_lock(const instance_lock&) = delete;
    instance_lock& operator=(const instance_lock&) = delete;
    instance_lock(instance_lock&& other) noexcept;
    instance_lock& operator=(instance_lock&& other) noexcept;
    ~instance_lock();

    /// Creates `folder` (and its parents) if needed, then locks `folder`/`file_name` without
    /// waiting. On `failed`, `error` says why.
    outcome acquire(const std::string& folder, const std::string& file_name, std::string& error);

    [[nodiscard]] bool held() const noexcept { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace orvanel
