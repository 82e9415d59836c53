#pragma once

#include "platform/classes/TComponent.h"
#include "platform/rtl/TObject.h"

#include <cstdint>
#include <memory>

namespace ov {

// A message-loop timer: OnTimer fires every Interval milliseconds on the user-interface thread while
// Enabled, Interval > 0 and OnTimer is assigned.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* aOwner);
    ~TTimer() override;

    uint32_t GetInterval() const { return fInterval; }
    void SetInterval(uint32_t aInterval);
    bool GetEnabled() const { return fEnabled; }
    void SetEnabled(bool aEnabled);
    const TNotifyEvent& GetOnTimer() const { return fOnTimer; }
    void SetOnTimer(TNotifyEvent aEvent);

private:
    class TImpl;
    void UpdateTimer();

    uint32_t fInterval = 1000;
    bool fEnabled = true;
    TNotifyEvent fOnTimer;
    std::unique_ptr<TImpl> fImpl;
};

} // namespace ov
