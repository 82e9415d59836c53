/*
 * Wraps a QTimer whose timeout is connected to OnTimer once, in the constructor. Every setter goes
 * through UpdateTimer, which always stops the timer and restarts it only when all three conditions
 * hold, so any change starts the interval over from zero.
 */
#include "platform/controls/TTimer.h"

#include "platform/controls/TApplication.h"

#include <QTimer>

namespace ov {

class TTimer::TImpl {
public:
    QTimer fTimer;
};

TTimer::TTimer(TComponent* aOwner) : TComponent(aOwner), fImpl(std::make_unique<TImpl>()) {
    QObject::connect(&fImpl->fTimer, &QTimer::timeout,
                     [this] { SafeCall([this] { Fire(fOnTimer, this); }); });
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(uint32_t aInterval) {
    fInterval = aInterval;
    UpdateTimer();
}

void TTimer::SetEnabled(bool aEnabled) {
    fEnabled = aEnabled;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent aEvent) {
    fOnTimer = std::move(aEvent);
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    fImpl->fTimer.stop();
    if (fInterval != 0 && fEnabled && fOnTimer)
        fImpl->fTimer.start(static_cast<int>(fInterval));
}

} // namespace ov
