// A bitmap's image files, through the codecs of OVImageIO.

#include "graphics/EOVException.h"
#include "graphics/TOVBitmap.h"
#include "graphics/io/OVImageIO.h"
#include "platform/classes/Streams.h"

#include <algorithm>
#include <cctype>

namespace ov {

// The file is opened for reading only; an unknown or damaged image returns false.
bool TOVBitmap::LoadFromFile(const std::string& aFileName) {
    TFileStream file(aFileName, TFileMode::fmOpenRead);
    return LoadFromStream(file);
}

bool TOVBitmap::LoadFromStream(TStream& aStream) {
    // Decodes all bytes from the stream's position to its end.
    return OVLoadImageFormat(*this, aStream, aStream.GetSize() - aStream.GetPosition());
}

void TOVBitmap::SaveToFile(const std::string& aFileName) {
    // The format comes from the text after the last dot, ignoring case, so "photo.JPG" saves as
    // JPEG. A name with no dot or another extension throws before the file is created.
    const size_t dot = aFileName.find_last_of('.');
    std::string extension = dot == std::string::npos ? std::string() : aFileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    int32_t format = 0;
    if (extension == "png")
        format = kOVImageFormatPNG;
    else if (extension == "jpg" || extension == "jpeg")
        format = kOVImageFormatJPEG;
    else
        throw EOVException("Unsupported image format (" + aFileName + ")");
    TFileStream file(aFileName, TFileMode::fmCreate);
    SaveToStream(file, format);
}

void TOVBitmap::SaveToStream(TStream& aStream, int32_t aFormat) {
    // JPEG uses the default quality of 90.
    OVSaveImageFormat(*this, aStream, aFormat);
}

} // namespace ov
