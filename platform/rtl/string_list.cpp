// TStringList.
#include "platform/rtl/string_list.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace kz {

TStringList::TStringList(std::initializer_list<std::string> items) : items_(items) {}

void TStringList::CheckIndex(int index, int limit) const {
    if (index < 0 || index >= limit)
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& TStringList::Get(int index) const {
    CheckIndex(index, Count());
    return items_[static_cast<size_t>(index)];
}

void TStringList::Put(int index, std::string_view s) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted string list");
    CheckIndex(index, Count());
    items_[static_cast<size_t>(index)] = std::string(s);
}

int TStringList::Add(std::string_view s) {
    if (!sorted_) {
        items_.emplace_back(s);
        return Count() - 1;
    }
    int index;
    if (Find(s, index)) {
        if (Duplicates == TDuplicates::dupIgnore) return index;
        if (Duplicates == TDuplicates::dupError)
            throw EStringListError("String list does not allow duplicates");
    }
    items_.emplace(items_.begin() + index, s);
    return index;
}

void TStringList::Insert(int index, std::string_view s) {
    if (sorted_) throw EStringListError("Operation not allowed on sorted string list");
    CheckIndex(index, Count() + 1);
    items_.emplace(items_.begin() + index, s);
}

void TStringList::Delete(int index) {
    CheckIndex(index, Count());
    items_.erase(items_.begin() + index);
}

void TStringList::Clear() {
    items_.clear();
}

void TStringList::Exchange(int a, int b) {
    CheckIndex(a, Count());
    CheckIndex(b, Count());
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

void TStringList::Move(int from, int to) {
    CheckIndex(from, Count());
    CheckIndex(to, Count());
    std::string s = std::move(items_[static_cast<size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, std::move(s));
}

void TStringList::AddStrings(const TStringList& other) {
    for (const auto& s : other.items_)
        Add(s);
}

void TStringList::Assign(const TStringList& other) {
    if (this == &other) return;
    items_.clear();
    AddStrings(other);
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    return caseSensitive_ ? CompareStr(a, b) : CompareText(a, b);
}

int TStringList::IndexOf(std::string_view s) const {
    if (sorted_) {
        int index;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(items_[static_cast<size_t>(i)], s) == 0) return i;
    return -1;
}

bool TStringList::Find(std::string_view s, int& index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = CompareStrings(items_[static_cast<size_t>(mid)], s);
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

std::string TStringList::Names(int index) const {
    const std::string& s = Get(index);
    size_t at = s.find(NameValueSeparator);
    return at == std::string::npos ? std::string() : s.substr(0, at);
}

std::string TStringList::ValueFromIndex(int index) const {
    const std::string& s = Get(index);
    size_t at = s.find(NameValueSeparator);
    return at == std::string::npos ? std::string() : s.substr(at + 1);
}

int TStringList::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = items_[static_cast<size_t>(i)];
        size_t at = s.find(NameValueSeparator);
        if (at != std::string::npos && CompareStrings(std::string_view(s).substr(0, at), name) == 0)
            return i;
    }
    return -1;
}

std::string TStringList::Values(std::string_view name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
    int i = IndexOfName(name);
    std::string line = std::string(name) + NameValueSeparator + std::string(value);
    if (value.empty()) {
        if (i >= 0) Delete(i);
    } else if (i < 0) {
        Add(line);
    } else if (sorted_) {
        Delete(i);
        Add(line);
    } else {
        items_[static_cast<size_t>(i)] = line;
    }
}

std::string TStringList::Text() const {
    std::string r;
    for (const auto& s : items_)
        r.append(s).append(LineBreak);
    return r;
}

void TStringList::SetText(std::string_view text) {
    items_.clear();
    size_t i = 0;
    while (i < text.size()) {
        size_t e = text.find_first_of("\r\n", i);
        if (e == std::string_view::npos) e = text.size();
        Add(text.substr(i, e - i));
        i = e;
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
    }
}

std::string TStringList::Delimited(char delimiter) const {
    if (Count() == 1 && items_[0].empty()) return std::string(2, QuoteChar);
    std::string r;
    for (size_t i = 0; i < items_.size(); ++i) {
        const std::string& s = items_[i];
        bool quote = s.find_first_of(std::string{' ', delimiter, QuoteChar, '\t', '\r', '\n'}) !=
                     std::string::npos;
        if (i) r += delimiter;
        r += quote ? QuotedStr(s, QuoteChar) : s;
    }
    return r;
}

void TStringList::SetDelimited(std::string_view text, char delimiter, bool blankSplits) {
    items_.clear();
    size_t i = 0, n = text.size();
    auto isSep = [&](char c) {
        return c == delimiter || (blankSplits && static_cast<unsigned char>(c) <= ' ');
    };
    while (i < n && static_cast<unsigned char>(text[i]) <= ' ')
        ++i;
    while (i < n) {
        std::string item;
        if (text[i] == QuoteChar) {
            ++i;
            while (i < n) {
                if (text[i] == QuoteChar) {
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
            while (i < n && !isSep(text[i]))
                item += text[i++];
        } else {
            while (i < n && !isSep(text[i]))
                item += text[i++];
        }
        Add(item);
        while (i < n && static_cast<unsigned char>(text[i]) <= ' ' && text[i] != delimiter)
            ++i;
        if (i < n && text[i] == delimiter) {
            ++i;
            while (i < n && static_cast<unsigned char>(text[i]) <= ' ' && text[i] != delimiter)
                ++i;
            if (i == n) Add("");
        }
    }
}

std::string TStringList::CommaText() const {
    return Delimited(',');
}
void TStringList::SetCommaText(std::string_view text) {
    SetDelimited(text, ',', true);
}
std::string TStringList::DelimitedText() const {
    return Delimited(Delimiter);
}
void TStringList::SetDelimitedText(std::string_view text) {
    SetDelimited(text, Delimiter, Delimiter == ',' || Delimiter == ' ');
}

void TStringList::Sort() {
    std::stable_sort(
        items_.begin(), items_.end(),
        [this](const std::string& a, const std::string& b) { return CompareStrings(a, b) < 0; });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
    std::vector<int> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<std::string> sorted;
    sorted.reserve(items_.size());
    for (int i : order)
        sorted.push_back(std::move(items_[static_cast<size_t>(i)]));
    items_ = std::move(sorted);
}

void TStringList::SetSorted(bool sorted) {
    if (sorted && !sorted_) Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool value) {
    caseSensitive_ = value;
    if (sorted_) Sort();
}

bool TStringList::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    SetText(ss.str());
    return true;
}

void TStringList::SaveToFile(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw EInOutError("Cannot create file \"" + path + "\"", errno);
    out << Text();
    out.flush();
    if (!out) throw EInOutError("Cannot write file \"" + path + "\"", errno);
}

}  // namespace kz
