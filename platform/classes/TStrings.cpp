/*
 * Stores lines in a vector and adds checked access, CR LF text conversion and name/value lookup.
 * Every changing call ends in Changed. Changed calls OnChange at once or, between BeginUpdate and
 * EndUpdate, only notes that a change happened. The outermost EndUpdate then reports that change
 * once.
 */
#include "platform/classes/TStrings.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace ov {

void TStringList::CheckIndex(int aIndex) const {
    if (aIndex < 0 || aIndex >= GetCount())
        throw Exception(Format("List index out of bounds (%d)", {aIndex}));
}

void TStringList::Changed() {
    if (fUpdateCount > 0) {
        fChangedInUpdate = true;
        return;
    }
    if (OnChange)
        OnChange(*this);
}

void TStringList::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored. Inner calls only decrement the
    // count, and an outermost call after no change reports nothing.
    if (fUpdateCount == 0 || --fUpdateCount > 0 || !fChangedInUpdate)
        return;
    fChangedInUpdate = false;
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list reports no change.
    if (fItems.empty())
        return;
    fItems.clear();
    Changed();
}

const std::string& TStringList::GetString(int aIndex) const {
    CheckIndex(aIndex);
    return fItems[aIndex];
}

void TStringList::SetString(int aIndex, const std::string& aValue) {
    CheckIndex(aIndex);
    fItems[aIndex] = aValue;
    Changed();
}

int TStringList::Add(const std::string& aValue) {
    fItems.push_back(aValue);
    Changed();
    // Returns the new line's index, which is always the last.
    return GetCount() - 1;
}

void TStringList::Insert(int aIndex, const std::string& aValue) {
    // An index equal to the count is allowed and appends.
    if (aIndex < 0 || aIndex > GetCount())
        throw Exception(Format("List index out of bounds (%d)", {aIndex}));
    fItems.insert(fItems.begin() + aIndex, aValue);
    Changed();
}

void TStringList::Delete(int aIndex) {
    CheckIndex(aIndex);
    fItems.erase(fItems.begin() + aIndex);
    Changed();
}

int TStringList::IndexOf(const std::string& aValue) const {
    auto it = std::find(fItems.begin(), fItems.end(), aValue);
    return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
}

std::string TStringList::GetText() const {
    std::string text;
    for (const std::string& line : fItems) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void TStringList::SetText(const std::string& aText) {
    fItems.clear();
    size_t start = 0;
    // Splits on CR LF, LF or CR: "a\r\nb\nc" gives "a", "b", "c", and "a\r\r\nb" gives "a", "",
    // "b". A final break adds no empty line, so "a\r\n" gives one line.
    while (start < aText.size()) {
        size_t end = aText.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            fItems.push_back(aText.substr(start));
            break;
        }
        fItems.push_back(aText.substr(start, end - start));
        start = end + 1;
        // A CR directly followed by LF counts as a single break.
        if (aText[end] == '\r' && start < aText.size() && aText[start] == '\n')
            ++start;
    }
    // Changed is called even when the text is empty or unchanged.
    Changed();
}

std::string TStringList::GetName(int aIndex) const {
    const std::string& line = GetString(aIndex);
    const size_t eq = line.find(fNameValueSeparator);
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStringList::GetValueFromIndex(int aIndex) const {
    const std::string& line = GetString(aIndex);
    const size_t eq = line.find(fNameValueSeparator);
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

int TStringList::IndexOfName(const std::string& aName) const {
    for (int i = 0; i < GetCount(); ++i) {
        const std::string& line = fItems[i];
        // The separator must follow the name exactly, so name "a" does not match "ab=1" but does
        // match "a=" with an empty value.
        if (line.size() > aName.size() && line[aName.size()] == fNameValueSeparator &&
            line.compare(0, aName.size(), aName) == 0)
            return i;
    }
    return -1;
}

std::string TStringList::GetValue(const std::string& aName) const {
    const int i = IndexOfName(aName);
    // Skips the name and its separator.
    return i < 0 ? std::string() : fItems[i].substr(aName.size() + 1);
}

void TStringList::SetValue(const std::string& aName, const std::string& aValue) {
    const int i = IndexOfName(aName);
    if (aValue.empty()) {
        if (i >= 0)
            Delete(i);
    } else if (i >= 0) {
        // Rebuilds the whole line from the name, separator and new value.
        fItems[i] = aName + fNameValueSeparator + aValue;
        Changed();
    } else {
        Add(aName + fNameValueSeparator + aValue);
    }
}

} // namespace ov
