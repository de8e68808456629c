// TdmRadical: the root of every data module. It owns the connections to the application server
// and the lookup-data server, signs them on with the broker's identity, stamps the system
// columns of every record and publishes the field handlers that display, convert and check the
// coded columns (times, days, months, dates, month-days, year-months, years, percentages,
// durations, numbers and codes completed through the lookup window).
#pragma once

#include <cstdint>
#include <string>

#include "framework/data/generation.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"
#include "platform/vcl/forms.h"

namespace kz {

class TBrokers;
class TClientDataSet;
class TDDObject;
class TDataSet;
class TField;
class TSocketConnection;

// A server object refused the host's sign-in ticket; the connection has been closed.
KZ_EXCEPTION_CLASS(ESignInRefused, Exception);

class TdmRadical : public TDataModule {
    KZ_CLASS(TdmRadical, TDataModule)
  public:
    explicit TdmRadical(TComponent* owner);
    ~TdmRadical() override;

    // ---- components (owned by the module) ----
#if KZ_GENERATION == 6
    // The program's data dictionary; made by ApplyDataDictionary.
    TDDObject* DataDictionary = nullptr;
#endif
    TComponent* SOB = nullptr;
    TSocketConnection* MIDAS = nullptr;
    TClientDataSet* cdsSaveCondition = nullptr;
    TSocketConnection* scLookUpData = nullptr;

    // ---- state ----
    // Date display kind 1-5 and separator; the program form sets them from the system values
    // "SYS001" and "SYS002" once connected.
    int DateKind = 1;
    std::string DateSeparator;
    bool ConnectFlag = true;
    // Today as "YYYYMMDD", from the application server (LoadServerDate).
    std::string ServerDate;
    Variant AppServer;
    // The program form's broker; not owned.
    TBrokers* Brokers = nullptr;
    // How texts go between the database and the display: 0 unchanged, 1 BIG5 to GB, 2 GB to
    // BIG5 (the client settings' database conversion). ConnectServer and LocalizeFields read
    // it from the settings; DOGetText and DOSetText and the code completion use it.
    uint8_t DBConvertKind = 0;

    // ---- hooks ----
    // Stamps the system columns of the record being posted.
    virtual void StampRecord(TDataSet* dataSet);
    // Runs once the module is connected; nothing here.
    virtual void AfterConnect();
    // Connects MIDAS with the address of the client settings, presents the host's sign-in
    // ticket, logs on and reads the server values; true when the server accepted the logon.
    // Connection failures pass to the caller; a refused ticket raises ESignInRefused.
    virtual bool ConnectServer();
    // Connects scLookUpData to the same server as MIDAS and presents the ticket there too.
    virtual bool ConnectLookupServer();
    // Settles the change counters, posts a pending edit and applies the changes with no error
    // tolerance; true when no record failed.
    virtual bool ApplyDataSet(TDataSet* dataSet);
    // Opens every client data set of the module that names a provider and is closed.
    virtual void OpenProviderDataSets();
    // Generation 6: gives the fields of dataSet (of every open client data set of the module
    // when null) their attributes from the data dictionary cached for the program, read on
    // first use. The current generation has no dictionary and changes nothing.
    void ApplyDataDictionary(TDataSet* dataSet = nullptr);

    // ---- system columns and fields ----
    void FillNullFields(TDataSet* dataSet);
    static bool IsSystemField(const std::string& name);
    void SetSystemFieldsVisible(TDataSet* dataSet, bool visible);
    void SetSystemFieldLabels(TDataSet* dataSet);
    void LoadServerDate();
    // Labels from the database to the display code page; string and memo fields without
    // handlers of their own get DOGetText and DOSetText.
    void LocalizeFields();
    // "A.X=1 and A.Y='b'" from the current record: fields lists the key fields (a qualifier
    // before "." is dropped), targets the columns they are compared with (default: the same
    // names; a "Q." prefix replaces qualifier).
    void BuildKeyCondition(TDataSet* dataSet, const std::string& fields, std::string& condition,
                           const std::string& qualifier = {}, const std::string& targets = {});

