// TStrings and TStringList.
#include "platform/rtl/string_list.h"

#include <algorithm>
#include <numeric>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/sysutils.h"

namespace kz {

// Implements the line-list operations once in TStrings on top of its abstract accessors, and
// stores them in TStringList as two parallel vectors of texts and unowned object pointers. Base
// operations such as Move, SetText and AddStrings reach storage only through Count, Get, Put,
// Insert, Delete and their kin, so a subclass gets them all; TStringList overrides those a sorted
// list changes. Every storage change in TStringList is bracketed by Changing and Changed, which
// fire OnChanging and OnChange only while no update is in progress; BeginUpdate and EndUpdate, or
// a TStringsUpdate on the stack, turn a batch into one pair.
KZ_DEFINE_CLASS(TStrings, TPersistent)
void TStrings::DescribeClass(TClassBuilder<TStrings>&) {}

void TStrings::CheckIndex(int index, int limit) const {
    if (index < 0 || index >= limit)
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

int TStrings::Add(std::string_view s) {
    int index = Count();
    Insert(index, s);
    return index;
}

// Relies on Add returning where the line actually landed, which in a sorted list need not be the
// end.
int TStrings::AddObject(std::string_view s, TObject* object) {
    int index = Add(s);
    PutObject(index, object);
    return index;
}

void TStrings::InsertObject(int index, std::string_view s, TObject* object) {
    Insert(index, s);
    PutObject(index, object);
}

void TStrings::AddStrings(const TStrings& other) {
    TStringsUpdate update(*this);
    for (int i = 0; i < other.Count(); ++i)
        AddObject(other.Get(i), other.GetObject(i));
}

void TStrings::Assign(const TPersistent* src) {
    if (auto other = As<TStrings>(src)) {
        // Self-assignment must stop here, since Clear would empty the source before it is copied.
        if (other == this) return;
        TStringsUpdate update(*this);
        Clear();
        AddStrings(*other);
        return;
    }
    TPersistent::Assign(src);
}

void TStrings::Exchange(int a, int b) {
    TStringsUpdate update(*this);
    // Texts and objects are copied out first because the Put calls overwrite the slots they come
    // from.
    std::string ta = Get(a), tb = Get(b);
    TObject *oa = GetObject(a), *ob = GetObject(b);
    Put(a, tb);
    Put(b, ta);
    PutObject(a, ob);
    PutObject(b, oa);
}

void TStrings::Move(int from, int to) {
    if (from == to) return;
    TStringsUpdate update(*this);
    std::string text = Get(from);
    TObject* object = GetObject(from);
    // to counts positions after from is deleted: moving 0 to 2 in [a,b,c] gives [b,c,a].
    Delete(from);
    InsertObject(to, text, object);
}

int TStrings::CompareStrings(std::string_view a, std::string_view b) const {
    return caseSensitive_ ? CompareStr(a, b) : CompareText(a, b);
}

int TStrings::IndexOf(std::string_view s) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

// Compares texts exactly, whatever CaseSensitive says, and ignores objects.
bool TStrings::Equals(const TStrings& other) const {
    if (Count() != other.Count()) return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

std::string TStrings::Names(int index) const {
    const std::string& s = Get(index);
    // Splits at the first separator: "a=b=c" has name "a" and value "b=c"; a line without one
    // gives an empty name and value.
    size_t at = s.find(NameValueSeparator);
    return at == std::string::npos ? std::string() : s.substr(0, at);
}

std::string TStrings::ValueFromIndex(int index) const {
    const std::string& s = Get(index);
    size_t at = s.find(NameValueSeparator);
    return at == std::string::npos ? std::string() : s.substr(at + 1);
}

int TStrings::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = Get(i);
        size_t at = s.find(NameValueSeparator);
        if (at != std::string::npos && CompareStrings(std::string_view(s).substr(0, at), name) == 0)
            return i;
    }
    return -1;
}

std::string TStrings::Values(std::string_view name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValue(std::string_view name, std::string_view value) {
    int i = IndexOfName(name);
    std::string line = std::string(name) + NameValueSeparator + std::string(value);
    // An empty value removes the line if present and adds nothing; otherwise an existing line is
    // replaced in place or name=value is appended.
    if (value.empty()) {
        if (i >= 0) Delete(i);
    } else if (i < 0) {
        Add(line);
    } else {
        Put(i, line);
    }
}

std::string TStrings::Text() const {
    std::string r;
    for (int i = 0; i < Count(); ++i)
        r.append(Get(i)).append(LineBreak);
    return r;
}

void TStrings::SetText(std::string_view text) {
    TStringsUpdate update(*this);
    Clear();
    size_t i = 0;
    while (i < text.size()) {
        // A break at the very end adds no empty line: "a\r\nb\rc\n" gives a, b, c, while "\n\n"
        // gives two empty lines.
        size_t e = text.find_first_of("\r\n", i);
        if (e == std::string_view::npos) e = text.size();
        Add(text.substr(i, e - i));
        i = e;
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
    }
}

std::string TStrings::Delimited(char delimiter) const {
    // A lone empty line writes two quote characters, so reading it back yields one empty item
    // instead of an empty list.
    if (Count() == 1 && Get(0).empty()) return std::string(2, QuoteChar);
    std::string r;
    const std::string special{' ', delimiter, QuoteChar, '\t', '\r', '\n'};
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = Get(i);
        if (i) r += delimiter;
        r += s.find_first_of(special) != std::string::npos ? QuotedStr(s, QuoteChar) : s;
    }
    return r;
}

void TStrings::SetDelimited(std::string_view text, char delimiter, bool blankSplits) {
    TStringsUpdate update(*this);
    Clear();
    size_t i = 0, n = text.size();
    // Any byte up to space counts as blank; with blankSplits a blank ends an unquoted item, so "a
    // b" gives two items.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    auto isSep = [&](char c) { return c == delimiter || (blankSplits && blank(c)); };
    while (i < n && blank(text[i]))
        ++i;
    while (i < n) {
        std::string item;
        if (text[i] == QuoteChar) {
            ++i;
            while (i < n) {
                if (text[i] == QuoteChar) {
                    // Inside quotes a doubled quote character stands for one and a single one
                    // closes the quoted part; text after it up to the next separator joins the
                    // same item.
                    if (i + 1 < n && text[i + 1] == QuoteChar) {
                        item += QuoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        }
        while (i < n && !isSep(text[i]))
            item += text[i++];
        Add(item);
        while (i < n && blank(text[i]) && text[i] != delimiter)
            ++i;
        if (i < n && text[i] == delimiter) {
            ++i;
            while (i < n && blank(text[i]) && text[i] != delimiter)
                ++i;
            // A delimiter followed only by blanks adds a final empty item: a, "b c", gives a, b c
            // and an empty string.
            if (i == n) Add("");
        }
    }
}

std::string TStrings::CommaText() const {
    return Delimited(',');
}
void TStrings::SetCommaText(std::string_view text) {
    SetDelimited(text, ',', true);
}
std::string TStrings::DelimitedText() const {
    return Delimited(Delimiter);
}
void TStrings::SetDelimitedText(std::string_view text) {
    // Blanks split only for comma or space delimiters, so with ';' the text "a b;c" gives "a b"
    // and "c".
    SetDelimited(text, Delimiter, Delimiter == ',' || Delimiter == ' ');
}

void TStrings::BeginUpdate() {
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate does nothing.
    if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

bool TStrings::LoadFromFile(const std::string& path) {
    std::string text;
    if (!ReadFileText(path, text)) return false;
    SetText(text);
    return true;
}

void TStrings::SaveToFile(const std::string& path) const {
    // Binary mode writes LineBreak bytes unchanged; an open, write or close failure raises
    // EInOutError with errno.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::string text = Text();
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) throw EInOutError("Cannot write file \"" + path + "\"", errno);
}

std::vector<std::string> TStrings::ToVector() const {
    std::vector<std::string> v;
    v.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i)
        v.push_back(Get(i));
    return v;
}

// ---- TStringList ---------------------------------------------------------------------------

KZ_DEFINE_CLASS(TStringList, TStrings)
void TStringList::DescribeClass(TClassBuilder<TStringList>& b) {
    b.Property("Text", &TStrings::Text, &TStrings::SetText)
        .Property("CommaText", &TStrings::CommaText, &TStrings::SetCommaText)
        .EventProperty("OnChange", &TStringList::OnChange)
        .EventProperty("OnChanging", &TStringList::OnChanging);
}

TStringList::TStringList(std::initializer_list<std::string> items)
    : texts_(items), objects_(items.size(), nullptr) {}

// Copies texts and objects through Assign; sorting, Duplicates, delimiters and handlers stay at
// their defaults.
TStringList::TStringList(const TStringList& other) : TStrings() {
    Assign(&other);
}

TStringList& TStringList::operator=(const TStringList& other) {
    // The target keeps its own Sorted and Duplicates settings, so a sorted target orders the
    // incoming lines and may drop duplicates.
    Assign(&other);
    return *this;
}

const std::string& TStringList::Get(int index) const {
    CheckIndex(index, Count());
    return texts_[static_cast<size_t>(index)];
}

void TStringList::Put(int index, std::string_view s) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted string list");
    CheckIndex(index, Count());
    Changing();
    texts_[static_cast<size_t>(index)] = std::string(s);
    Changed();
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index, Count());
    return objects_[static_cast<size_t>(index)];
}

void TStringList::PutObject(int index, TObject* object) {
    CheckIndex(index, Count());
    Changing();
    objects_[static_cast<size_t>(index)] = object;
    Changed();
}

int TStringList::Add(std::string_view s) {
    return AddObject(s, nullptr);
}

int TStringList::AddObject(std::string_view s, TObject* object) {
    if (!sorted_) {
        InsertItem(Count(), s, object);
        return Count() - 1;
    }
    int index;
    // The line goes where Find points: dupAccept inserts before the equal lines, dupError throws
    // before anything is inserted.
    if (Find(s, index)) {
        // An ignored duplicate keeps the line that is there, object and all.
        if (Duplicates == TDuplicates::dupIgnore) return index;
        if (Duplicates == TDuplicates::dupError)
            throw EStringListError("String list does not allow duplicates");
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::Insert(int index, std::string_view s) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted string list");
    // An index equal to Count appends.
    CheckIndex(index, Count() + 1);
    InsertItem(index, s, nullptr);
}

void TStringList::InsertItem(int index, std::string_view s, TObject* object) {
    Changing();
    texts_.emplace(texts_.begin() + index, s);
    objects_.insert(objects_.begin() + index, object);
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index, Count());
    Changing();
    texts_.erase(texts_.begin() + index);
    objects_.erase(objects_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    if (texts_.empty()) return;
    Changing();
    texts_.clear();
    objects_.clear();
    Changed();
}

void TStringList::Exchange(int a, int b) {
    CheckIndex(a, Count());
    CheckIndex(b, Count());
    Changing();
    std::swap(texts_[static_cast<size_t>(a)], texts_[static_cast<size_t>(b)]);
    std::swap(objects_[static_cast<size_t>(a)], objects_[static_cast<size_t>(b)]);
    Changed();
}

int TStringList::IndexOf(std::string_view s) const {
    if (!sorted_) return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(std::string_view s, int& index) const {
    // On a match hi still moves left; except under dupAccept, lo = mid ends the loop at that
    // match, while dupAccept goes on to the leftmost equal line. For [a,c,e] and "d": mid 1 sets
    // lo 2, mid 2 sets hi 1, so index is 2.
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = CompareStrings(texts_[static_cast<size_t>(mid)], s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (Duplicates != TDuplicates::dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TStringList::Sort() {
    CustomSort([](const TStringList& l, int a, int b) {
        return l.CompareStrings(l.texts_[static_cast<size_t>(a)], l.texts_[static_cast<size_t>(b)]);
    });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
    // Sorting a permutation of indices lets compare read the list while it is intact; texts and
    // objects are then rebuilt in one Changing/Changed pair, and equal items keep their order.
    std::vector<int> order(texts_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(*this, a, b) < 0; });
    Changing();
    std::vector<std::string> texts;
    std::vector<TObject*> objects;
    texts.reserve(order.size());
    objects.reserve(order.size());
    for (int i : order) {
        texts.push_back(std::move(texts_[static_cast<size_t>(i)]));
        objects.push_back(objects_[static_cast<size_t>(i)]);
    }
    texts_ = std::move(texts);
    objects_ = std::move(objects);
    Changed();
}

void TStringList::SetSorted(bool sorted) {
    if (sorted && !sorted_) Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool value) {
    TStrings::SetCaseSensitive(value);
    // Order depends on the comparison, so a sorted list is re-sorted under the new case rule.
    if (sorted_) Sort();
}

void TStringList::SetUpdateState(bool updating) {
    // BeginUpdate calls this while the count is still 0 and EndUpdate after it has returned to 0,
    // so a batch fires one OnChanging at its start and one OnChange at its end.
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::Changing() {
    if (UpdateCount() == 0) OnChanging(this);
}

void TStringList::Changed() {
    if (UpdateCount() == 0) OnChange(this);
}

}  // namespace kz
