#pragma once

#include <cstdint>

namespace ov {

enum class TOVMouseWheelParamsAction : uint8_t {
    ovmwNone,
    ovmwVScroll,
    ovmwZoom,
    ovmwNavigate,
    ovmwZoomView
};
enum class TOVMouseWheelParamsVariation : uint8_t { ovmwAbsolute, ovmwPercentage };
enum class TOVMouseWheelParamsZoomPosition : uint8_t { ovmwCenter, ovmwMouse };

// What a wheel step does: scroll, zoom or nothing, by an absolute amount or a percentage. The view owns
// two: one for plain steps and one used while Ctrl is held (when its action is not ovmwNone). Each
// remembers the action it was created with, so that only a changed action is stored.
class TOVMouseWheelParams {
public:
    explicit TOVMouseWheelParams(TOVMouseWheelParamsAction aDefaultAction)
        : Action(aDefaultAction), fDefaultAction(aDefaultAction) {}
    // Copies all five fields and the default action.
    void Assign(const TOVMouseWheelParams& aSource) { *this = aSource; }
    TOVMouseWheelParamsAction GetDefaultAction() const { return fDefaultAction; }
    bool ActionStored() const { return Action != fDefaultAction; }

    bool InvertDirection = false;
    TOVMouseWheelParamsAction Action;
    TOVMouseWheelParamsVariation Variation = TOVMouseWheelParamsVariation::ovmwPercentage;
    int32_t Value = 8;
    TOVMouseWheelParamsZoomPosition ZoomPosition = TOVMouseWheelParamsZoomPosition::ovmwCenter;

private:
    TOVMouseWheelParamsAction fDefaultAction;
};

} // namespace ov
