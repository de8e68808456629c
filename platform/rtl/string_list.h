// TStringList: an ordered list of texts with name=value access, sorting and delimited forms.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kz {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
  public:
    TStringList() = default;
    TStringList(std::initializer_list<std::string> items);
    virtual ~TStringList() = default;

    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& operator[](int index) const { return Get(index); }
    const std::string& Strings(int index) const { return Get(index); }
    void Put(int index, std::string_view s);

    // Add inserts in order when the list is sorted; returns the index of the new item.
    int Add(std::string_view s);
    void Append(std::string_view s) { Add(s); }
    void Insert(int index, std::string_view s);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);
    void AddStrings(const TStringList& other);
    void Assign(const TStringList& other);

    int IndexOf(std::string_view s) const;
    // Binary search in a sorted list; index is where s is or would be inserted.
    bool Find(std::string_view s, int& index) const;

    // name=value lines.
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    std::string Values(std::string_view name) const;
    // Setting an empty value deletes the line, as the familiar list does.
    void SetValue(std::string_view name, std::string_view value);
    int IndexOfName(std::string_view name) const;

    // Lines joined with LineBreak (each line followed by one); setting splits at CR LF, LF or CR.
    std::string Text() const;
    void SetText(std::string_view text);
    std::string CommaText() const;
    void SetCommaText(std::string_view text);
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view text);

    void Sort();
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates = TDuplicates::dupIgnore;
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool value);

    char Delimiter = ',';
    char QuoteChar = '"';
    char NameValueSeparator = '=';
    std::string LineBreak = "\n";

    bool LoadFromFile(const std::string& path);      // false when the file cannot be read
    void SaveToFile(const std::string& path) const;  // EInOutError on failure

    const std::vector<std::string>& Items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  protected:
    int CompareStrings(std::string_view a, std::string_view b) const;

  private:
    const std::string& Get(int index) const;
    void CheckIndex(int index, int limit) const;
    std::string Delimited(char delimiter) const;
    void SetDelimited(std::string_view text, char delimiter, bool blankSplits);

    std::vector<std::string> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};

}  // namespace kz
