#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ov {

// An ordered list of UTF-8 lines. Text joins them with CR LF after every line; assigning Text splits at
// CR LF, LF or CR. Name/value pairs are lines of the form "name=value", with the list's own separator in
// place of "=". OnChange follows every change, or the outermost EndUpdate of a batch that changed it.
class TStringList {
public:
    char GetNameValueSeparator() const { return fNameValueSeparator; }
    void SetNameValueSeparator(char aValue) { fNameValueSeparator = aValue; }
    void BeginUpdate() { ++fUpdateCount; }
    void EndUpdate();
    std::function<void(TStringList& aSender)> OnChange;

    int GetCount() const { return static_cast<int>(fItems.size()); }
    const std::string& GetString(int aIndex) const;
    void SetString(int aIndex, const std::string& aValue);

    int Add(const std::string& aValue);
    void Insert(int aIndex, const std::string& aValue);
    void Delete(int aIndex);
    void Clear();
    int IndexOf(const std::string& aValue) const;

    std::string GetText() const;
    void SetText(const std::string& aText);

    // The text before the first separator of the line (empty without one), and the text after it.
    std::string GetName(int aIndex) const;
    std::string GetValueFromIndex(int aIndex) const;
    int IndexOfName(const std::string& aName) const;
    std::string GetValue(const std::string& aName) const; // empty when absent
    // Replaces the value of an existing name, appends a new pair, or deletes the pair for an empty value.
    void SetValue(const std::string& aName, const std::string& aValue);

private:
    void CheckIndex(int aIndex) const;
    void Changed();
    std::vector<std::string> fItems;
    char fNameValueSeparator = '=';
    int fUpdateCount = 0;
    bool fChangedInUpdate = false;
};

} // namespace ov
