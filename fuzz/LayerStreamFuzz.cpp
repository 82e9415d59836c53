// The layer record reader: the first byte picks the kind of layer, the rest is a record. Every input
// loads or raises the corruption error, a version error or the stream's read error, within bounded
// memory, and leaves the stream at most at its end; a record that loads writes a record that loads
// to the same properties.

#include "fuzz/FuzzToolkit.h"
#include "graphics/EOVException.h"
#include "layers/TOVAngleLayer.h"
#include "layers/TOVImageLayer.h"
#include "layers/TOVLineLayer.h"
#include "layers/TOVPolylineLayer.h"
#include "layers/TOVShapeLayer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TStrings.h"
#include "text/TOVTextLayer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace ov;

namespace {

std::unique_ptr<TOVLayer> MakeLayer(uint8_t aKind) {
    switch (aKind % 6) {
    case 0:
        return std::make_unique<TOVImageLayer>(nullptr, 1, 1);
    case 1:
        return std::make_unique<TOVShapeLayer>(nullptr);
    case 2:
        return std::make_unique<TOVLineLayer>(nullptr);
    case 3:
        return std::make_unique<TOVPolylineLayer>(nullptr);
    case 4:
        return std::make_unique<TOVTextLayer>(nullptr);
    default:
        return std::make_unique<TOVAngleLayer>(nullptr);
    }
}

std::string Properties(TOVLayer& aLayer) {
    TStringList list;
    aLayer.GetProperties(list);
    return list.GetText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    fuzz::StartToolkit("layer_stream");
    if (aSize < 1)
        return 0;
    std::unique_ptr<TOVLayer> layer = MakeLayer(aData[0]);
    TMemoryStream stream;
    stream.WriteBuffer(aData + 1, static_cast<int64_t>(aSize - 1));
    stream.SetPosition(0);
    try {
        layer->LoadFromStream(stream);
    } catch (const EOVException&) {
        return 0;
    } catch (const EReadError&) {
        return 0;
    }
    if (stream.GetPosition() > stream.GetSize())
        std::abort();
    layer->Update();
    TMemoryStream saved;
    layer->SaveToStream(saved, false, -1, 13600);
    saved.SetPosition(0);
    std::unique_ptr<TOVLayer> again = MakeLayer(aData[0]);
    again->LoadFromStream(saved);
    again->Update();
    if (saved.GetPosition() != saved.GetSize() || Properties(*again) != Properties(*layer))
        std::abort();
    return 0;
}
