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

// Call before the application object is made. On X the window's pixels go to the server through
// its socket, not through shared memory: with shared memory, Qt waits for the server to finish
// reading the last frame before it paints over the same pixels again, and a peer's message
// arriving meanwhile waits for the server too. What changes from quantum to quantum is small
// (the parts that moved), so the copy costs little. The environment may choose otherwise
// (QT_XCB_NO_MITSHM set, even empty).
void chooseWindowTransfer();

}  // namespace zorvan
