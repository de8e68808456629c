// TdmBase: the data module of every program that shows one main table fetched from the
// application server. It opens the main data set and its colour companion once the logon has
// succeeded, learns the main table, key and select lists from the server values, stamps every
// record change and gives every numeric column its decimals and formats: from the database
// precision of the column, fixed quantity settings, the currency of the record or a system value,
// with the user's choice of thousands separators and trailing zeros. It also checks a data set
// against the user's base-data rights on the server.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/data/dm_radical.h"
#include "platform/rtl/string_list.h"

namespace kz {

class TClientDataSet;
class TDataSource;

// What the module needs of the program form that owns it. The forms sit above this folder, so
// the form offers these through a small interface; a module without such an owner stamps every
// edit, posts without a required-field check and has nothing to run after a scroll.
class IMainDataOwner {
  public:
    virtual ~IMainDataOwner() = default;
    // The form's edit-state byte: 1 while the user modifies a record (edits are stamped then).
    virtual uint8_t MainEditState() const = 0;
    // The required-field check of the data set being posted; false abandons the post.
    virtual bool CheckRequired(TDataSet* dataSet) = 0;
    // The form's own work after the main data set moved to another record.
    virtual void MainAfterScroll(TDataSet* dataSet) = 0;
};

// The decimals of one currency, as its master record gives them. Generation 6 keeps them in
// a plain record outside the class model (it has no TCurrencySetting).
#if KZ_GENERATION != 6
class TCurrencySetting : public TPersistent {
    KZ_CLASS(TCurrencySetting, TPersistent)
#else
class TCurrencyDecimals : public TObject {
#endif
  public:
    int MF005 = 0;  // amounts of unit costs
    std::string Currency;
    int MF004 = 0;  // amounts
    int MF003 = 0;  // unit prices
    int MF006 = 0;  // total costs

    // Kind 0 MF003, 1 MF004, 2 MF005, 3 MF006; -1 for any other kind.
    int Decimals(int kind) const;
};
#if KZ_GENERATION != 6
using TCurrencyEntry = TCurrencySetting;
#else
using TCurrencyEntry = TCurrencyDecimals;
#endif

// The kinds of currency decimals, referred to by name in the keys of CurrencyFields.
enum TDecimalKind : int { dkPrice = 0, dkAmount = 1, dkCost = 2, dkTotalCost = 3 };
inline constexpr int kDecimalKindCount = 4;
// "dkPrice" ... "dkTotalCost".
const char* DecimalKindName(int kind);

// An entry object of QuantityDecimals: decimals that override the entry's number.
class TDecimalsObject : public TObject {
    KZ_CLASS(TDecimalsObject, TObject)
  public:
    explicit TDecimalsObject(int decimals = 0) : Decimals(decimals) {}
    int Decimals;
};

class TdmBase : public TdmRadical {
    KZ_CLASS(TdmBase, TdmRadical)
  public:
    explicit TdmBase(TComponent* owner);
    ~TdmBase() override;
    void BeforeDestruction() override;

    // ---- components (owned by the module) ----
    TClientDataSet* cdsMain = nullptr;
    TDataSource* dsMain = nullptr;
    TClientDataSet* cdsMainColor = nullptr;
    TDataSource* dsMainColor = nullptr;

    // ---- state ----
    // Key field list of the main table (server value "M11_KEY").
    std::string MasterKey;
    // Upper-case select lists of the detail and main queries without their first column.
    std::string DetailSelectList;
    std::string MasterSelectList;
    // The join part of the main query's FROM clause as written, with a leading blank.
    std::string JoinClause;
    // "NAME=precision.scale" for every numeric column whose precision was loaded.
    std::unique_ptr<TStringList> PrecisionList;
    // The total the server reported after cdsMain opened.
    int RecordCount = 0;
    // While set, moving past the last fetched record of cdsMain fetches the next packet.
    bool ScrollHookActive = true;
    // Field names whose decimals are the system value "sys068".
    std::string SysDecimalFields;
    std::string MainTable;
    bool MoneyAutoZero = true;
    bool MoneyThousand = true;
    bool QuantityAutoZero = true;
    bool QuantityThousand = true;
    // "n=FIELD,FIELD": quantity fields with n decimals; a TDecimalsObject overrides n. The list
    // owns its objects.
    std::unique_ptr<TStringList> QuantityDecimals;
    std::string SysDecimalsCache;
    // "source||dkAmount=FIELD,FIELD": the listed fields take the decimals of that kind for the
    // currency named by source, a field of the module holding a currency code, or "SYS003" for
    // the company's own currency.
    std::unique_ptr<TStringList> CurrencyFields;
    // Currency code with its decimals (a TCurrencyEntry, owned).
    std::unique_ptr<TStringList> CurrencySettings;

