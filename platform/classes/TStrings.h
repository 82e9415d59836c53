#pragma once

#include <string>
#include <vector>

namespace ov {

// An ordered list of UTF-8 lines. Text joins them with CR LF after every line; assigning Text splits at
// CR LF, LF or CR. Name=value pairs are lines of the form "name=value".
class TStringList {
public:
    int GetCount() const { return static_cast<int>(fItems.size()); }
    const std::string& GetString(int aIndex) const;
    void SetString(int aIndex, const std::string& aValue);

    int Add(const std::string& aValue);
    void Insert(int aIndex, const std::string& aValue);
    void Delete(int aIndex);
    void Clear() { fItems.clear(); }
    int IndexOf(const std::string& aValue) const;

    std::string GetText() const;
    void SetText(const std::string& aText);

    std::string GetName(int aIndex) const;
    int IndexOfName(const std::string& aName) const;
    std::string GetValue(const std::string& aName) const; // empty when absent
    // Replaces the value of an existing name, appends a new pair, or deletes the pair for an empty value.
    void SetValue(const std::string& aName, const std::string& aValue);

private:
    void CheckIndex(int aIndex) const;
    std::vector<std::string> fItems;
};

} // namespace ov
