#pragma once
#include "shared/Platform.h"

#include <memory>

namespace zorvan {

// The desktop services of the real program, over Qt on Linux.
class QtPlatform {
public:
    QtPlatform();
    ~QtPlatform();
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    Platform services() const { return services_; }

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    Platform services_;
};

}  // namespace zorvan
