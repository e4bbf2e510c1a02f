#pragma once

#include <string>

namespace dmg::test {

// An exclusive flock on a file through an open file of its own, as another program holds it:
// a save of this process or of another finds the file in use until release() or the end of the
// scope. Throws std::runtime_error where the file cannot be locked at once.
class HeldLock {
  public:
    explicit HeldLock(const std::string& path);
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    ~HeldLock() { release(); }
    void release();

  private:
    int fd_ = -1;
};

}  // namespace dmg::test
