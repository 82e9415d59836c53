#pragma once

// Conversion of word-processor documents through LibreOffice run headless.

#include <string>

namespace ov {

// Whether the `soffice` program is on the PATH.
bool DocumentConverterAvailable();

// Converts aSource to RTF and returns its text in aRtf; false on any failure (no converter, the
// conversion failed or took longer than a minute).
bool ConvertDocumentToRtf(const std::string& aSource, std::string& aRtf);

} // namespace ov
