#pragma once

#include "graphics/OVTypes.h"
#include "graphics/compositing/OVRenderOperations.h"
#include "platform/rtl/Types.h"

#include <cstdint>
#include <vector>

namespace ov {

// What RenderToTOVBitmap draws and how: a source rectangle of the bitmap into a destination rectangle
// (positions and sizes, in pixels), clipped against both bitmaps and the update rectangle.
struct TOVRenderParams {
    int32_t XDst = 0, YDst = 0, DxDst = 0, DyDst = 0;
    int32_t XSrc = 0, YSrc = 0, DxSrc = 0, DySrc = 0;
    // Only pixels inside this rectangle of the destination are painted (none: all of it).
    const TRect* UpdRect = nullptr;
    // The source's alpha (its channel, or the fourth bytes of an iaRGBA image) weighs the blend.
    bool EnableAlpha = true;
    // A promise that destination rows under equal source rows are alike, so such rows are copied.
    bool SolidBackground = false;
    int32_t Transparency = 255;
    double Opacity = 1.0;
    TResampleFilter Filter = TResampleFilter::rfNone;
    TOVRenderOperation Operation = TOVRenderOperation::ovlNormal;
    // Destination columns and rows to source ones. The caller's tables: empty ones are built (and kept
    // unless FreeTables), filled ones are reused as the caller's promise that they match. Null: private
    // tables.
    std::vector<int32_t>* XLUT = nullptr;
    std::vector<int32_t>* YLUT = nullptr;
    bool FreeTables = true;
};

// The rectangles after clipping, the painted part of the destination, and the scales.
struct TOVRenderGeometry {
    int32_t XDst = 0, YDst = 0, DxDst = 0, DyDst = 0;
    int32_t XSrc = 0, YSrc = 0, DxSrc = 0, DySrc = 0;
    TRect Painted;
    // Source pixels per destination pixel, and the same in 1/16384ths (truncated).
    double Rx = 0, Ry = 0;
    int32_t Zx = 0, Zy = 0;
};

// Clips the rectangles of aParams against a aSrcW × aSrcH source, a aDestW × aDestH destination and the
// update rectangle. False when nothing is left to paint.
bool OVClipRender(const TOVRenderParams& aParams, int32_t aSrcW, int32_t aSrcH, int32_t aDestW,
                  int32_t aDestH, TOVRenderGeometry& aGeometry);

// The coordinate tables of the painted area: destination column and row to source ones, clamped to
// the source's last column and row.
void OVBuildRenderTables(const TOVRenderGeometry& aGeometry, int32_t aSrcW, int32_t aSrcH,
                         std::vector<int32_t>& aXLUT, std::vector<int32_t>& aYLUT);

class TOVBitmap;
class TOVPixmap;

// The rows of an unfiltered render through the tables: each source row read once into a BGR working
// row, its display adjustments and operation applied, then copied or blended into aDest's rows.
void OVRenderRows(TOVBitmap& aSource, const TOVPixmap& aDest, const TOVRenderParams& aParams,
                  const TOVRenderGeometry& aGeometry, const std::vector<int32_t>& aXLUT,
                  const std::vector<int32_t>& aYLUT);

} // namespace ov
