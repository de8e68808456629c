// The attachment window object and the document service object.
#include "host/attachment_objects.h"

#include "framework/data/brokers_support.h"
#include "host/attachment_form.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Items of the attachment window's Init request.
enum TAttachInitItem : int {
    // Positions in the Init array. Init needs at least the items up to aiKeyFields, and aiEditable
    // is read last.
    aiCompany = 0,
    aiUser = 1,
    aiProgram = 2,
    aiKeyValues = 3,
    aiKeyFields = 4,
    aiEditable = 5,
};

// Items of the document service's CheckOut request.
enum TCheckOutItem : int { ciUser = 0, ciMode = 1, ciDocument = 2, ciRevision = 3 };

void RequireSession(const std::shared_ptr<THostSession>& session, const char* progId) {
    // The registered factories lock a weak reference, so a null session means the host session no
    // longer exists.
    if (!session) throw EOleError(std::string(progId) + ": the work center has ended");
}

}  // namespace

TAttachmentObject::TAttachmentObject(std::shared_ptr<THostSession> session)
    : session_(std::move(session)) {
    RegisterMethod("Init", [this](std::vector<Variant>& a) {
        // Init takes its array as the first argument.
        RequireArgs("Init", a, 1);
        return Variant(Init(a[0]));
    });
    RegisterProperty(
        "ParentHandle",
        [this](std::vector<Variant>&) { return Variant(static_cast<int64_t>(ParentHandle)); },
        [this](std::vector<Variant>& a) {
            RequireArgs("ParentHandle", a, 1);
            // The value of a property write comes as the last argument. An empty or null value
            // clears the handle to 0.
            const Variant& v = a.back();
            ParentHandle = v.IsEmptyOrNull() ? 0 : static_cast<uintptr_t>(v.AsInt64());
        });
    RegisterMethod("ShowModal", [this](std::vector<Variant>&) { return Variant(ShowModal()); });
}

bool TAttachmentObject::Init(const Variant& params) {
    // The store is dropped first, so a failed Init also leaves ShowModal with nothing to show.
    store_.reset();
    // With fewer than five items or no connection, Init fails at once.
    if (!session_->Connected() || brokers::ElementCount(params) < aiKeyFields + 1) return false;
    const std::string company = Trim(brokers::ElementText(params, aiCompany));
    const std::string user = Trim(brokers::ElementText(params, aiUser));
    const std::string program = Trim(brokers::ElementText(params, aiProgram));
    const std::string key = brokers::ElementText(params, aiKeyValues);
    // The window shows the signed-in user's company only; the server checks it again.
    if (!SameText(company, session_->CompanyID) || !SameText(user, session_->UserID) ||
        program.empty() || key.empty())
        return false;
    // The store takes the session's CompanyID, not the caller's text, which matched it only when
    // case is ignored.
    store_.emplace(session_, program, session_->CompanyID, key,
                   brokers::ElementText(params, aiKeyFields));
    // Only the text "1", after trimming, makes the window editable; any other text leaves it
    // read-only.
    editable_ = Trim(brokers::ElementText(params, aiEditable)) == "1";
    return true;
}

void TAttachmentObject::PlaceOverParent(TAttachmentForm& form) const {
    if (ParentHandle == 0) return;
    // Looks through the application's open forms for the one whose window handle is ParentHandle.
    // When none matches, the form keeps its screen-centred position.
    for (int i = 0; i < Screen()->FormCount(); ++i) {
        TCustomForm* parent = Screen()->Forms(i);
        if (parent == &form || !parent->HandleAllocated() || parent->Handle() != ParentHandle)
            continue;
        // poDesigned keeps the bounds set next instead of centring on the screen. Example: a
        // parent at Left 100 and Width 800 with a form 620 wide gives Left 100 + (800 - 620) / 2 =
        // 190.
        form.Position = poDesigned;
        form.SetBounds(parent->Left() + (parent->Width() - form.Width()) / 2,
                       parent->Top() + (parent->Height() - form.Height()) / 2, form.Width(),
                       form.Height());
        return;
    }
}

int32_t TAttachmentObject::ShowModal() {
    if (!store_) throw EOleError("AttachC.Class1: Init did not name a record of this session");
    // The form lives only for the modal call and works on the store that Init made.
    TAttachmentForm form(nullptr, *store_, editable_);
    PlaceOverParent(form);
    return static_cast<int32_t>(form.ShowModal());
}

TDocumentServiceObject::TDocumentServiceObject(std::shared_ptr<THostSession> session)
    : session_(std::move(session)) {
    RegisterMethod("CheckOut", [this](std::vector<Variant>& a) {
        RequireArgs("CheckOut", a, 1);
        // When the caller passes no out argument, an empty one is added so that CheckOut can write
        // into it.
        if (a.size() < 2) a.emplace_back();
        return Variant(CheckOut(a[0], a[1]));
    });
}

int32_t TDocumentServiceObject::CheckOut(const Variant& request, Variant& files) {
    // files is emptied first, so every result other than coOk leaves it empty.
    files = Variant();
    // The request's shape is checked before the connection, so a short request gives coBadRequest
    // even when disconnected.
    if (brokers::ElementCount(request) < ciRevision + 1) return coBadRequest;
    if (!session_->Connected()) return coServerFailed;
    // Only the session's own user and the read mode "R" are accepted.
    if (!SameText(Trim(brokers::ElementText(request, ciUser)), session_->UserID) ||
        !SameText(Trim(brokers::ElementText(request, ciMode)), "R"))
        return coBadRequest;
    std::string path;
    TCheckOutResult r = CheckOutDocument(*session_, brokers::ElementText(request, ciDocument),
                                         brokers::ElementText(request, ciRevision), path);
    // On success, files is a one-element array holding the local path.
    if (r == coOk) files = VarArrayOf({Variant(path)});
    return r;
}

void RegisterAttachmentObjects(const std::shared_ptr<THostSession>& session) {
    // The registry holds only a weak reference, so it does not keep the session alive. Each object
    // created holds a strong one.
    std::weak_ptr<THostSession> weak = session;
    RegisterOleClass(kAttachmentProgId, [weak]() -> std::shared_ptr<IDispatch> {
        auto s = weak.lock();
        RequireSession(s, kAttachmentProgId);
        return std::make_shared<TAttachmentObject>(s);
    });
    RegisterOleClass(kDocumentServiceProgId, [weak]() -> std::shared_ptr<IDispatch> {
        auto s = weak.lock();
        RequireSession(s, kDocumentServiceProgId);
        return std::make_shared<TDocumentServiceObject>(s);
    });
}

}  // namespace kz
