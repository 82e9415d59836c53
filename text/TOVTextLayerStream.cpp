// The text layer's part of a layer record.

#include "layers/OVLayerRecord.h"
#include "text/TOVTextLayer.h"

namespace ov {

void TOVTextLayer::ExchangeKindRecord(TOVRecordIO& aIO, const TOVRecordOptions&) {
    aIO.String(fText);
    // Rich text and the formatting flag are exchanged only for records that reach this version;
    // every later field keeps its fixed place in the order.
    if (aIO.Since(8006)) {
        aIO.String(fRichText);
        aIO.Bool(fEnableFormatting);
    } else {
        // Older texts are plain.
        fRichText.clear();
        fEnableFormatting = false;
    }
    aIO.Shape(fBorderShape);
    aIO.Font(*fFont);
    aIO.Bool(fAutoSize);
    aIO.Bool(fReadOnly);
    aIO.Enum(fAlignment);
    aIO.Enum(fLayout);
    if (aIO.Since(8000)) {
        aIO.Bool(fWordWrap);
        aIO.Double(fHorzMargin);
        aIO.Double(fVertMargin);
        aIO.Enum(fTextOverflow);
    }
    // Ruler settings exist only in records from 8000 through 10100; outside that range fRulerMode
    // and fRulerUnits are neither exchanged nor reset.
    if (aIO.Version() >= 8000 && aIO.Version() <= 10100)
        aIO.RulerFlag(fRulerMode, fRulerUnits);
    if (aIO.Since(8002))
        aIO.Double(fBorderRotate);
    if (aIO.Since(9025)) {
        aIO.Double(fTextOffsetX);
        aIO.Double(fTextOffsetY);
    }
    if (aIO.Since(13600))
        aIO.Int32(fMaxWidth);
}

} // namespace ov