    // ---- published field handlers ----
    // The edit-mask handlers return the mask for the current DateKind and DateSeparator and,
    // when a field is given, also set it as the field's EditMask.
    std::string TimeFieldEditMask(TField* Sender = nullptr);
    void TimeFieldGetText(TField* Sender, std::string& Text, bool DisplayText);
    void TimeFieldSetText(TField* Sender, const std::string& Text);
    void TimeFieldValidate(TField* Sender);
    std::string DayFieldEditMask(TField* Sender = nullptr);
    void DayFieldSetText(TField* Sender, const std::string& Text);
    void DayFieldValidate(TField* Sender);
    std::string MonthFieldEditMask(TField* Sender = nullptr);
    void MonthFieldSetText(TField* Sender, const std::string& Text);
    void MonthFieldValidate(TField* Sender);
    std::string DateFieldEditMask(TField* Sender = nullptr);
    void DateFieldGetText(TField* Sender, std::string& Text, bool DisplayText);
    void DateFieldSetText(TField* Sender, const std::string& Text);
    void DateFieldValidate(TField* Sender);
    void DateTimeFieldGetText(TField* Sender, std::string& Text, bool DisplayText);
    std::string MDFieldEditMask(TField* Sender = nullptr);
    void MDFieldGetText(TField* Sender, std::string& Text, bool DisplayText);
    void MDFieldSetText(TField* Sender, const std::string& Text);
    void MDFieldValidate(TField* Sender);
    std::string YMFieldEditMask(TField* Sender = nullptr);
    void YMFieldGetText(TField* Sender, std::string& Text, bool DisplayText);
    void YMFieldSetText(TField* Sender, const std::string& Text);
    void YMFieldValidate(TField* Sender);
    std::string YearFieldEditMask(TField* Sender = nullptr);
    void YearFieldGetText(TField* Sender, std::string& Text, bool DisplayText);
    void YearFieldSetText(TField* Sender, const std::string& Text);
    std::string PercentFieldEditMask(TField* Sender = nullptr);
    void PercentFieldGetText(TField* Sender, std::string& Text, bool DisplayText);
    void PercentFieldSetText(TField* Sender, const std::string& Text);
    std::string SecondFieldEditMask(TField* Sender = nullptr);
    void SecondFldGetText(TField* Sender, std::string& Text, bool DisplayText);
    void SecondFldSetText(TField* Sender, const std::string& Text);
    // FormatFloat patterns: grouped with up to 7 optional decimals (decimals 0) or exactly
    // decimals (at most 11) fixed ones; the edit pattern is ungrouped.
    static std::string NumberFieldDisplayFormat(int decimals);
    static std::string NumberFieldEditFormat();
    void DOGetText(TField* Sender, std::string& Text, bool DisplayText);
    void DOSetText(TField* Sender, const std::string& Text);

    // ---- code completion through the lookup window ----
    // Params are the lookup parameters (a text or an array of texts; empty: the typed text);
    // empty window and table take the defaults ("63"/"INVMB", "66"/"ACTMA").
    void BarCodeFieldSetText(TField* Sender, const std::string& Text, const Variant& Params = {},
                             const std::string& Window = {}, const std::string& Table = {});
    void CostFieldSetText(TField* Sender, const std::string& Text, const Variant& Params = {},
                          const std::string& Window = {}, const std::string& Table = {});
    void CustomerFieldSetText(TField* Sender, const std::string& Text);
    void ProviderFieldSetText(TField* Sender, const std::string& Text, const std::string& Window);

  protected:
    // Rejects the change being validated: the catalogue message "E" code, then EAbort.
    [[noreturn]] void Reject(const std::string& code);
    // Database text to display text and back, by DBConvertKind.
    std::string DataToDisplay(const std::string& text) const;
    std::string DisplayToData(const std::string& text) const;

    // Presents the host manager's ticket to a connection's server object; closes the
    // connection and raises ESignInRefused when it is refused.
    void PresentTicket(TSocketConnection* connection);

  private:
    void SettleFlags(TDataSet* dataSet);
    // The lookup steps shared by the four completion handlers.
    void CompleteCode(TField* field, const std::string& text, const std::string& mode,
                      const std::string& table, std::string window, const Variant& params);

    // While the counters are settled, records are posted without being stamped again.
    bool settling_ = false;
};

}  // namespace kz
