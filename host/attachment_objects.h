// The automation objects the host provides to programs by program identifier: the attachment
// window of a record ("AttachC.Class1") and the document service ("DmsC.DMSClass1"). Both work
// through the host session's connection to the service object.
#pragma once

#include <memory>
#include <optional>

#include "host/attachment_store.h"
#include "platform/rtl/automation.h"

namespace kz {

constexpr const char* kAttachmentProgId = "AttachC.Class1";
constexpr const char* kDocumentServiceProgId = "DmsC.DMSClass1";

class TAttachmentForm;

// Init([company, user, program, key values joined by "||", key fields joined by "||", "1"])
//     -> Boolean: the record to show (false, and nothing to show, when the company or user is
//     not the session's or the key is missing); the last item "1" lets the user add and remove
// ParentHandle (integer, read and write): the caller's window; the attachment window is centred
//     over it when the window system knows it
// ShowModal() -> the modal result (2, cancel, when the window was closed)
class TAttachmentObject : public TAutoObject {
  public:
    explicit TAttachmentObject(std::shared_ptr<THostSession> session);

    bool Init(const Variant& params);
    int32_t ShowModal();
    uintptr_t ParentHandle = 0;
    // The store Init set up, if any.
    const std::optional<TAttachmentStore>& Store() const { return store_; }

  private:
    void PlaceOverParent(TAttachmentForm& form) const;
    std::shared_ptr<THostSession> session_;
    std::optional<TAttachmentStore> store_;
    bool editable_ = false;
};

// CheckOut([user, mode, document, revision, ""], out files) -> TCheckOutResult: mode "R" reads
//     the document into the user's folder and sets files to [local path]
class TDocumentServiceObject : public TAutoObject {
  public:
    explicit TDocumentServiceObject(std::shared_ptr<THostSession> session);
    int32_t CheckOut(const Variant& request, Variant& files);

  private:
    std::shared_ptr<THostSession> session_;
};

// Registers both program identifiers for the session (the host's own): objects created later
// work through it while it lives, and raise EOleError once it is gone.
void RegisterAttachmentObjects(const std::shared_ptr<THostSession>& session);

}  // namespace kz