    // ---- virtual operations ----
    // True when MIDAS points at 127.0.0.1.
    virtual bool IsLocalServer() const;
    virtual void SetMasterKey(const std::string& keys);
    virtual void ParseDetailSelect(const std::string& sql);
    virtual void ParseMasterSelect(const std::string& sql);
    // Reads the precision and scale of the table's numeric columns into PrecisionList.
    virtual void LoadFieldPrecision(const std::string& table);
    // Applies the decimals of a currency to the fields that take them (see CurrencyFields):
    // those of field when given, else those of every currency source field of dataSet (of any
    // data set when none is given); code empty: each source field's own text.
    virtual void ApplyCurrencyFormats(TDataSet* dataSet, TField* field, const std::string& code);
    // A currency source field without a change handler re-applies its formats when it changes.
    virtual void AttachCurrencyField(TField* field);
    // True when the user may see every record of dataSet; else list receives the keys of the
    // first four records withheld (";..." when there are more) or "ALL".
    virtual bool CheckBaseLimitedRecs(TDataSet* dataSet, std::string prefix, std::string& list);
    // Whether the records of cdsMain may be changed or deleted now; descendants add their
    // rules.
    virtual bool CanModify() const { return true; }

    // ---- hooks of the root module ----
    void AfterConnect() override;
    void OpenProviderDataSets() override;
    // Whether cdsMain opened during the last AfterConnect.
    bool MainOpened() const { return mainOpened_; }
    // Shows or hides the system columns of cdsMain.
    using TdmRadical::SetSystemFieldsVisible;
    void SetSystemFieldsVisible(bool visible);

    // ---- numbers ----
    // fieldList: "component:FIELD,FIELD;component:FIELD"; decimals -1: up to seven optional
    // ones.
    void ApplyNumberFormats(const std::string& fieldList, int decimals, bool money);
    // The first of the system, quantity and money decimals that is known; -1 otherwise.
    int FieldDecimals(const std::string& fieldName);
    int SysDecimals(const std::string& fieldName);
    int QuantityDecimalsOf(const std::string& fieldName) const;
    int MoneyDecimals(const std::string& fieldName);
    // Decimals of the kind for a currency; a currency the master table lacks has 0 everywhere.
    // -1 when the code is empty or there is no broker.
    int CurrencyDecimals(const std::string& code, int kind);
    // Attaches every currency source field and applies the formats of its current currency.
    void InitCurrencyFormats();
    // The user's display settings of numbers ("NumberFieldsSetting").
    void LoadNumberSettings();

    // ---- published handlers ----
    void NumberFieldSetText(TField* Sender, const std::string& Text);
    void MoneyFieldGetText(TField* Sender, std::string& Text, bool DisplayText);
    void QuantityFieldGetText(TField* Sender, std::string& Text, bool DisplayText);
    void cdsMainBeforeOpen(TDataSet* DataSet);
    void cdsMainAfterOpen(TDataSet* DataSet);
    void cdsMainAfterEdit(TDataSet* DataSet);
    void cdsMainBeforePost(TDataSet* DataSet);
    void cdsMainBeforeScroll(TDataSet* DataSet);
    void cdsMainAfterScroll(TDataSet* DataSet);
    void cdsMainNewRecord(TDataSet* DataSet);

  protected:
    // Runs on every new record of cdsMain after the stamping; nothing here.
    virtual void NewRecordHook(TDataSet* dataSet);
    // A further check descendants may add; true here.
    virtual bool ExtraCheck();

  private:
    IMainDataOwner* MainOwner() const;
    std::string ServerValue(const std::string& name) const;
    // The upper limit text of a field's column ("999.99"), empty when it has none.
    std::string PrecisionLimit(const std::string& fieldName, int decimals) const;
    std::string FormatNumber(TField* field, int decimals, bool thousand, bool autoZero,
                             bool round) const;
    std::string EditNumber(TField* field, int decimals) const;
    bool mainOpened_ = false;
};

// True when name occurs in list as a whole word: preceded by the start or one of line feed,
// carriage return, blank, ",", ":", ";" and followed by the end or one of the same.
bool ContainsWholeWord(std::string_view list, std::string_view name);

}  // namespace kz
