// A text layer on any input, the whole path a user's file takes: the input as the layer's rich text
// (RTF, or plain text when it is not RTF), rendered formatted with alpha at 100 % and at 250 %, then as
// plain text through the framed-text engine, and sized to its text. Nothing may throw or fault, and
// every render has the size asked for.

#include "fuzz/FuzzToolkit.h"
#include "graphics/TOVBitmap.h"
#include "text/TOVTextLayer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace ov;

namespace {

void Render(TOVTextLayer& aLayer, int32_t aWidth, int32_t aHeight) {
    std::unique_ptr<TOVBitmap> content;
    aLayer.RenderContent(content, aWidth, aHeight, false, true, false, 0);
    if (!content || content->GetWidth() != aWidth || content->GetHeight() != aHeight)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    fuzz::StartToolkit("text_layer");
    TOVTextLayer layer(nullptr);
    layer.SetWidth(200);
    layer.SetHeight(120);
    layer.SetRichText(std::string(reinterpret_cast<const char*>(aData), aSize));
    layer.SetEnableFormatting(true);
    Render(layer, 200, 120);
    Render(layer, 500, 300);
    const std::string text = layer.GetText();
    layer.SetEnableFormatting(false);
    layer.SetText(text);
    Render(layer, 200, 120);
    layer.SetAutoSize(true);
    layer.SizeToText(false, false);
    // The toolkit's timers let go of the fonts no longer used, as in a running program.
    Application->ProcessMessages();
    return 0;
}
