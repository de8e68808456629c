// TQBEForm: the user's saved conditions (schemes) on the server: listing, saving under a name,
// opening, deleting and renaming, and the scheme texts of the pages.
#include "framework/conditions/qbe_condition.h"
#include "framework/controls/kz_lists.h"
#include "framework/controls/string_align_grid.h"
#include "framework/data/brokers.h"
#include "framework/data/brokers_support.h"
#include "framework/data/dm_radical.h"
#include "framework/data/generation.h"
#include "framework/data/libstrs.h"
#include "framework/data/server_protocol.h"
#include "framework/forms/docu_condition.h"
#include "framework/forms/frm_radical.h"
#include "framework/forms/qbe_form.h"

#include "framework/data/generation.h"
#include "platform/db/client_data_set.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/listview.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/stdctrls_lists.h"

namespace kz {

namespace {

// Schemes are kept on the application server through the program form's data module and brokers,
// keyed by scheme name, user ID and program ID. LoadSchemes has the server refill the data
// module's cdsSaveCondition and lists its names and dates. Saving and deleting call the server and
// then reload the list, renaming patches the loaded row, and opening reads a scheme from
// cdsSaveCondition and hands it to ApplyScheme. SchemeText and ApplyScheme turn the active page's
// contents into text and back. A renamed scheme may have at most 20 characters.
constexpr size_t kLongestSchemeName = 20;

// An error text the server answered, as an exception.
void RaiseAnswer(const Variant& answer) {
    const std::string error = VarToStr(answer);
    // An answer that is empty or only blanks means success.
    if (!Trim(error).empty()) throw Exception(error);
}

}  // namespace

// The grid page stores its rows and the top-row text; every other page stores the first memo, the
// sort list with its check states, the body flag and the second memo, keyed by the page index
// passed to QBESchemeText.
std::string TQBEForm::SchemeText() const {
    TQBEScheme scheme;
    scheme.TopRow = cbTopRow->GetText();
    const int page = pgcMain->ActivePageIndex();
    if (page == qpGrid) {
        for (const TQBERow& r : GridRows())
            scheme.Rows.push_back({r.Field, r.Operator, r.Value, r.Logic});
        return QBESchemeText(qpGrid, scheme);
    }
    scheme.Memo1 = Memo1->GetText();
    for (int i = 0; i < ListBox2->Items()->Count(); ++i)
        scheme.Sort.emplace_back(ListBox2->Items()->Get(i), ListBox2->Checked(i));
    scheme.Body = chkBody->Checked();
    scheme.Memo2 = Memo2->GetText();
    return QBESchemeText(page, scheme);
}

// The page is switched and PageShown run before the text is parsed, so any exception, a parse
// failure among them, gives false after the page has already changed. Grid rows start at row 1
// after ClearGrid, each cell converted from stored to display form. On other pages the sort list
// is rebuilt, and a set body flag makes the body page visible; it is never hidden here.
bool TQBEForm::ApplyScheme(int pageIndex, const std::string& text) {
    try {
        if (pageIndex < 0 || pageIndex >= pgcMain->PageCount()) return false;
        pgcMain->SetActivePage(pgcMain->Pages(pageIndex));
        PageShown();
        const TQBEScheme scheme = ParseQBEScheme(pageIndex, text);
        cbTopRow->SetText(scheme.TopRow);
        auto shown = [this](const std::string& s) {
            return VarToStr(KzConverter()->DataToDisplay(Variant(s)));
        };
        if (pageIndex == qpGrid) {
            ClearGrid();
            int row = 1;
            for (const std::vector<std::string>& cells : scheme.Rows) {
                std::vector<std::string> display;
                display.reserve(cells.size());
                for (const std::string& c : cells)
                    display.push_back(shown(c));
                SetGridRow(row++, display);
            }
            return true;
        }
        ListBox2->Items()->Clear();
        Memo1->SetText(shown(scheme.Memo1));
        for (const auto& [item, checked] : scheme.Sort) {
            const int i = ListBox2->Items()->Add(shown(item));
            ListBox2->SetChecked(i, checked);
        }
        chkBody->SetChecked(scheme.Body);
        if (scheme.Body) tbsBody->SetTabVisible(true);
        Memo2->SetText(shown(scheme.Memo2));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Does nothing without a program form, data module, brokers or server. The list shows in list
// style while it is refilled and gets its style back afterwards, also when an exception passes
// through. The name and date columns are added only once. A CREATE_DATE that reads as 0 shows as
// an empty date.
void TQBEForm::LoadSchemes() {
    TfrmRadical* program = ProgramForm();
    TdmRadical* dm = program ? program->DataModule : nullptr;
    if (!program || !dm || !program->Brokers || dm->AppServer.IsEmpty()) return;
    const TViewStyle style = lstCondition->ViewStyle();
    lstCondition->SetViewStyle(vsList);
    TCursorScope hourglass(crHourGlass);
    try {
        lstCondition->Items()->Clear();
        if (lstCondition->Columns()->Count() == 0) {
            TListColumn* name = lstCondition->Columns()->Add();
            name->SetCaption(MessageLine(2));
            name->SetAutoSize(true);
            name->SetAlignment(taRightJustify);
            TListColumn* date = lstCondition->Columns()->Add();
            date->SetCaption(MessageLine(3));
            date->SetAutoSize(true);
        }
        RaiseAnswer(dm->AppServer.Call(protocol::app::kLoadTable,
                                       {VarArrayOf({Variant(program->Brokers->UserID),
                                                    Variant(program->Brokers->ProgramID)})}));
        TClientDataSet* schemes = dm->cdsSaveCondition;
        schemes->Close();
        schemes->Open();
        for (schemes->First(); !schemes->Eof(); schemes->Next()) {
            TListItem* item = lstCondition->Items()->Add();
            item->SetImageIndex(0);
            std::string name = schemes->FieldByName("NCONDITION")->AsString();
            if (translated_) name = VarToStr(KzConverter()->ToDisplay(Variant(name)));
            item->SetCaption(name);
            const TDateTime date = StrToDate8(schemes->FieldByName("CREATE_DATE")->AsString());
            item->SubItems()->Add(date == 0 ? std::string() : DateToStr(date));
        }
    } catch (...) {
        lstCondition->SetViewStyle(style);
        throw;
    }
    lstCondition->SetViewStyle(style);
}

void TQBEForm::btnInsertClick(TObject*) {
    if (sg1->Focused()) return;
    const Variant answer = TfrmDocuCondition::AskConditionName(this);
    const std::vector<Variant> parts = brokers::Elements(answer);
    if (parts.size() < 2) return;
    TfrmRadical* program = ProgramForm();
    TdmRadical* dm = program ? program->DataModule : nullptr;
    try {
        if (!dm || !program->Brokers) throw Exception("No server to keep the condition");
        const std::string name = VarToStr(KzConverter()->DisplayToData(parts[0]));
        const std::string text = VarToStr(KzConverter()->DisplayToData(Variant(SchemeText())));
        const Variant scheme = VarArrayOf({Variant(name), Variant(program->Brokers->UserID),
                                           Variant(FormatDateTimeByKind(1, "/", Now())),
                                           Variant(program->Brokers->ProgramID), Variant(text),
                                           Variant(pgcMain->ActivePageIndex()), parts[1]});
        RaiseAnswer(dm->AppServer.Call(protocol::app::kInsertConTable, {scheme}));
        LoadSchemes();
    } catch (const std::exception&) {
        ShowError(1);
    }
}

void TQBEForm::btnOpenClick(TObject*) {
    TListItem* item = lstCondition->Selected();
    TfrmRadical* program = ProgramForm();
    TdmRadical* dm = program ? program->DataModule : nullptr;
    if (!item || !dm || !program->Brokers) return;
    TClientDataSet* schemes = dm->cdsSaveCondition;
    const std::string name = VarToStr(KzConverter()->DisplayToData(Variant(item->Caption())));
    const bool found = schemes->Active() &&
                       schemes->Locate("NCONDITION;CREATOR;PROGRAMME",
                                       VarArrayOf({Variant(name), Variant(program->Brokers->UserID),
                                                   Variant(program->Brokers->ProgramID)}));
    if (!found || !ApplyScheme(schemes->FieldByName("ActivePage")->AsInteger(),
                               schemes->FieldByName("VCONDITION")->AsString()))
        ShowError(4);
}

void TQBEForm::btnDeleteClick(TObject*) {
    TListItem* item = lstCondition->Selected();
    TfrmRadical* program = ProgramForm();
    TdmRadical* dm = program ? program->DataModule : nullptr;
    if (!item || !dm || !program->Brokers) return;
    // The generation-6 question leaves the scheme name out.
    const std::string question = kGeneration6 ? MessageLine(5) : MessageLine(5) + item->Caption();
    if (KzConverter()->ShowMessageBox(question, mtConfirmation, {mbYes, mbNo}) != mrYes) return;
    const std::string name = VarToStr(KzConverter()->DisplayToData(Variant(item->Caption())));
    // A server error is raised as an exception, and the list is then not reloaded.
    RaiseAnswer(dm->AppServer.Call(protocol::app::kDeleteConTable,
                                   {VarArrayOf({Variant(name), Variant(program->Brokers->UserID),
                                                Variant(program->Brokers->ProgramID)})}));
    LoadSchemes();
}

void TQBEForm::lstConditionEdited(TObject*, TListItem* item, std::string& s) {
    if (!item) return;
    const std::string old = item->Caption();
    const std::string name = Trim(s);
    auto refuse = [&](int line) {
        ShowError(line);
        s = old;
    };
    if (name.empty()) return refuse(8);
    if (Length(name) > static_cast<int>(kLongestSchemeName)) return refuse(9);
    for (int i = 0; i < lstCondition->Items()->Count(); ++i) {
        TListItem* other = lstCondition->Items()->Item(i);
        if (other != item && other->Caption() == name) return refuse(10);
    }
    if (name == old) return;
    TfrmRadical* program = ProgramForm();
    TdmRadical* dm = program ? program->DataModule : nullptr;
    if (!dm || !program->Brokers) return refuse(11);
    auto key = [&](const std::string& n) {
        return VarArrayOf({KzConverter()->DisplayToData(Variant(n)),
                           Variant(program->Brokers->UserID),
                           Variant(program->Brokers->ProgramID)});
    };
    // The server renames by old and new key; on an error the old caption is restored and the error
    // raised.
    const std::string error =
        VarToStr(dm->AppServer.Call(protocol::app::kChangeConName, {key(old), key(name)}));
    if (!Trim(error).empty()) {
        refuse(11);
        throw Exception(error);
    }
    s = name;
    TClientDataSet* schemes = dm->cdsSaveCondition;
    // The loaded row is found by name alone, renamed, and its change log merged so that the data
    // set holds no pending edit.
    if (schemes->Active() && schemes->Locate("NCONDITION", key(old).GetElement({0}))) {
        schemes->Edit();
        schemes->FieldByName("NCONDITION")->SetAsString(VarToStr(key(name).GetElement({0})));
        schemes->Post();
        schemes->MergeChangeLog();
    }
}

}  // namespace kz
