// TdmBase: the decimals of numeric columns (system value, quantity settings, currency of the
// record), their display and edit formats, the range check of typed numbers against the
// column's precision, and the user's number display settings.
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/data/brokers.h"
#include "framework/data/brokers_support.h"
#include "framework/data/dm_base.h"
#include "framework/data/libstrs.h"
#include "framework/data/server_protocol.h"
#include "platform/db/client_data_set.h"
#include "platform/db/numeric_fields.h"
#include "platform/rtl/format.h"
#include "platform/rtl/sysutils.h"

namespace kz {

namespace {

// Decimals beyond what a double holds are read as the most it holds; below -1 as unknown.
constexpr int kMostDecimals = 15;
// Longer integer parts than this are beyond a double: such columns get no range check.
constexpr int kMostIntegerDigits = 30;
// Currency codes are short; a longer text is no code and is not looked up.
constexpr size_t kMostCurrencyCode = 20;

int SaneDecimals(int decimals) {
    return decimals < -1 ? -1 : std::min(decimals, kMostDecimals);
}

int SaneCurrencyDecimals(const Variant& v) {
    int32_t n = 0;
    if (!TryStrToInt(Trim(VarToStr(v)), n) || n < 0) return 0;
    return std::min<int>(n, kMostDecimals);
}

bool IsNumeric(const TField* field) {
    return As<TNumericField>(field) != nullptr;
}

// "FIELD,FIELD" of a "key=FIELD,FIELD" line.
std::string FieldListOf(const TStringList& list, int i) {
    return list.ValueFromIndex(i);
}

// The currency source and the decimal kind of a "source||kind" key.
struct TCurrencyKey {
    std::string Source;
    int Kind = -1;
};

TCurrencyKey ParseCurrencyKey(const std::string& key) {
    TCurrencyKey k;
    const size_t bar = key.find("||");
    k.Source = Trim(key.substr(0, bar));
    if (bar == std::string::npos) return k;
    const std::string kind = Trim(key.substr(bar + 2));
    for (int i = 0; i < kDecimalKindCount; ++i)
        if (SameText(kind, DecimalKindName(i))) k.Kind = i;
    return k;
}

}  // namespace

// ---- decimals
// ------------------------------------------------------------------------------------

int TdmBase::SysDecimals(const std::string& fieldName) {
    // Only fields named in SysDecimalFields take the system value. The value is fetched at most
    // once while it is non-empty; an empty answer leaves the cache empty, so the next call asks
    // again. A value that is not a whole number gives 3 decimals. A parsed value goes through
    // SaneDecimals, so 20 gives 15 and -4 gives -1.
    if (!ContainsWholeWord(SysDecimalFields, fieldName)) return -1;
    if (SysDecimalsCache.empty() && Brokers) SysDecimalsCache = Brokers->GetSysValue("sys068");
    int32_t n = 0;
    if (!TryStrToInt(Trim(SysDecimalsCache), n)) return 3;
    return SaneDecimals(n);
}

int TdmBase::QuantityDecimalsOf(const std::string& fieldName) const {
    // The first entry whose field list holds the name decides, even when it yields -1; later
    // entries are not searched.
    for (int i = 0; i < QuantityDecimals->Count(); ++i) {
        if (!ContainsWholeWord(FieldListOf(*QuantityDecimals, i), fieldName)) continue;
        // Decimals held as an object on the entry win over the number written as the entry's key.
        // A key such as "2" gives 2, and a key that is not a number gives -1.
        if (auto* o = As<TDecimalsObject>(QuantityDecimals->Objects(i)))
            return SaneDecimals(o->Decimals);
        int32_t n = -1;
        if (!TryStrToInt(Trim(QuantityDecimals->Names(i)), n)) return -1;
        return SaneDecimals(n);
    }
    return -1;
}

int TdmBase::MoneyDecimals(const std::string& fieldName) {
    // The first entry listing the field decides. A SYS003 source takes the currency code from that
    // system value. Any other source is looked up as a field in the module's data sets, and the
    // first data set that has it gives the code from the current record. No such field anywhere
    // gives -1.
    for (int i = 0; i < CurrencyFields->Count(); ++i) {
        if (!ContainsWholeWord(FieldListOf(*CurrencyFields, i), fieldName)) continue;
        const TCurrencyKey key = ParseCurrencyKey(CurrencyFields->Names(i));
        if (SameText(key.Source, "SYS003"))
            return CurrencyDecimals(Brokers ? Brokers->GetSysValue("SYS003") : std::string(),
                                    key.Kind);
        for (TComponent* c : ComponentList())
            if (auto* ds = As<TDataSet>(c))
                if (TField* source = ds->FindField(key.Source))
                    return CurrencyDecimals(Trim(source->AsString()), key.Kind);
        return -1;
    }
    return -1;
}

int TdmBase::FieldDecimals(const std::string& fieldName) {
    // The sources are tried in a fixed order: system value, then quantity settings, then the
    // record's currency. The first answer other than -1 is kept, so a field listed in more than
    // one place takes the earlier one.
    if (fieldName.empty()) return -1;
    int n = SysDecimals(fieldName);
    if (n == -1) n = QuantityDecimalsOf(fieldName);
    if (n == -1) n = MoneyDecimals(fieldName);
    return n;
}

int TdmBase::CurrencyDecimals(const std::string& code, int kind) {
    const std::string c = Trim(code);
    // Without a broker nothing is cached, so a later call with a broker still queries.
    if (c.empty() || !Brokers) return -1;
    // Each trimmed code is queried at most once per module. Its entry is cached even when the
    // query failed or returned no row, so such a currency keeps the entry's unfilled decimals
    // without asking the server again.
    const int cached = CurrencySettings->IndexOf(c);
    if (cached >= 0) {
        auto* setting = dynamic_cast<TCurrencyEntry*>(CurrencySettings->Objects(cached));
        return setting ? setting->Decimals(kind) : -1;
    }
    auto* setting = new TCurrencyEntry;
    setting->Currency = c;
    // A text that cannot be a code is no currency of the master table: 0 decimals.
    if (c.size() <= kMostCurrencyCode) {
        // Quotes in the code are doubled before it goes into the statement, so a code such as A'B
        // is sent as 'A''B'.
        const std::string sql =
            Format("select top 1 MF001,MF003,MF004,MF005,MF006 from $$CMSMF CMSMF where MF001='%s'",
                   {StringReplaceAll(c, "'", "''")});
        Variant rows;
        try {
            rows = Brokers->SimpleSql(sql, "MF001,MF003,MF004,MF005,MF006");
        } catch (const std::exception&) {
            rows = Variant();
        }
        if (rows.IsArray()) {
            for (const Variant& row : brokers::Elements(rows)) {
                std::vector<Variant> cells = brokers::Elements(row);
                // Only the first row with at least five cells is read. Cells 1 to 4 fill MF003 to
                // MF006, and a cell that is not a non-negative whole number becomes 0.
                if (cells.size() < 5) continue;
                setting->MF003 = SaneCurrencyDecimals(cells[1]);
                setting->MF004 = SaneCurrencyDecimals(cells[2]);
                setting->MF005 = SaneCurrencyDecimals(cells[3]);
                setting->MF006 = SaneCurrencyDecimals(cells[4]);
                break;
            }
        }
    }
    CurrencySettings->AddObject(c, setting);
    return setting->Decimals(kind);
}

// ---- formats
// -------------------------------------------------------------------------------------

void TdmBase::ApplyNumberFormats(const std::string& fieldList, int decimals, bool money) {
    // The edit format allows as many decimals as the column has, and 7 when they are unknown. For
    // example, 2 gives "##0.##" and -1 gives "##0.#######".
    decimals = SaneDecimals(decimals);
    const std::string editFormat =
        "##0." + std::string(decimals == -1 ? 7 : static_cast<size_t>(decimals), '#');
    // The list reads "dataSet:field,field;dataSet:field". Items without a colon, unknown data sets
    // and non-numeric fields are skipped without error.
    for (int i = 1, n = CountFields(fieldList, ";"); i <= n; ++i) {
        const std::string item = GetField(fieldList, ";", i);
        const size_t colon = item.find(':');
        if (colon == std::string::npos) continue;
        auto* dataSet = As<TDataSet>(FindComponent(Trim(item.substr(0, colon))));
        if (!dataSet) continue;
        const std::string fields = item.substr(colon + 1);
        for (int j = 1, m = CountFields(fields, ","); j <= m; ++j) {
            auto* field = As<TNumericField>(dataSet->FindField(Trim(GetField(fields, ",", j))));
            if (!field) continue;
            // Display handlers are set only where none exists, so a handler set earlier is kept.
            // The edit format, by contrast, is replaced on every call, which lets a currency
            // change re-apply its decimals.
            if (!field->OnGetText)
                field->OnGetText = money ? TFieldGetTextEvent(this, &TdmBase::MoneyFieldGetText)
                                         : TFieldGetTextEvent(this, &TdmBase::QuantityFieldGetText);
            field->EditFormat = editFormat;
            if (!field->OnSetText)
                field->OnSetText = TFieldSetTextEvent(this, &TdmBase::NumberFieldSetText);
        }
    }
}

std::string TdmBase::FormatNumber(TField* field, int decimals, bool thousand, bool autoZero,
                                  bool round) const {
    // With unknown decimals the stored text shows unchanged. Otherwise, for example, 2 decimals
    // with separators and zero filling give "#,##0.00", and without both they give "###0.##".
    if (decimals == -1) return field->AsString();
    const std::string pattern = std::string("#") + (thousand ? "," : "") + "##0." +
                                std::string(static_cast<size_t>(decimals), autoZero ? '0' : '#');
    double value = field->AsFloat();
    // Only money display rounds here first; quantities are formatted from the stored value as it
    // stands.
    if (round) value = RoundDecimal(decimals, value);
    return FormatFloat(pattern, value);
}

std::string TdmBase::EditNumber(TField* field, int decimals) const {
    // The editor shows the plain number with the record's own decimals, so that nothing typed
    // back has to lose separators and a record of another currency keeps its decimals.
    if (decimals == -1) return field->AsString();
    return FormatFloat("##0." + std::string(static_cast<size_t>(decimals), '#'), field->AsFloat());
}

void TdmBase::MoneyFieldGetText(TField* Sender, std::string& Text, bool DisplayText) {
    // A missing or null field shows as empty text rather than 0.
    if (!Sender || Sender->IsNull()) {
        Text.clear();
        return;
    }
    // The decimals follow the currency of the current record, so two rows of one column can show
    // different decimals.
    const int decimals = MoneyDecimals(Sender->FieldName());
    Text = DisplayText ? FormatNumber(Sender, decimals, MoneyThousand, MoneyAutoZero, true)
                       : EditNumber(Sender, decimals);
}

void TdmBase::QuantityFieldGetText(TField* Sender, std::string& Text, bool DisplayText) {
    if (!Sender || Sender->IsNull()) {
        Text.clear();
        return;
    }
    // Quantities skip the currency lookup: the system value first, then the quantity settings.
    int decimals = SysDecimals(Sender->FieldName());
    if (decimals == -1) decimals = QuantityDecimalsOf(Sender->FieldName());
    Text = DisplayText ? FormatNumber(Sender, decimals, QuantityThousand, QuantityAutoZero, false)
                       : EditNumber(Sender, decimals);
}

// ---- currencies
// ----------------------------------------------------------------------------------

void TdmBase::ApplyCurrencyFormats(TDataSet* dataSet, TField* field, const std::string& code) {
    std::vector<TField*> sources;
    // A given field is taken only if it belongs to the given data set, or if no data set is given.
    if (field) {
        if (!dataSet || field->DataSet() == dataSet) sources.push_back(field);
    } else {
        // Without a field, every currency source column except SYS003 is gathered from all data
        // sets, or from the given one. Each field is taken once even when several entries name the
        // same source.
        for (int i = 0; i < CurrencyFields->Count(); ++i) {
            const std::string source = ParseCurrencyKey(CurrencyFields->Names(i)).Source;
            if (source.empty() || SameText(source, "SYS003")) continue;
            for (TComponent* c : ComponentList()) {
                auto* ds = As<TDataSet>(c);
                if (!ds || (dataSet && ds != dataSet)) continue;
                TField* f = ds->FindField(source);
                if (f && std::find(sources.begin(), sources.end(), f) == sources.end())
                    sources.push_back(f);
            }
        }
    }
    for (TField* source : sources) {
        // An explicit code wins. Otherwise each source field's own current value is used as the
        // code.
        const std::string currency = code.empty() ? Trim(source->AsString()) : code;
        for (int kind = 0; kind < kDecimalKindCount; ++kind) {
            // Formats are looked up under the key "SOURCE||kind" for each decimal kind, and kinds
            // with no field list are skipped.
            const std::string list =
                CurrencyFields->Values(source->FieldName() + "||" + DecimalKindName(kind));
            if (Trim(list).empty()) continue;
            ApplyNumberFormats(list, CurrencyDecimals(currency, kind), true);
        }
    }
}

void TdmBase::AttachCurrencyField(TField* field) {
    // A field that already has an OnChange handler is left alone. This keeps a second call from
    // replacing it, and it also means such a field never re-formats on change.
    if (!field || field->OnChange) return;
    field->OnChange = TFieldNotifyEvent::Function(
        [this](TField* f) { ApplyCurrencyFormats(f->DataSet(), f, f->AsString()); });
}

void TdmBase::InitCurrencyFormats() {
    for (int i = 0; i < CurrencyFields->Count(); ++i) {
        const std::string source = ParseCurrencyKey(CurrencyFields->Names(i)).Source;
        if (source.empty() || SameText(source, "SYS003")) continue;
        for (TComponent* c : ComponentList()) {
            auto* ds = As<TDataSet>(c);
            TField* f = ds ? ds->FindField(source) : nullptr;
            if (!f) continue;
            AttachCurrencyField(f);
            // The fields take their formats now, not only once the currency is changed.
            if (ds->Active()) ApplyCurrencyFormats(ds, f, "");
        }
    }
}

// ---- typed numbers
// ---------------------------------------------------------------------------------

std::string TdmBase::PrecisionLimit(const std::string& fieldName, int decimals) const {
    // An entry such as "18.4" reads as precision 18 and scale 4. An entry that is missing, has no
    // dot or does not parse gives an empty limit, and an empty limit means no range check.
    const std::string entry = PrecisionList->Values(fieldName);
    const size_t dot = entry.find('.');
    int32_t precision = 0, scale = 0;
    if (dot == std::string::npos || !TryStrToInt(entry.substr(0, dot), precision) ||
        !TryStrToInt(entry.substr(dot + 1), scale))
        return {};
    const int digits = precision - scale;
    // Negative integer widths, widths over 30 and negative scales get no check either.
    if (digits <= 0 || digits > kMostIntegerDigits || scale < 0) return {};
    std::string limit(static_cast<size_t>(digits), '9');
    // The decimals allowed are the smaller of the column's decimals and the scale. For example,
    // with "18.4" and 2 decimals the limit is 14 nines ".99". With 6 decimals it is 14 nines
    // ".9999". With 0 or -1 decimals it is 14 nines and no fraction.
    if (decimals < scale) {
        if (decimals > 0) limit += "." + std::string(static_cast<size_t>(decimals), '9');
    } else if (scale > 0) {
        limit += "." + std::string(static_cast<size_t>(scale), '9');
    }
    return limit;
}

void TdmBase::NumberFieldSetText(TField* Sender, const std::string& Text) {
    if (!Sender || !IsNumeric(Sender)) return;
    double value = 0;
    try {
        // Commas are read as thousand separators and removed, so "1,234.5" is stored as 1234.5.
        // Empty text stores 0.
        const std::string plain = Trim(StringReplaceAll(Text, ",", ""));
        if (!plain.empty()) value = StrToFloat(plain);
        if (!std::isfinite(value)) value = 0;
        const int decimals = FieldDecimals(Sender->FieldName());
        // Unknown decimals keep what was typed.
        if (decimals >= 0) value = RoundDecimal(decimals, value);
        const std::string limitText = PrecisionLimit(Sender->FieldName(), decimals);
        if (!limitText.empty()) {
            const double limit = StrToFloat(limitText);
            // A value beyond the limit in either direction becomes 0, and the user is told the
            // limit with the matching sign.
            if (CompareFloat(value, limit) > 0) {
                value = 0;
                if (Brokers)
                    Brokers->ShowMessage("E", "100280",
                                         {Variant(Sender->DisplayLabel()), Variant(limitText)});
            } else if (CompareFloat(value, -limit) < 0) {
                value = 0;
                if (Brokers)
                    Brokers->ShowMessage(
                        "E", "100288", {Variant(Sender->DisplayLabel()), Variant("-" + limitText)});
            }
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        value = 0;
    }
    Sender->SetAsFloat(value);
}

// ---- the user's settings
// -----------------------------------------------------------------------------

void TdmBase::LoadNumberSettings() {
    if (!Brokers) return;
    try {
        const Variant xml = Brokers->GetCounter(
            std::string(protocol::service::kCounterGetUserDefine),
            VarArrayOf({Variant(Brokers->CompanyID), Variant(Brokers->UserID),
                        Variant(Brokers->ProgramID), Variant("NumberFieldsSetting")}));
        const std::string text = VarToStr(xml);
        // Empty answers and unreadable XML leave all four settings as they were.
        if (Trim(text).empty()) return;
        pugi::xml_document doc;
        if (!doc.load_buffer(text.data(), text.size())) return;
        const pugi::xml_node root = doc.document_element();
        auto read = [&root](const char* name, bool& setting) {
            const pugi::xml_node node = root.child(name);
            // Only elements that are present change their setting. Text other than "True" (in any
            // letter case) sets it to false.
            if (node) setting = SameText(Trim(node.text().as_string()), "True");
        };
        read("QuantityFieldAutoZero", QuantityAutoZero);
        read("QuantityFieldThousand", QuantityThousand);
        read("MoneyFieldAutoZero", MoneyAutoZero);
        read("MoneyFieldThousand", MoneyThousand);
    } catch (const std::exception&) {
        // The settings stay as they were: every number still shows, only differently.
    }
}

}  // namespace kz
