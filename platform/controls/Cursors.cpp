/*
 * Turns text-drawn cursor images into toolkit cursors, keeps them in a process-wide table by id,
 * and applies a control's cursor to its host widget. RegisterCursor must run before SetCursor can
 * find an id. SetCursor records the id in any case, and falls back to the widget's default cursor
 * when the id is not in the table.
 */
#include "platform/controls/TControl.h"
#include "platform/controls/WidgetHost_p.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <map>

namespace ov {

namespace {

std::map<int, QCursor>& CursorTable() {
    static std::map<int, QCursor> table;
    return table;
}

} // namespace

void RegisterCursor(int aId, const TCursorImage& aImage) {
    const int height = static_cast<int>(aImage.Rows.size());
    const int width = height > 0 ? static_cast<int>(aImage.Rows[0].size()) : 0;
    // Width comes from the first row, and both sides are kept at least 1, so an image with no rows
    // still gives a single transparent pixel.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width && x < static_cast<int>(aImage.Rows[y].size()); ++x) {
            // '#' paints opaque black and '.' paints opaque white; any other character stays
            // transparent, as do the cells a short row leaves out.
            const char c = aImage.Rows[y][x];
            if (c == '#')
                image.setPixel(x, y, qRgba(0, 0, 0, 255));
            else if (c == '.')
                image.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
    // Registering an id again replaces its earlier cursor.
    CursorTable()[aId] = QCursor(QPixmap::fromImage(image), aImage.HotSpot.X, aImage.HotSpot.Y);
}

bool IsCursorRegistered(int aId) {
    return CursorTable().contains(aId);
}

void TControl::SetCursor(int aCursor) {
    fCursor = aCursor;
    auto* win = dynamic_cast<TWinControl*>(this);
    if (!win || !win->Host())
        return;
    auto it = CursorTable().find(aCursor);
    // The hand point is checked before the table, so it always gets the toolkit's pointing hand,
    // even when that id was registered.
    if (aCursor == crHandPoint)
        win->Host()->Client()->setCursor(Qt::PointingHandCursor);
    else if (it != CursorTable().end())
        win->Host()->Client()->setCursor(it->second);
    else
        win->Host()->Client()->unsetCursor();
}

} // namespace ov
