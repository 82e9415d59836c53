#pragma once

#include <memory>

namespace ov {

// The one drawing context of a surface (a window being painted, a platform bitmap). Every drawing API
// of the platform takes it, so that they all share the surface's single painter. Always 96 pixels per
// inch. Created by the platform; lives as long as the surface is being drawn on.
class TDeviceContext {
public:
    class TImpl;
    explicit TDeviceContext(std::unique_ptr<TImpl> aImpl);
    ~TDeviceContext();
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;

    int GetPixelsPerInch() const { return 96; }
    TImpl& Impl() const { return *fImpl; }

private:
    std::unique_ptr<TImpl> fImpl;
};

} // namespace ov
