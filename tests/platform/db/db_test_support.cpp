// Fixtures of the data-set tests.
#include "tests/platform/db/db_test_support.h"

namespace kz::test {

DataSetPtr MakePeople(TComponent* owner) {
    auto ds = DataSetPtr(new TClientDataSet(owner));
    // Error messages start with this name, cdsPeople.
    ds->SetName("cdsPeople");
    // The fourth argument makes ID required; posting without it fails.
    ds->FieldDefs().Add("ID", TFieldType::ftInteger, 0, true);
    ds->FieldDefs().Add("NAME", TFieldType::ftString, 20);
    ds->FieldDefs().Add("CITY", TFieldType::ftString, 10);
    ds->FieldDefs().Add("AMOUNT", TFieldType::ftFloat);
    // The set comes back open and empty.
    ds->CreateDataSet();
    return ds;
}

// Appends and posts one person, leaving the cursor on the new record.
void AddPerson(TClientDataSet& ds, int id, const std::string& name, const std::string& city,
               double amount) {
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(id);
    ds.FieldByName("NAME")->SetAsString(name);
    ds.FieldByName("CITY")->SetAsString(city);
    ds.FieldByName("AMOUNT")->SetAsFloat(amount);
    ds.Post();
}

std::vector<std::string> Column(TClientDataSet& ds, const std::string& field) {
    std::vector<std::string> out;
    TBookmark b = ds.GetBookmark();
    // Disabling controls keeps each step of the walk from reaching the linked sources; they hear
    // one change when controls are enabled again.
    ds.DisableControls();
    ds.First();
    while (!ds.Eof()) {
        out.push_back(ds.FieldByName(field)->AsString());
        ds.Next();
    }
    // When the saved record no longer exists, the cursor stays where the walk ended.
    if (ds.BookmarkValid(b)) ds.GotoBookmark(b);
    ds.EnableControls();
    return out;
}

EventLog::EventLog(TDataSet& ds) {
    // Replaces each handler with one that appends the event's name to log_; any handler set before
    // is overwritten.
    auto hook = [this](TDataSetNotifyEvent& e, const char* name) {
        e = TDataSetNotifyEvent::Function([this, name](TDataSet*) { log_.emplace_back(name); });
    };
    hook(ds.BeforeOpen, "BeforeOpen");
    hook(ds.AfterOpen, "AfterOpen");
    hook(ds.BeforeClose, "BeforeClose");
    hook(ds.AfterClose, "AfterClose");
    hook(ds.BeforeInsert, "BeforeInsert");
    hook(ds.AfterInsert, "AfterInsert");
    hook(ds.BeforeEdit, "BeforeEdit");
    hook(ds.AfterEdit, "AfterEdit");
    hook(ds.BeforePost, "BeforePost");
    hook(ds.AfterPost, "AfterPost");
    hook(ds.BeforeCancel, "BeforeCancel");
    hook(ds.AfterCancel, "AfterCancel");
    hook(ds.BeforeDelete, "BeforeDelete");
    hook(ds.AfterDelete, "AfterDelete");
    hook(ds.BeforeScroll, "BeforeScroll");
    hook(ds.AfterScroll, "AfterScroll");
    hook(ds.OnNewRecord, "OnNewRecord");
}

std::vector<std::string> EventLog::Take() {
    std::vector<std::string> out;
    // Swapping hands over the recorded names and leaves log_ empty for the next round.
    out.swap(log_);
    return out;
}

ProviderFixture::ProviderFixture() : Module(std::make_unique<TComponent>(nullptr)) {
    Db.CreateTable("PEOPLE", {{"ID", TFieldType::ftInteger, 0, 0, true, false, true},
                              {"NAME", TFieldType::ftString, 20},
                              {"CITY", TFieldType::ftString, 10},
                              {"AMOUNT", TFieldType::ftFloat}});
    // The provider and connection are owned by Module and freed with it in the destructor.
    Provider = new TProvider(Module.get());
    Provider->SetName("pvdPeople");
    Provider->Connection = &Db;
    Provider->CommandText = "SELECT * FROM PEOPLE";
    Provider->TableName = "PEOPLE";
    Connection = new TLocalConnection(Module.get());
    Connection->SetName("Local");
}

ProviderFixture::~ProviderFixture() {
    TObject::Free(Module.release());
}

void ProviderFixture::AddRow(int id, const std::string& name, const std::string& city,
                             double amount) {
    // Values are given in column order: ID, NAME, CITY, AMOUNT.
    Db.Insert("PEOPLE", {Variant(id), Variant(name), Variant(city), Variant(amount)});
}

DataSetPtr ProviderFixture::Client() {
    auto ds = DataSetPtr(new TClientDataSet(nullptr));
    ds->SetName("cdsMain");
    // Reaches the provider by its name, pvdPeople, through Connection.
    ds->ProviderName = "pvdPeople";
    ds->SetRemoteServer(Connection);
    return ds;
}

}  // namespace kz::test
