// TCollection and TCollectionItem: owned, ordered lists of persistent items (list-view
// columns, status panels) that published properties expose as one object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"

namespace kz {

class TCollection;

enum class TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
    KZ_CLASS(TCollectionItem, TPersistent)
  public:
    // Joins collection (at the end) when one is given.
    explicit TCollectionItem(TCollection* collection = nullptr);
    ~TCollectionItem() override;
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;

    TCollection* Collection() const { return collection_; }
    // Moves the item to another collection (or out of any with nullptr).
    void SetCollection(TCollection* collection);
    int Index() const;
    // Moves the item within its collection.
    virtual void SetIndex(int index);
    int ID() const { return id_; }
    // The name shown for the item in lists; the class name unless a descendant knows better.
    virtual std::string DisplayName() const { return ClassName(); }
    std::string GetNamePath() const override;
    void BeforeDestruction() override;

  protected:
    // Tells the collection that this item (or, with allItems, every item) changed.
    void Changed(bool allItems);

  private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
    int id_ = 0;
};

class TCollection : public TPersistent {
    KZ_CLASS(TCollection, TPersistent)
  public:
    using TItemFactory = std::function<TCollectionItem*(TCollection*)>;
    // factory makes the items Add and Insert create; owner is the object that publishes the
    // collection under propName (for GetNamePath).
    explicit TCollection(TItemFactory factory = {}, TPersistent* owner = nullptr,
                         std::string propName = {});
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    TCollectionItem* Items(int index) const;
    TCollectionItem* Add();
    TCollectionItem* Insert(int index);
    void Delete(int index);
    void Clear();
    // The item with that ID, or nullptr.
    TCollectionItem* FindItemID(int id) const;
    // Item-wise copy: as many items as src has, each assigned from its counterpart.
    void Assign(const TPersistent* src) override;

    // Batches changes: Update runs once, for the whole collection, at the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    TPersistent* GetOwner() const { return owner_; }
    const std::string& PropName() const { return propName_; }
    std::string GetNamePath() const override;

    TNotifyEvent OnChange;

  protected:
    // An item changed (nullptr: the collection as a whole); not called while updating.
    virtual void Update(TCollectionItem* item);
    virtual void Notify(TCollectionItem* item, TCollectionNotification action);
    void Changed();

  private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* item, int index);
    void RemoveItem(TCollectionItem* item, bool deleting);
    void MoveItem(TCollectionItem* item, int index);
    void ItemChanged(TCollectionItem* item);

    TItemFactory factory_;
    TPersistent* owner_;
    std::string propName_;
    std::vector<TCollectionItem*> items_;  // owned; an item leaves the list when freed
    int nextId_ = 0;
    int updateCount_ = 0;
};

// A collection whose items are all of class Item, with typed access.
template <class Item>
class TOwnedCollection : public TCollection {
  public:
    explicit TOwnedCollection(TPersistent* owner = nullptr, std::string propName = {})
        : TCollection([](TCollection* c) -> TCollectionItem* { return New<Item>(c); }, owner,
                      std::move(propName)) {}
    Item* Items(int index) const { return static_cast<Item*>(TCollection::Items(index)); }
    Item* Add() { return static_cast<Item*>(TCollection::Add()); }
    Item* Insert(int index) { return static_cast<Item*>(TCollection::Insert(index)); }
    Item* operator[](int index) const { return Items(index); }
};

}  // namespace kz
