// The headless lookup picker.
#include "host/lookup_picker.h"

#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Returns the key column's value in one row as text, or empty when KeyColumn lies outside that
// row, so a bad key column yields empty keys rather than an error. row must be a valid index into
// Rows.
std::string KeyText(const TLookupPickRequest& r, int row) {
    const auto& values = r.Rows[static_cast<size_t>(row)];
    if (r.KeyColumn < 0 || r.KeyColumn >= static_cast<int>(values.size())) return {};
    return VarToStr(values[static_cast<size_t>(r.KeyColumn)]);
}

}  // namespace

// The answer scans rows in order and picks only the first whose trimmed key equals the trimmed key
// given, so ' A1 ' matches a row keyed 'A1'. With no match it returns no rows, which PickRows
// records as cancelled.
void TScriptedPicker::PickKey(std::string key) {
    AnswerRowsWith([key = std::move(key)](const TLookupPickRequest& r) {
        for (int i = 0; i < static_cast<int>(r.Rows.size()); ++i)
            if (Trim(KeyText(r, i)) == Trim(key)) return std::vector<int>{i};
        return std::vector<int>{};
    });
}

// Indices keep the order given, duplicates included; with 5 rows, {4, 7, -1, 0} answers {4, 0}.
void TScriptedPicker::PickRowsAt(std::vector<int> indices) {
    AnswerRowsWith([indices = std::move(indices)](const TLookupPickRequest& r) {
        std::vector<int> out;
        for (int i : indices)
            if (i >= 0 && i < static_cast<int>(r.Rows.size())) out.push_back(i);
        return out;
    });
}

void TScriptedPicker::AnswerRowsWith(RowAnswer answer) {
    answers_.push_back({std::move(answer), std::nullopt});
}

void TScriptedPicker::Cancel() {
    answers_.push_back({});
}

void TScriptedPicker::AnswerPhrase(std::string phrase) {
    answers_.push_back({{}, std::move(phrase)});
}

void TScriptedPicker::AnswerCharacters(std::string characters) {
    answers_.push_back({{}, std::move(characters)});
}

void TScriptedPicker::Clear() {
    answers_.clear();
    transcript_.clear();
}

// Takes the oldest queued answer; an empty queue gives nullopt, which the callers treat as a
// cancel.
std::optional<TScriptedPicker::Answer> TScriptedPicker::NextAnswer() {
    if (answers_.empty()) return std::nullopt;
    Answer a = std::move(answers_.front());
    answers_.pop_front();
    return a;
}

std::vector<int> TScriptedPicker::PickRows(const TLookupPickRequest& request) {
    Entry e;
    e.Kind = "rows";
    e.Table = request.Table;
    e.Window = request.Window;
    e.Title = request.Title;
    e.RowCount = static_cast<int>(request.Rows.size());
    e.SearchText = request.SearchText;
    std::vector<int> picked;
    // A text answer has no Rows, so it leaves picked empty and the lookup is cancelled, yet that
    // answer is still used up.
    if (std::optional<Answer> a = NextAnswer(); a && a->Rows) picked = a->Rows(request);
    for (int i : picked)
        e.Picked.push_back(KeyText(request, i));
    e.Cancelled = picked.empty();
    transcript_.push_back(std::move(e));
    return picked;
}

std::optional<std::string> TScriptedPicker::TextAnswer(Entry entry) {
    std::optional<std::string> text;
    // A row answer carries no text, so it cancels this request, and a Cancel() entry has neither
    // part and cancels too.
    if (std::optional<Answer> a = NextAnswer(); a && !a->Rows) text = a->Text;
    if (text) entry.Picked.push_back(*text);
    entry.Cancelled = !text;
    transcript_.push_back(std::move(entry));
    return text;
}

std::optional<std::string> TScriptedPicker::PickPhrase(const TPhrasePickRequest& request) {
    Entry e;
    e.Kind = "phrase";
    e.SearchText = request.Text;
    return TextAnswer(std::move(e));
}

std::optional<std::string> TScriptedPicker::PickCharacters(const TCharacterPickRequest& request) {
    Entry e;
    e.Kind = "characters";
    // The entry has no field for the character kind, so the kind is recorded as text in Window.
    e.Window = std::to_string(request.Kind);
    return TextAnswer(std::move(e));
}

}  // namespace kz
