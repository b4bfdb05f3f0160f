// A descriptor or handle this suite owns, closed when it goes out of scope;
// the program gets it only by the system's own way of passing streams on.
// The system's part is System, which names the type, the value that stands
// for none, which values are open, how to close one and how to fail set-up:
//
//     using fd = owned<descriptors>;     // posix.cpp
//     using handle = owned<handles>;     // windows.cpp
#pragma once

#include <utility>

namespace contract {

template <class System>
class owned {
public:
    using value_type = typename System::value_type;

    owned() = default;
    // Takes value, which must be open: set-up fails, saying what, if not.
    explicit owned(value_type value, const char* what = "setting up a stream") : value_{value}
    {
        if (!System::is_open(value_)) {
            System::fail_setup(what);
        }
    }
    owned(owned&& other) noexcept : value_{std::exchange(other.value_, System::none)} {}
    owned& operator=(owned&& other) noexcept
    {
        std::swap(value_, other.value_);
        return *this;
    }
    owned(const owned&) = delete;
    owned& operator=(const owned&) = delete;
    ~owned() { reset(); }

    [[nodiscard]] value_type get() const { return value_; }
    void reset()
    {
        if (System::is_open(value_)) {
            System::close(value_);
        }
        value_ = System::none;
    }

private:
    value_type value_ = System::none;
};

} // namespace contract
