// TBrokers: the program form's gateway to the services of the work center that hosts it
// (message catalogue, program and system information, lookup window, validator, counter,
// starting other programs), reached by late-bound calls on the host's automation objects.
// No service call raises to the caller: an unbound or failing service gives a neutral result.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/brokers_owner.h"
#include "platform/rtl/component.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/vcl/types.h"

namespace kz {

class TDataSet;

// Bits of ServiceMask: which sub-services BindServices fetches.
constexpr uint8_t kServiceValidator = 2;
constexpr uint8_t kServiceLookupWindow = 4;
constexpr uint8_t kServiceCounter = 8;

// Indices of the default-button table of ShowMessage.
constexpr int kDefaultButtonOK = 2;

class TBrokers : public TComponent {
    KZ_CLASS(TBrokers, TComponent)
  public:
    // The owner is the program form; when it offers IBrokersOwner, its caption, code pages,
    // conversion, window and lookup state are used.
    explicit TBrokers(TComponent* owner);
    ~TBrokers() override;

    std::string ProgramID;
    std::string UserID;
    std::string UserGroup;
    std::string CompanyID;
    std::string CompanyDB;
    // Program information elements 4, 6 and 5.
    std::array<std::string, 3> ProgramAttr;
    std::string ProgramName;
    std::string ProgramName2;
    // Program information elements 2 and 3.
    std::array<std::string, 2> ProgramAttr2;
    std::unique_ptr<TStringList> SysValues = std::make_unique<TStringList>();
    // All sub-services at creation.
    uint8_t ServiceMask = 15;
    Variant Manager;
    Variant LookupWindow;
    Variant Validator;
    Variant Counter;
    std::unique_ptr<TStringList> ServerValues = std::make_unique<TStringList>();
    bool ProgramFlagY = false;
    uint8_t ProgramKind = 0;

    bool BindServices();
    bool LoadProgramInfo();
    bool LoadSysInfo();
    std::string GetSysValue(const std::string& name) const;
    void SetSysValue(const std::string& name, const std::string& value);

    std::string GetMessage(const std::string& kind, const std::string& code);
    // Fetches, converts, formats and shows a catalogue message; returns the dialog's result.
    // Kind "W" answered with anything but OK abandons the operation (EAbort) when abortFlag
    // is set.
    TModalResult ShowMessage(const std::string& kind, const std::string& code,
                             const std::vector<Variant>& args = {}, bool abortFlag = false,
                             int defaultIndex = kDefaultButtonOK);

    bool CheckValue(const std::string& table, const std::string& key, Variant& answer,
                    const Variant& params);
    bool QueryData(const std::string& table, const std::string& key, Variant& answer,
                   const Variant& params);
    // fields lists the key fields of dataSet, each followed by ","; result is the next serial
    // number, or "unKnow" when it cannot be had.
    void QueryMaxSeq(TDataSet* dataSet, const std::string& table, std::string& result,
                     const std::string& text, const std::string& fields);
    Variant GetCounter(const std::string& name, const Variant& params);
    // A read-only statement of the counter service ("SimpleSql") on the company's database:
    // the rows, each an array of the named columns' values.
    Variant SimpleSql(const std::string& sql, const std::string& columns);
    std::string GetProgramName(const std::string& programCode);
    int MaxRecord() const;

    // Opens the lookup ("F2") window; result receives the picked rows (row 0, element 0 is
    // the picked code) or stays as it was when nothing was picked. handle 0 stands for the
    // owner's window. text4 is not part of the request.
    void F2GetData(const std::string& table, const std::string& window, Variant& result,
                   const std::string& text1 = {}, const std::string& text2 = {},
                   const std::string& text3 = {}, uintptr_t handle = 0,
                   const std::string& text4 = {}, bool flag1 = false, bool flag2 = false,
                   const std::string& text5 = {}, const Variant& params = Variant());
    void GetPhrase(std::string& text);
    void ShowCharaters(int32_t first, int32_t second, Variant& result, uintptr_t handle = 0,
                       const std::string& a = {}, const std::string& b = {});
    std::string GetCalcValue(const std::string& expression);
    int32_t ExecWork(const std::string& programCode, const Variant& params, bool showErrors,
                     Variant& result, const Variant& options = Variant());
    int32_t VersionType();
    // 3 when the manager cannot tell.
    int32_t ProductID();

  private:
    // The owner's interface, or neutral answers when the owner offers none.
    IBrokersOwner& Site() const;
    std::string Convert(const std::string& text) const;
    bool CallValidator(const char* member, const std::string& table, const std::string& key,
                       Variant& answer, const Variant& params);
    void PrepareValidator();
};

// The text of an ExecWork failure code, "[%s]..." with the program name to fill in; empty for
// codes without a text.
std::string ExecWorkErrorText(int32_t code);

}  // namespace kz
