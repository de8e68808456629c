// TPersistent and TComponent: ownership, names, free notification and the loading state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/object.h"

namespace kz {

KZ_EXCEPTION_CLASS(EComponentError, Exception);

class TPersistent : public TObject {
    KZ_CLASS(TPersistent, TObject)
  public:
    // Copies what src has into this object; EConvertError "Cannot assign a X to a Y" when the
    // classes do not know each other.
    virtual void Assign(const TPersistent* src);
    virtual std::string GetNamePath() const { return ClassName(); }

  protected:
    virtual void AssignTo(TPersistent* dest) const;
};

enum TOperation { opInsert, opRemove };
enum TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning, csUpdating };
using TComponentState = Set<TComponentStateItem>;

bool IsValidIdent(std::string_view name);

class TComponent : public TPersistent {
    KZ_CLASS(TComponent, TPersistent)
  public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    // EComponentError for a name that is not an identifier or is taken among the owner's
    // components (compared without regard to case).
    virtual void SetName(std::string_view name);
    intptr_t Tag = 0;
    intptr_t GetTag() const { return Tag; }
    void SetTag(intptr_t tag) { Tag = tag; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    const std::vector<TComponent*>& ComponentList() const { return components_; }
    // The owned component of that name (without regard to case), or nullptr.
    TComponent* FindComponent(std::string_view name) const;

    TComponentState ComponentState() const { return state_; }
    bool IsLoading() const { return state_.Contains(csLoading); }
    bool IsDestroying() const { return state_.Contains(csDestroying); }
    // Loading: components are being put together from a stored description; Loaded runs after.
    void BeginLoading();
    void EndLoading();

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Asks to be told (Notification with opRemove) when component is destroyed.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);
    // Frees every owned component, the last created first.
    void DestroyComponents();

    void BeforeDestruction() override;
    std::string GetNamePath() const override { return name_; }
    // A module (a form, a data module) is the root its stored description is read against:
    // the event handlers and component references of its parts are found on it, not on a
    // component that happens to own it.
    virtual bool IsModuleRoot() const { return false; }

  protected:
    virtual void Notification(TComponent* component, TOperation operation);
    virtual void Loaded();
    // A fresh name is validated here; descendants may check more.
    virtual void ValidateRename(TComponent* component, std::string_view current,
                                std::string_view next);

  private:
    void Destroying();
    void NotifyAll(TComponent* component, TOperation operation);

    TComponent* owner_ = nullptr;
    std::string name_;
    std::vector<TComponent*> components_;
    // Who is told when this component goes, and whose such lists hold this component.
    std::vector<TComponent*> notifyOnFree_;
    std::vector<TComponent*> observed_;
    TComponentState state_;
};

}  // namespace kz
