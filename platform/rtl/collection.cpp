// TCollection and TCollectionItem.
#include "platform/rtl/collection.h"

#include <algorithm>

namespace kz {

KZ_DEFINE_CLASS(TCollectionItem, TPersistent)
void TCollectionItem::DescribeClass(TClassBuilder<TCollectionItem>&) {}

TCollectionItem::TCollectionItem(TCollection* collection) {
    SetCollection(collection);
}

// BeforeDestruction normally detaches the item first, and RemoveItem clears collection_, so this
// call only runs when that step did not happen and the collection is told just once.
TCollectionItem::~TCollectionItem() {
    if (collection_) collection_->RemoveItem(this, true);
}

void TCollectionItem::BeforeDestruction() {
    // The collection hears of the deletion while the item is still whole.
    if (collection_) collection_->RemoveItem(this, true);
}

// collection_ itself is set by InsertItem and cleared by RemoveItem, not here; passing the current
// collection again does nothing, so the item keeps both its place and its ID.
void TCollectionItem::SetCollection(TCollection* collection) {
    if (collection == collection_) return;
    if (collection_) collection_->RemoveItem(this, false);
    if (collection) collection->InsertItem(this, collection->Count());
}

int TCollectionItem::Index() const {
    if (!collection_) return -1;
    const auto& list = collection_->items_;
    // A linear search over the owning list, so the cost grows with Count.
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TCollectionItem::SetIndex(int index) {
    if (collection_) collection_->MoveItem(this, index);
}

std::string TCollectionItem::GetNamePath() const {
    if (!collection_) return ClassName();
    // An owner path "Form1.Columns" and index 2 give "Form1.Columns[2]".
    return collection_->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

void TCollectionItem::Changed(bool allItems) {
    // nullptr tells Update that the whole collection changed; ItemChanged drops the call while an
    // update bracket is open.
    if (collection_) collection_->ItemChanged(allItems ? nullptr : this);
}

KZ_DEFINE_CLASS(TCollection, TPersistent)
void TCollection::DescribeClass(TClassBuilder<TCollection>& b) {
    b.Property("Count", &TCollection::Count);
}

TCollection::TCollection(TItemFactory factory, TPersistent* owner, std::string propName)
    : factory_(std::move(factory)), owner_(owner), propName_(std::move(propName)) {}

TCollection::~TCollection() {
    // Owners that listen to Update are half gone by now: free quietly.
    ++updateCount_;
    while (!items_.empty()) {
        TCollectionItem* item = items_.back();
        items_.pop_back();
        // collection_ is cleared before freeing so that the item's BeforeDestruction and
        // destructor do not call RemoveItem on this collection while it is being torn down.
        item->collection_ = nullptr;
        TObject::Free(item);
    }
}

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<size_t>(index)];
}

TCollectionItem* TCollection::Add() {
    return Insert(Count());
}

TCollectionItem* TCollection::Insert(int index) {
    if (!factory_) throw EListError("The collection " + ClassName() + " cannot create items");
    // Out-of-range positions are clamped: with 3 items, Insert(10) lands at 3 and Insert(-2) at 0.
    index = std::clamp(index, 0, Count());
    // The bracket turns InsertItem's Changed into a single Update at EndUpdate, after the item is
    // already in place.
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        // The factory gets nullptr so that the new item does not join on its own; InsertItem then
        // places it at index.
        item = factory_(nullptr);
        InsertItem(item, index);
    } catch (...) {
        // On failure the item is freed and the bracket is closed before rethrowing, so
        // updateCount_ stays balanced.
        TObject::Free(item);
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

void TCollection::Delete(int index) {
    // Items throws EListError for a bad index before anything is freed; the item leaves items_
    // through its own RemoveItem call.
    TObject::Free(Items(index));
}

void TCollection::Clear() {
    if (items_.empty()) return;
    BeginUpdate();
    // The loop ends because freeing an item runs RemoveItem from its BeforeDestruction or
    // destructor, and that erases it from items_.
    while (!items_.empty())
        TObject::Free(items_.back());
    EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
    for (TCollectionItem* item : items_)
        if (item->id_ == id) return item;
    return nullptr;
}

void TCollection::Assign(const TPersistent* src) {
    // Anything that is not a collection goes to TPersistent::Assign, which lets src's AssignTo
    // decide.
    auto other = As<TCollection>(src);
    if (!other) {
        TPersistent::Assign(src);
        return;
    }
    // The outer bracket merges the Updates of Clear and of every Add into one at the end. The
    // copies get fresh IDs from this collection, not the IDs used in src.
    BeginUpdate();
    try {
        Clear();
        for (TCollectionItem* item : other->items_)
            Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::BeginUpdate() {
    ++updateCount_;
}

void TCollection::EndUpdate() {
    // The count check ignores an unmatched EndUpdate instead of going below zero; only the step
    // from 1 to 0 calls Changed.
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

std::string TCollection::GetNamePath() const {
    // If the owner's path is empty, only propName_ is used, giving "Columns" rather than
    // ".Columns".
    if (!owner_ || propName_.empty()) return ClassName();
    std::string ownerPath = owner_->GetNamePath();
    return ownerPath.empty() ? propName_ : ownerPath + "." + propName_;
}

void TCollection::Update(TCollectionItem*) {
    OnChange(this);
}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item, int index) {
    // index must lie in [0, Count()]; Insert clamps it, and SetCollection passes Count().
    items_.insert(items_.begin() + index, item);
    item->collection_ = this;
    // Every insertion draws a new ID, including moving an item back in through SetCollection.
    item->id_ = nextId_++;
    Notify(item, TCollectionNotification::cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* item, bool deleting) {
    auto it = std::find(items_.begin(), items_.end(), item);
    // An item that is not in the list is ignored.
    if (it == items_.end()) return;
    Notify(item,
           deleting ? TCollectionNotification::cnDeleting : TCollectionNotification::cnExtracting);
    // Notify is virtual and may have changed items_, so the item is looked up again before it is
    // erased.
    it = std::find(items_.begin(), items_.end(), item);
    if (it != items_.end()) items_.erase(it);
    item->collection_ = nullptr;
    Changed();
}

void TCollection::MoveItem(TCollectionItem* item, int index) {
    int current = item->Index();
    if (index < 0) index = 0;
    // The target is clamped into the list: with 4 items, SetIndex(9) means 3. Erasing first and
    // then inserting at index leaves the item exactly at index. For example, moving A to 3 in
    // [A,B,C,D] gives [B,C,D] and then [B,C,D,A].
    if (index >= Count()) index = Count() - 1;
    if (current == index) return;
    items_.erase(items_.begin() + current);
    items_.insert(items_.begin() + index, item);
    Changed();
}

void TCollection::ItemChanged(TCollectionItem* item) {
    if (updateCount_ == 0) Update(item);
}

}  // namespace kz
