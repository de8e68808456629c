// The picker of the lookup-window service: shows the rows a lookup offers (or the user's
// phrases, or a character table) and returns what the user chose. The graphical back end
// plugs a window in; headless, a scripted picker answers from a queue and keeps a transcript.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"

namespace kz {

struct TLookupPickRequest {
    std::string Table;
    std::string Window;
    std::string Title;
    std::vector<std::string> Labels;
    std::vector<std::string> Columns;
    int KeyColumn = 0;
    // One entry per row, one value per column.
    std::vector<std::vector<Variant>> Rows;
    // The window the picker belongs to (0: none).
    uintptr_t ParentWindow = 0;
    // The text typed so far (the last lookup parameter), to start the search with.
    std::string SearchText;
    // Several rows may be picked.
    bool MultiSelect = false;
};

struct TPhrasePickRequest {
    std::string UserID;
    std::string CompanyID;
    std::string Text;
    uintptr_t ParentWindow = 0;
};

struct TCharacterPickRequest {
    std::string UserID;
    std::string CompanyID;
    int32_t Kind = 0;
    bool Flag = false;
    uintptr_t ParentWindow = 0;
};

class ILookupPicker {
  public:
    virtual ~ILookupPicker() = default;
    // The indices of the picked rows, in the order picked; empty when the user cancelled.
    virtual std::vector<int> PickRows(const TLookupPickRequest& request) = 0;
    // The chosen phrase; nullopt when cancelled.
    virtual std::optional<std::string> PickPhrase(const TPhrasePickRequest& request) = 0;
    // The chosen characters; nullopt when cancelled.
    virtual std::optional<std::string> PickCharacters(const TCharacterPickRequest& request) = 0;
};

// The headless picker. Answers are queued and each one answers the next request, whatever its
// kind (an answer of the other kind cancels it); unscripted requests are cancelled.
class TScriptedPicker : public ILookupPicker {
  public:
    struct Entry {
        std::string Kind;  // "rows", "phrase" or "characters"
        std::string Table;
        std::string Window;
        std::string Title;
        int RowCount = 0;
        std::string SearchText;
        // What was answered: the key values of the picked rows, or the text; empty when
        // cancelled.
        std::vector<std::string> Picked;
        bool Cancelled = true;
    };
    using RowAnswer = std::function<std::vector<int>(const TLookupPickRequest&)>;

    // The next lookup picks the row whose key column holds key (cancelled when none does).
    void PickKey(std::string key);
    // The next lookup picks the rows at these indices (out-of-range indices are dropped).
    void PickRowsAt(std::vector<int> indices);
    void AnswerRowsWith(RowAnswer answer);
    // The next lookup, phrase or character request is cancelled.
    void Cancel();
    void AnswerPhrase(std::string phrase);
    void AnswerCharacters(std::string characters);

    const std::vector<Entry>& Transcript() const { return transcript_; }
    void Clear();
    int PendingAnswers() const { return static_cast<int>(answers_.size()); }

    std::vector<int> PickRows(const TLookupPickRequest& request) override;
    std::optional<std::string> PickPhrase(const TPhrasePickRequest& request) override;
    std::optional<std::string> PickCharacters(const TCharacterPickRequest& request) override;

  private:
    struct Answer {
        RowAnswer Rows;                   // set for a lookup answer
        std::optional<std::string> Text;  // set for a phrase or character answer
    };
    std::optional<Answer> NextAnswer();
    std::optional<std::string> TextAnswer(Entry entry);
    std::deque<Answer> answers_;
    std::vector<Entry> transcript_;
};

}  // namespace kz
