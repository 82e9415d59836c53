// Rotation of images whose rows lie in a file, or into one: the turned image a piece of a few square
// tiles at a time, each tile turned in memory from the part of the image it reads, each piece written to
// its place once. Memory stays at a piece and a tile's part of the image for each thread whatever the
// image's size, and the files are read and written in pieces of rows, never paged through whole windows
// of them.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/operations/OVTurnRows.h"
#include "graphics/resampling/OVResample.h"
#include "platform/system/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace ov {

namespace {

// Turned pixels a side: a tile of 24-bit pixels and the part of the image it reads take about 2 MiB,
// and each row of that part is one read of the file. The turned image is written a piece of a few tiles
// side by side at a time, each of its rows one write.
constexpr int32_t kTile = 512, kTilesAPiece = 4;
// Bytes after each row of a part and after its last one, for the kernels that read a pixel as a word.
constexpr int64_t kRowSlack = 8, kEndSlack = 64;

// The rows [Top, Bottom) and columns [Left, Right) of an image a tile reads.
struct TArea {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A part of an image held in memory, seen through a view of the whole image: only the part's rows and
// columns may be read through it.
struct TPart {
    std::vector<uint8_t> Buffer;
    int64_t Stride = 0;
    // Where row 0, column 0 of the image would lie: before the buffer by the part's offset.
    uint8_t* RowZero = nullptr;

    // Sizes the buffer for the rows of aArea, aFirstByte to aEndByte of each.
    void Shape(const TArea& aArea, int64_t aFirstByte, int64_t aEndByte) {
        Stride = aEndByte - aFirstByte + kRowSlack;
        const auto bytes = static_cast<size_t>(Stride * (aArea.Bottom - aArea.Top) + kEndSlack);
        if (Buffer.size() < bytes)
            Buffer.resize(bytes);
        RowZero = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(Buffer.data()) -
                                             static_cast<uintptr_t>(aArea.Top * Stride + aFirstByte));
    }
    uint8_t* Row(int32_t aRow, int64_t aFirstByte) const { return RowZero + aRow * Stride + aFirstByte; }
};

} // namespace

