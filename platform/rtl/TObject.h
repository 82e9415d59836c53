#pragma once

#include <functional>

namespace ov {

// Root of the classes that raise events, so that every event can pass its sender.
class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* aSender)>;

// Fires an event when it is assigned.
template <class F, class... A> void Fire(const F& aEvent, A&&... aArgs) {
    if (aEvent)
        aEvent(std::forward<A>(aArgs)...);
}

} // namespace ov
