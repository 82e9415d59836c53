#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

namespace ov {

enum class TMapMode : uint8_t { MM_TEXT, MM_ISOTROPIC, MM_ANISOTROPIC };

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

    // The mapping from logical to device units that renderers taking the context honour (the rich-text
    // renderer scales its output by it). Isotropic keeps one scale for both axes, the smaller one.
    TMapMode GetMapMode() const { return fMapMode; }
    void SetMapMode(TMapMode aMode) { fMapMode = aMode; }
    void SetWindowExt(int32_t aWidth, int32_t aHeight) {
        fWindowExtX = aWidth;
        fWindowExtY = aHeight;
    }
    void SetViewportExt(int32_t aWidth, int32_t aHeight) {
        fViewportExtX = aWidth;
        fViewportExtY = aHeight;
    }
    void GetScale(double& aX, double& aY) const {
        aX = aY = 1.0;
        if (fMapMode == TMapMode::MM_TEXT || fWindowExtX == 0 || fWindowExtY == 0)
            return;
        aX = static_cast<double>(fViewportExtX) / fWindowExtX;
        aY = static_cast<double>(fViewportExtY) / fWindowExtY;
        if (fMapMode == TMapMode::MM_ISOTROPIC)
            aX = aY = std::min(aX, aY);
    }

private:
    std::unique_ptr<TImpl> fImpl;
    TMapMode fMapMode = TMapMode::MM_TEXT;
    int32_t fWindowExtX = 1, fWindowExtY = 1, fViewportExtX = 1, fViewportExtY = 1;
};

} // namespace ov
