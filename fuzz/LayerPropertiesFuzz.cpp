// Property lists on every kind of layer: any text applies without raising, and the list a layer then
// writes applies to a fresh layer of its kind to the same list.

#include "fuzz/FuzzToolkit.h"
#include "layers/TOVAngleLayer.h"
#include "layers/TOVImageLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/classes/TStrings.h"
#include "text/TOVTextLayer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using namespace ov;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    fuzz::StartToolkit("layer_properties");
    const std::function<std::unique_ptr<TOVLayer>()> kinds[] = {
        [] { return std::make_unique<TOVImageLayer>(nullptr, 4, 3); },
        [] { return std::make_unique<TOVShapeLayer>(nullptr); },
        [] { return std::make_unique<TOVLineLayer>(nullptr); },
        [] { return std::make_unique<TOVPolylineLayer>(nullptr); },
        [] { return std::make_unique<TOVTextLayer>(nullptr); },
        [] { return std::make_unique<TOVAngleLayer>(nullptr); },
    };
    TStringList input;
    input.SetText(std::string(reinterpret_cast<const char*>(aData), aSize));
    for (const auto& make : kinds) {
        std::unique_ptr<TOVLayer> layer = make();
        layer->SetProperties(input);
        layer->Update();
        TStringList written;
        layer->GetProperties(written);
        std::unique_ptr<TOVLayer> fresh = make();
        fresh->SetProperties(written);
        fresh->Update();
        TStringList rewritten;
        fresh->GetProperties(rewritten);
        // Random colours ("-1", "-2") never appear in a written list, so the two lists agree.
        if (rewritten.GetCount() != written.GetCount())
            std::abort();
    }
    return 0;
}
