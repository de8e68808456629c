// TStrings, the abstract list of texts with objects, name=value access and delimited forms,
// and TStringList, its stored implementation with sorting and change events.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/component.h"
#include "platform/rtl/events.h"

namespace kz {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

using TNotifyEvent = Event<void(TObject* Sender)>;

class TStrings : public TPersistent {
    KZ_CLASS(TStrings, TPersistent)
  public:
    virtual int Count() const = 0;
    virtual const std::string& Get(int index) const = 0;
    virtual void Put(int index, std::string_view s) = 0;
    virtual TObject* GetObject(int index) const = 0;
    virtual void PutObject(int index, TObject* object) = 0;
    virtual void Insert(int index, std::string_view s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;

    const std::string& operator[](int index) const { return Get(index); }
    const std::string& Strings(int index) const { return Get(index); }
    TObject* Objects(int index) const { return GetObject(index); }

    // Returns the index of the new line.
    virtual int Add(std::string_view s);
    virtual int AddObject(std::string_view s, TObject* object);
    void Append(std::string_view s) { Add(s); }
    void InsertObject(int index, std::string_view s, TObject* object);
    void AddStrings(const TStrings& other);
    void Assign(const TPersistent* src) override;
    virtual void Exchange(int a, int b);
    virtual void Move(int from, int to);
    virtual int IndexOf(std::string_view s) const;
    int IndexOfObject(const TObject* object) const;
    bool Equals(const TStrings& other) const;

    // Texts are compared without regard to case unless CaseSensitive is set.
    bool CaseSensitive() const { return caseSensitive_; }
    virtual void SetCaseSensitive(bool value) { caseSensitive_ = value; }

    // name=value lines.
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    std::string Values(std::string_view name) const;
    // Setting an empty value deletes the line.
    void SetValue(std::string_view name, std::string_view value);
    int IndexOfName(std::string_view name) const;

    // Lines each followed by LineBreak; setting splits at CR LF, LF or CR.
    std::string Text() const;
    void SetText(std::string_view text);
    std::string CommaText() const;
    void SetCommaText(std::string_view text);
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view text);

    char Delimiter = ',';
    char QuoteChar = '"';
    char NameValueSeparator = '=';
    std::string LineBreak = "\n";

    // Batches changes: listeners hear once when the outermost EndUpdate runs.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    bool LoadFromFile(const std::string& path);      // false when the file cannot be read
    void SaveToFile(const std::string& path) const;  // EInOutError on failure

    std::vector<std::string> ToVector() const;

  protected:
    virtual int CompareStrings(std::string_view a, std::string_view b) const;
    virtual void SetUpdateState(bool updating) { (void)updating; }
    void CheckIndex(int index, int limit) const;

  private:
    std::string Delimited(char delimiter) const;
    void SetDelimited(std::string_view text, char delimiter, bool blankSplits);
    bool caseSensitive_ = false;
    int updateCount_ = 0;
};

// Holds a list in its update state for as long as it lives, also when an exception leaves.
class TStringsUpdate {
  public:
    explicit TStringsUpdate(TStrings& strings) : strings_(strings) { strings_.BeginUpdate(); }
    ~TStringsUpdate() { strings_.EndUpdate(); }
    TStringsUpdate(const TStringsUpdate&) = delete;
    TStringsUpdate& operator=(const TStringsUpdate&) = delete;

  private:
    TStrings& strings_;
};

class TStringList : public TStrings {
    KZ_CLASS(TStringList, TStrings)
  public:
    TStringList() = default;
    TStringList(std::initializer_list<std::string> items);
    TStringList(const TStringList& other);
    TStringList& operator=(const TStringList& other);

    int Count() const override { return static_cast<int>(texts_.size()); }
    const std::string& Get(int index) const override;
    void Put(int index, std::string_view s) override;
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* object) override;
    int Add(std::string_view s) override;
    int AddObject(std::string_view s, TObject* object) override;
    void Insert(int index, std::string_view s) override;
    void Delete(int index) override;
    void Clear() override;
    void Exchange(int a, int b) override;
    int IndexOf(std::string_view s) const override;
    // Binary search in a sorted list; index is where s is or would be inserted.
    bool Find(std::string_view s, int& index) const;

    void Sort();
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    void SetCaseSensitive(bool value) override;
    TDuplicates Duplicates = TDuplicates::dupIgnore;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

    auto begin() const { return texts_.begin(); }
    auto end() const { return texts_.end(); }

  protected:
    void SetUpdateState(bool updating) override;
    virtual void Changing();
    virtual void Changed();

  private:
    void InsertItem(int index, std::string_view s, TObject* object);
    std::vector<std::string> texts_;
    std::vector<TObject*> objects_;  // parallel to texts_; not owned
    bool sorted_ = false;
};

}  // namespace kz
