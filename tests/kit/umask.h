#pragma once
// Sets the umask of this process and of what it starts, for as long as the
// object lives.
#include <sys/stat.h>

class Umask {
public:
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_old;
};