void TOVBitmap::TurnInTiles(TOVBitmap& aTurned, TOVBitmap* aAlpha, TOVBitmap* aTurnedAlpha, TOVTurn& aTurn,
                            TColor aBackground, const std::function<void(int32_t)>& aProgress) {
    const int32_t w = GetWidth(), h = GetHeight(), newW = aTurned.GetWidth(), newH = aTurned.GetHeight();
    const TOVPixelFormat format = GetPixelFormat();
    const int64_t bits = BitsPerPixel(format);
    const TOVTurnMapping& map = aTurn.Map;
    const int32_t pieceW = std::min(kTile * kTilesAPiece, newW), tileH = std::min(kTile, newH);
    // An image in memory is read where it lies; only one in a file is copied out a tile at a time.
    const bool readColour = !aTurn.Source.RowsStay();
    const bool readAlpha = aAlpha && !aTurn.SourceAlpha.RowsStay();
    const bool rowTable = aTurn.Interpolate && !aTurn.Bicubic;
    // Positions within the turn's rounding of the source's edges, and the reach of its neighbours.
    const double margin = 4 + (static_cast<double>(newW) + newH) / 32768.0;

    // A row of the background, as the turned image's own fill gives it.
    std::vector<uint8_t> background;
    {
        TOVBitmap row;
        row.SetMinFileSize(std::numeric_limits<int64_t>::max());
        if (!row.Allocate(pieceW, 1, format))
            RaiseOV(TOVMessage::ovmBitmapUnavailable);
        CopyPaletteTo(&row);
        row.Fill(static_cast<double>(aBackground));
        aTurned.SetFull(row.GetFull());
        background.assign(row.GetScanLine(0), row.GetScanLine(0) + row.GetRowLen());
    }
    // Nothing stays paged in, so that the threads only read and write the files where the bytes lie.
    PageOutRows();
    if (aAlpha)
        aAlpha->PageOutRows();
    aTurned.PageOutRows();
    if (aTurnedAlpha)
        aTurnedAlpha->PageOutRows();

    // Bands of tiles go to the threads in turn; each keeps its own tile, parts of the image, sums and turn.
    const int32_t bands = (newH + kTile - 1) / kTile;
    const int32_t threads = std::min(OVResampleThreads(TOVPixmap(nullptr, 0, newW, newH, format)), bands);
    std::atomic<int32_t> nextBand{0}, bandsDone{0};
    RunInParallel(threads, [&](int aIndex) {
        TOVTurn turn = aTurn;
        if (rowTable) {
            turn.Rows.assign(static_cast<size_t>(h), nullptr);
            turn.AlphaRows.assign(static_cast<size_t>(h), nullptr);
        }
        auto setRows = [&](int32_t aTop, int32_t aBottom, bool aSet) {
            for (int32_t y = aTop; y < aBottom; ++y) {
                turn.Rows[static_cast<size_t>(y)] = aSet ? turn.Source.Row(y) : nullptr;
                if (aAlpha)
                    turn.AlphaRows[static_cast<size_t>(y)] = aSet ? turn.SourceAlpha.Row(y) : nullptr;
            }
        };
        if (rowTable && !readColour && !readAlpha)
            setRows(0, h, true);
        TOVBitmap piece;
        piece.SetMinFileSize(std::numeric_limits<int64_t>::max());
        if (!piece.Allocate(pieceW, tileH, format))
            RaiseOV(TOVMessage::ovmBitmapUnavailable);
        std::vector<uint8_t> pieceAlpha(aTurnedAlpha ? static_cast<size_t>(pieceW) * tileH : 0);
        turn.Dest = piece.Pixmap();
        turn.DestAlpha = aTurnedAlpha
                             ? TOVPixmap(pieceAlpha.data(), pieceW, pieceW, tileH, TOVPixelFormat::ov8g)
                             : TOVPixmap();
        TPart colour, alpha;
        std::vector<double> sumX(static_cast<size_t>(tileH)), sumY(sumX.size());
        const TOVTurnSums sums{sumX.data(), sumY.data()};

        // Tile [aX0, aX1) × [aY0, aY1) from the part of the image under it, or only its rows' sums carried
        // on across it when the image does not reach it.
        auto turnTile = [&](int32_t aY0, int32_t aY1, int32_t aX0, int32_t aX1) {
            double minX = std::numeric_limits<double>::max(), maxX = -minX, minY = minX, maxY = maxX;
            for (const int32_t cx : {aX0, aX1 - 1})
                for (const int32_t cy : {aY0, aY1 - 1}) {
                    const double dx = cx - map.CxD, dy = cy - map.CyD;
                    const double sx = dx * map.Cos - dy * map.Sin + map.Cx,
                                 sy = dx * map.Sin + dy * map.Cos + map.Cy;
                    minX = std::min(minX, sx);
                    maxX = std::max(maxX, sx);
                    minY = std::min(minY, sy);
                    maxY = std::max(maxY, sy);
                }
            if (maxX < -margin || maxY < -margin || minX > w - 1 + margin || minY > h - 1 + margin) {
                for (size_t r = 0; r < static_cast<size_t>(aY1 - aY0); ++r)
                    for (int32_t x = aX0; x < aX1; ++x) {
                        sumX[r] += map.Cos;
                        sumY[r] += map.Sin;
                    }
                return;
            }
            auto bound = [](double aValue, int32_t aLimit) {
                return static_cast<int32_t>(std::clamp(aValue, 0.0, static_cast<double>(aLimit)));
            };
            TArea area;
            // Whole bytes of a 1-bit row: columns from a multiple of 8.
            area.Left = bound(std::floor(minX - margin), w - 1) & ~7;
            area.Right = std::max(area.Left + 1, bound(std::ceil(maxX + margin) + 1, w));
            area.Top = bound(std::floor(minY - margin), h - 1);
            area.Bottom = std::max(area.Top + 1, bound(std::ceil(maxY + margin) + 1, h));
            const int64_t firstByte = area.Left * bits / 8, endByte = (area.Right * bits + 7) / 8;
            if (readColour) {
                colour.Shape(area, firstByte, endByte);
                for (int32_t y = area.Top; y < area.Bottom; ++y)
                    ReadRowPart(y, firstByte, endByte - firstByte, colour.Row(y, firstByte));
                turn.Source = TOVPixmap(colour.RowZero, colour.Stride, w, h, format);
            }
            if (readAlpha) {
                alpha.Shape(area, area.Left, area.Right);
                for (int32_t y = area.Top; y < area.Bottom; ++y)
                    aAlpha->ReadRowPart(y, area.Left, area.Right - area.Left, alpha.Row(y, area.Left));
                turn.SourceAlpha = TOVPixmap(alpha.RowZero, alpha.Stride, w, h, TOVPixelFormat::ov8g);
            }
            const bool partRows = rowTable && (readColour || readAlpha);
            if (partRows)
                setRows(area.Top, area.Bottom, true);
            OVTurnRows(turn, aY0, aY1, aX0, aX1, nullptr, &sums);
            if (partRows)
                setRows(area.Top, area.Bottom, false);
        };

        for (int32_t band = nextBand++; band < bands; band = nextBand++) {
            const int32_t y0 = band * kTile, y1 = std::min(newH, y0 + kTile);
            for (int32_t y = y0; y < y1; ++y)
                map.Start(y, sumX[static_cast<size_t>(y - y0)], sumY[static_cast<size_t>(y - y0)]);
            for (int32_t x0 = 0; x0 < newW; x0 += pieceW) {
                const int32_t x1 = std::min(newW, x0 + pieceW);
                for (int32_t r = 0; r < y1 - y0; ++r)
                    std::memcpy(piece.GetScanLine(r), background.data(), background.size());
                std::fill(pieceAlpha.begin(), pieceAlpha.end(), uint8_t{0});
                turn.Left = x0;
                turn.Top = y0;
                for (int32_t t0 = x0; t0 < x1; t0 += kTile)
                    turnTile(y0, y1, t0, std::min(x1, t0 + kTile));
                const int64_t firstByte = x0 * bits / 8, endByte = (x1 * bits + 7) / 8;
                for (int32_t y = y0; y < y1; ++y) {
                    aTurned.WriteRowPart(y, firstByte, endByte - firstByte, piece.GetScanLine(y - y0));
                    if (aTurnedAlpha)
                        aTurnedAlpha->WriteRowPart(y, x0, x1 - x0,
                                                   pieceAlpha.data() + static_cast<size_t>(y - y0) * pieceW);
                }
            }
            const int32_t done = ++bandsDone;
            if (aIndex == 0 && aProgress)
                aProgress(static_cast<int32_t>(100LL * done / bands));
        }
    });
}

} // namespace ov
