#pragma once

// Conversion of word-processor documents through LibreOffice run headless.

#include <string>

namespace ov {

// Whether the `soffice` program is on the PATH.
bool DocumentConverterAvailable();

// Converts aSource to RTF and returns its text in aRtf; false on any failure (no converter, the
// conversion failed, took longer than a minute or was cancelled). In an application the windows keep
// painting meanwhile, under the busy cursor, and take no mouse or keyboard input but Escape, which
// cancels; the converter is stopped at once.
bool ConvertDocumentToRtf(const std::string& aSource, std::string& aRtf);

// Cancels the conversion under way, if any (for a cancel button of the application's own).
void CancelDocumentConversion();

} // namespace ov
