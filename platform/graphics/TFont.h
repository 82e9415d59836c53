/*
 * Declares a font description whose every change is reported through OnChange. Copying goes
 * through Assign, so a copy takes the source's fields but never its handler, and Assign then
 * fires.
 */
#pragma once

#include "platform/rtl/Colors.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/TSet.h"

#include <cstdint>
#include <string>

namespace ov {

enum class TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum class TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };

inline constexpr uint8_t DEFAULT_CHARSET = 1;

// A font description at 96 pixels per inch. A negative Height is the character height in pixels, a
// positive one the cell height; Size is in points. OnChange fires after every change.
class TFont : public TObject {
public:
    TFont() = default;
    // The new font starts with no OnChange handler; the source's handler is not copied.
    TFont(const TFont& aOther) { Assign(aOther); }
    // The target keeps its own handler, which then fires for the copied fields.
    TFont& operator=(const TFont& aOther) {
        Assign(aOther);
        return *this;
    }
    void Assign(const TFont& aSource);

    const std::string& GetName() const { return fName; }
    void SetName(const std::string& aName);
    int32_t GetHeight() const { return fHeight; }
    void SetHeight(int32_t aHeight);
    int32_t GetSize() const;
    void SetSize(int32_t aSize);
    TFontStyles GetStyle() const { return fStyle; }
    void SetStyle(TFontStyles aStyle);
    TColor GetColor() const { return fColor; }
    void SetColor(TColor aColor);
    uint8_t GetCharset() const { return fCharset; }
    void SetCharset(uint8_t aCharset);
    TFontPitch GetPitch() const { return fPitch; }
    void SetPitch(TFontPitch aPitch);

    const TNotifyEvent& GetOnChange() const { return fOnChange; }
    void SetOnChange(TNotifyEvent aEvent) { fOnChange = std::move(aEvent); }

private:
    // Runs on every effective change, after the new value is stored.
    void Changed() { Fire(fOnChange, this); }

    std::string fName = "Tahoma";
    // A character height of 11 pixels, which is size 8 at 96 pixels per inch.
    int32_t fHeight = -11;
    TFontStyles fStyle;
    TColor fColor = clWindowText;
    uint8_t fCharset = DEFAULT_CHARSET;
    TFontPitch fPitch = TFontPitch::fpDefault;
    TNotifyEvent fOnChange;
};

} // namespace ov
