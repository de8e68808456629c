// What the broker needs of the program form that owns it. The forms sit above this folder, so
// the form offers these through a small interface instead of being known by class.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/variant.h"

namespace kz {

// A display text through the GB/BIG5 code tables: kind 1 from BIG5 to GB (simplified), kind 2
// from GB to BIG5 (traditional); other kinds leave it as it is.
std::string ConvertDisplayText(int kind, const std::string& text);

class IBrokersOwner {
  public:
    virtual ~IBrokersOwner() = default;

    // The caption of the form: the caption of every message dialog.
    virtual std::string OwnerCaption() const = 0;
    // Code pages as decimal text ("936", "950", "437").
    virtual std::string OwnerUICodePage() const = 0;
    virtual std::string OwnerSystemCodePage() const = 0;
    // 0 none, 1 BIG5 to GB, 2 GB to BIG5 (3 and 4 as the code converter knows them).
    virtual uint8_t OwnerConvertKind() const = 0;
    virtual uintptr_t OwnerWindowHandle() = 0;
    // The product identifier of the form (what the host manager reported).
    virtual int32_t OwnerProductID() const = 0;
    // The user's rights: bit n of the result is right n (0..63).
    virtual uint64_t OwnerUserRights() const = 0;

    // The lookup-capture state: 0 normally, 1 while the lookup settings of a control are
    // gathered, 2 while a returned lookup value is applied.
    virtual uint8_t LookupCaptureState() const = 0;
    // State 1: the lookup request that would have been sent is kept by the form.
    virtual void StoreLookupRequest(const Variant& request) = 0;
    // State 2: the value the lookup returned, held by the form.
    virtual Variant StoredLookupAnswer() const = 0;

    // Converts a display text with the given conversion kind (1 BIG5 to GB, 2 GB to BIG5);
    // by default through the installed GB/BIG5 code tables.
    virtual std::string ConvertForDisplay(int kind, const std::string& text) const {
        return ConvertDisplayText(kind, text);
    }
    // Runs after every message the broker has shown.
    virtual void AfterMessageShown() {}
};

}  // namespace kz
