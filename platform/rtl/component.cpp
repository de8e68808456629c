// TPersistent and TComponent.
#include "platform/rtl/component.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"

namespace kz {

namespace {
// Removes every occurrence of c, not just the first one.
void Erase(std::vector<TComponent*>& list, TComponent* c) {
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}
}  // namespace

KZ_DEFINE_CLASS(TPersistent, TObject)
void TPersistent::DescribeClass(TClassBuilder<TPersistent>&) {}

void TPersistent::Assign(const TPersistent* src) {
    if (src) {
        // The source decides how to copy itself into this object, through its AssignTo.
        src->AssignTo(this);
        return;
    }
    // With no source, this object's own AssignTo is called with itself as destination; the base
    // version then reports "Cannot assign a nil to a ...".
    AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) const {
    std::string from = this == dest ? std::string("nil") : ClassName();
    throw EConvertError("Cannot assign a " + from + " to a " + dest->ClassName());
}

bool IsValidIdent(std::string_view name) {
    if (name.empty()) return false;
    auto alpha = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    // ASCII only: a letter or underscore first, then letters, digits or underscores. "_a1" passes;
    // "1a" and "a-b" fail.
    if (!alpha(name[0])) return false;
    for (char c : name.substr(1))
        if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

KZ_DEFINE_CLASS(TComponent, TPersistent)
void TComponent::DescribeClass(TClassBuilder<TComponent>& b) {
    b.Property("Name", &TComponent::Name, &TComponent::SetName)
        .Property("Tag", &TComponent::GetTag, &TComponent::SetTag, &TypeInfoInteger());
}

TComponent::TComponent(TComponent* owner) {
    // InsertComponent also checks the name against the owner's components and sends opInsert
    // through the owner's tree.
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // If BeforeDestruction already ran both steps, the csDestroying flag and the emptied
    // components_ make this second round do nothing. The owner is left last, after the owned
    // components are gone.
    Destroying();
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::BeforeDestruction() {
    // With the full dynamic type still alive, owned components and watchers are told first.
    Destroying();
    DestroyComponents();
}

void TComponent::Destroying() {
    // The flag turns a second call, from the destructor after BeforeDestruction, into a no-op.
    if (state_.Contains(csDestroying)) return;
    state_.Include(csDestroying);
    // Nobody this component watched may tell it anything any more.
    for (TComponent* o : observed_)
        Erase(o->notifyOnFree_, this);
    observed_.clear();
    // Everyone holding a reference to this component clears it now.
    std::vector<TComponent*> watchers;
    // The list is moved out first so that Notification handlers which call FreeNotification or
    // RemoveFreeNotification do not change the vector being walked.
    watchers.swap(notifyOnFree_);
    for (TComponent* w : watchers) {
        // Each watcher drops its back link to this component before it is told, so its
        // Notification runs without a stale entry in observed_.
        Erase(w->observed_, this);
        w->Notification(this, opRemove);
    }
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return components_[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (!owner_) return -1;
    auto& list = owner_->components_;
    auto it = std::find(list.begin(), list.end(), this);
    // Gives -1 when there is no owner or the owner's list does not hold this component.
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    // Unnamed components are never found, so any number of them can share an owner.
    if (name.empty()) return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->name_, name)) return c;
    return nullptr;
}

void TComponent::ValidateRename(TComponent* component, std::string_view current,
                                std::string_view next) {
    // With no component, as for an owner-less rename, nothing is checked. A change of case only,
    // such as "button1" to "Button1", skips the lookup, which would otherwise find the component
    // itself.
    if (component && !SameText(current, next) && FindComponent(next))
        throw EComponentError("A component named " + std::string(next) + " already exists");
}

void TComponent::SetName(std::string_view name) {
    // Every check runs before name_ is written, so a rejected name leaves the old one in place; an
    // empty name is accepted and clears it.
    if (name == name_) return;
    if (!name.empty() && !IsValidIdent(name))
        throw EComponentError("\"" + std::string(name) + "\" is not a valid component name");
    // The owner checks against its own components, so descendants that override ValidateRename can
    // add their rules there.
    if (owner_)
        owner_->ValidateRename(this, name_, name);
    else
        ValidateRename(nullptr, name_, name);
    name_ = std::string(name);
}

void TComponent::BeginLoading() {
    state_.Include(csLoading);
    // Marks the whole ownership tree, parents before children.
    for (TComponent* c : components_)
        c->BeginLoading();
}

void TComponent::EndLoading() {
    // Children finish first, so every owned component runs Loaded before its owner's Loaded.
    for (TComponent* c : components_)
        c->EndLoading();
    // A component that was not in the loading state, such as one inserted after BeginLoading, gets
    // no Loaded call.
    if (!state_.Contains(csLoading)) return;
    state_.Exclude(csLoading);
    Loaded();
}

void TComponent::Loaded() {}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->owner_ == this) return;
    // The name is checked against the new owner before the component leaves its old one, so a
    // clash throws EComponentError and the component stays where it was.
    if (!component->name_.empty()) ValidateRename(component, "", component->name_);
    if (component->owner_) component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
    NotifyAll(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it == components_.end()) return;
    // Notification runs while the component is still listed, so handlers can still find it among
    // the owner's components.
    NotifyAll(component, opRemove);
    // The notices may have changed the list; look again.
    it = std::find(components_.begin(), components_.end(), component);
    if (it != components_.end()) components_.erase(it);
    component->owner_ = nullptr;
}

void TComponent::NotifyAll(TComponent* component, TOperation operation) {
    Notification(component, operation);
}

void TComponent::FreeNotification(TComponent* component) {
    // Self and null are ignored, and a repeated request does not add a second link.
    if (!component || component == this) return;
    if (std::find(notifyOnFree_.begin(), notifyOnFree_.end(), component) != notifyOnFree_.end())
        return;
    notifyOnFree_.push_back(component);
    // The link is kept on both sides: this lists whom to tell, and the watcher lists whom it
    // watches. Destroying and Notification remove both sides.
    component->observed_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component) return;
    Erase(notifyOnFree_, component);
    Erase(component->observed_, this);
}

void TComponent::DestroyComponents() {
    // Taking from the back frees the newest component first. RemoveComponent clears the child's
    // owner_ before Free, so the child's destructor does not reach back into this list.
    while (!components_.empty()) {
        TComponent* c = components_.back();
        RemoveComponent(c);
        TObject::Free(c);
    }
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    // A component that goes is forgotten in both directions.
    if (operation == opRemove && component) {
        // Both directions are cleared: this no longer tells component, and component no longer
        // tells this.
        RemoveFreeNotification(component);
        component->RemoveFreeNotification(this);
    }
    // Every owned component hears of it too, down the whole ownership tree.
    std::vector<TComponent*> owned = components_;
    for (TComponent* c : owned)
        if (c != component) c->Notification(component, operation);
}

}  // namespace kz
