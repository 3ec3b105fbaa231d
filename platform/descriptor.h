#pragma once
// A file descriptor that is closed when it goes out of scope, and the text
// of a system error for the user.
#include <QString>

#include <cstring>
#include <unistd.h>
#include <utility>

namespace Platform {

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Hands the descriptor on: it is no longer closed here.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

inline QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace Platform
