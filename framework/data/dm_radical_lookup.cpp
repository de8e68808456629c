// TdmRadical: codes completed through the lookup window (items by barcode, accounts, customers,
// suppliers). The system value of each kind says whether typed codes are kept as typed ("1") or
// completed from the lookup window.
#include "framework/data/brokers.h"
#include "framework/data/dm_radical.h"
#include "platform/db/field.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Element 0 of row 0 of a lookup answer: a table (two dimensions), a list of rows, or a single
// row of values.
Variant FirstCode(const Variant& answer) {
    // Any answer that is not an array, or an array with no elements, gives an empty Variant.
    const VarArray* rows = answer.Array();
    if (!rows || rows->ElementCount() == 0) return Variant();
    // A two-dimensional table gives the element at the low bound of both dimensions, e.g. bounds
    // [0..3, 0..1] give At({0,0}).
    if (rows->DimCount() == 2) return rows->At({rows->LowBound(1), rows->LowBound(2)});
    if (rows->DimCount() != 1) return Variant();
    // In a one-dimensional array the first element is either a row of its own (an array) or
    // already the value; a plain value is returned as it stands.
    const Variant& row = (*rows)[rows->LowBound(1)];
    const VarArray* values = row.Array();
    if (!values) return row;
    // A nested row with more than one dimension, or with no elements, gives an empty Variant.
    if (values->DimCount() != 1 || values->ElementCount() == 0) return Variant();
    return (*values)[values->LowBound(1)];
}

}  // namespace

// Without brokers there is no lookup window: the typed text is stored after DisplayToData alone.
void TdmRadical::CompleteCode(TField* field, const std::string& text, const std::string& mode,
                              const std::string& table, std::string window, const Variant& params) {
    if (!Brokers) {
        field->SetAsString(DisplayToData(text));
        return;
    }
    Variant lookupParams;
    // Array parameters are passed element by element, and only string elements are converted;
    // anything else becomes a one-element array of the parameter's text, or of the typed text when
    // that is empty, e.g. no params and text "A01" send ["A01"] after conversion.
    if (params.IsArray()) {
        std::vector<Variant> converted;
        const VarArray* a = params.Array();
        for (const Variant& v : a->Elements())
            converted.emplace_back(v.IsString() ? Variant(DisplayToData(v.AsString())) : v);
        lookupParams = VarArrayOf(converted);
    } else {
        const std::string given = VarToStr(params);
        lookupParams = VarArrayOf({Variant(DisplayToData(given.empty() ? text : given))});
    }
    // Mode "2" uses the window that follows the kind's own.
    if (mode == "2") window = IntToStr(StrToIntDef(window, 0) + 1);
    Variant answer;
    // Only table, window and the converted parameters are passed. An array answer stores its first
    // code, and any other answer keeps the typed text, converted.
    Brokers->F2GetData(table, window, answer, {}, {}, {}, 0, {}, false, false, {}, lookupParams);
    if (answer.IsArray())
        field->SetAsString(VarToStr(FirstCode(answer)));
    else
        field->SetAsString(DisplayToData(text));
    // Focus goes back to the field whether the code was looked up or kept as typed.
    field->FocusControl();
}

void TdmRadical::BarCodeFieldSetText(TField* Sender, const std::string& Text, const Variant& Params,
                                     const std::string& Window, const std::string& Table) {
    // An empty text clears the field before any system value is read; without brokers the mode
    // counts as "1".
    if (Text.empty()) {
        Sender->SetAsString("");
        return;
    }
    const std::string mode = Brokers ? Brokers->GetSysValue("SYS053") : std::string("1");
    if (mode == "1") {
        Sender->SetAsString(DisplayToData(Text));
        return;
    }
    // Barcode modes other than "1", "2" and "3" leave the field unchanged. The defaults are table
    // INVMB and window 63, so mode "2" looks in window 64.
    if (mode != "2" && mode != "3") return;
    CompleteCode(Sender, Text, mode, Table.empty() ? "INVMB" : Table,
                 Window.empty() ? "63" : Window, Params);
}

void TdmRadical::CostFieldSetText(TField* Sender, const std::string& Text, const Variant& Params,
                                  const std::string& Window, const std::string& Table) {
    const std::string mode = Brokers ? Brokers->GetSysValue("SYS056") : std::string("1");
    // Unlike the barcode field, every mode other than "1" goes to the lookup, and an empty text is
    // still stored through DisplayToData.
    if (Text.empty() || mode == "1") {
        Sender->SetAsString(DisplayToData(Text));
        return;
    }
    // Defaults are table ACTMA and window 66, which mode "2" turns into 67.
    CompleteCode(Sender, Text, mode, Table.empty() ? "ACTMA" : Table,
                 Window.empty() ? "66" : Window, Params);
}

void TdmRadical::CustomerFieldSetText(TField* Sender, const std::string& Text) {
    const std::string mode = Brokers ? Brokers->GetSysValue("SYS054") : std::string("1");
    if (Text.empty() || mode == "1") {
        Sender->SetAsString(DisplayToData(Text));
        return;
    }
    // Table and window are fixed, and with no parameters the lookup is sent the typed text alone.
    CompleteCode(Sender, Text, mode, "COPMA", "61", Variant());
}

void TdmRadical::ProviderFieldSetText(TField* Sender, const std::string& Text,
                                      const std::string& Window) {
    const std::string mode = Brokers ? Brokers->GetSysValue("SYS055") : std::string("1");
    if (Text.empty() || mode == "1") {
        Sender->SetAsString(DisplayToData(Text));
        return;
    }
    // The supplier window comes from the caller; an empty or non-numeric window counts as 0, so
    // mode "2" then uses window "1".
    CompleteCode(Sender, Text, mode, "PURMA", Window, Variant());
}

}  // namespace kz
