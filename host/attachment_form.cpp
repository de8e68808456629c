// The attachment window.
#include "host/attachment_form.h"

#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/rtl/file_utils.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/file_dialogs.h"
#include "platform/vcl/shell.h"
#include "platform/vcl/stdctrls.h"

namespace kz {

// The form publishes no properties of its own to the class model.
KZ_DEFINE_CLASS(TAttachmentForm, TForm)

void TAttachmentForm::DescribeClass(TClassBuilder<TAttachmentForm>&) {}

namespace {

// The window's texts in the user's language (the session's "CHS", "CHT" or "ENG").
struct TAttachmentTexts {
    // One text per window element. The three static sets are returned by reference and live for
    // the whole program.
    const char* Caption;
    // Kept in the order of kFields, so Columns[i] labels the field kFields[i].
    const char* Columns[5];
    const char* Add;
    const char* Remove;
    const char* Open;
    const char* Close;
    const char* FileFilter;
    const char* AskRemove;  // %s: the file name
    const char* Added;      // %s: the file name
    const char* Removed;
    const char* Opened;  // %s: the local file
};

// Matching ignores case. Any language other than "CHT" or "ENG", including an empty one, gets the
// simplified Chinese texts.
const TAttachmentTexts& TextsFor(const std::string& language) {
    static const TAttachmentTexts chs = {"附件",       {"序号", "文件名", "用户", "日期", "时间"},
                                         "新增(&A)",   "删除(&D)",
                                         "打开(&O)",   "关闭(&C)",
                                         "所有文件|*", "确定删除附件 %s 吗?",
                                         "已新增 %s",  "已删除 %s",
                                         "已打开 %s"};
    static const TAttachmentTexts cht = {"附件",       {"序號", "檔案名稱", "用戶", "日期", "時間"},
                                         "新增(&A)",   "刪除(&D)",
                                         "開啟(&O)",   "關閉(&C)",
                                         "所有檔案|*", "確定刪除附件 %s 嗎?",
                                         "已新增 %s",  "已刪除 %s",
                                         "已開啟 %s"};
    static const TAttachmentTexts eng = {
        "Attachments", {"No.", "File name", "User", "Date", "Time"},
        "&Add",        "&Remove",
        "&Open",       "&Close",
        "All files|*", "Remove the attachment %s?",
        "Added %s",    "Removed %s",
        "Opened %s"};
    if (SameText(language, "CHT")) return cht;
    if (SameText(language, "ENG")) return eng;
    return chs;
}

std::string Fill(const char* pattern, const std::string& value) {
    // Every "%s" in the pattern is replaced; for example, "Added %s" with "a.txt" gives "Added
    // a.txt".
    return StringReplaceAll(pattern, "%s", value);
}

// The dataset field names. The sizes, widths, labels and row values below are parallel arrays
// indexed the same way.
const char* const kFields[] = {"SEQNO", "FILENAME", "USERID", "ADDDATE", "ADDTIME"};

}  // namespace

TAttachmentForm::TAttachmentForm(TComponent* owner, const TAttachmentStore& store, bool editable)
    : TForm(owner), store_(store), editable_(editable) {
    // The language is read once here for the caption and labels. The action methods look it up
    // again for their messages.
    const TAttachmentTexts& t = TextsFor(store.Session().Language);
    SetName("frmAttach");
    // The caption names the program and, in brackets, the record's key values after the window
    // title.
    SetCaption(std::string(t.Caption) + " - " + store.Program() + " [" + store.KeyValues() + "]");
    SetBounds(0, 0, 620, 360);
    Position = poScreenCenter;
    SetKeyPreview(true);

    Files = new TClientDataSet(this);
    Files->SetName("cdsFiles");
    // String field sizes in kFields order, so FILENAME holds up to 255 characters.
    const int sizes[] = {4, 255, 10, 8, 6};
    for (int i = 0; i < 5; ++i)
        Files->FieldDefs().Add(kFields[i], TFieldType::ftString, sizes[i]);
    // The in-memory dataset must be created before FieldByName can find the fields to label.
    Files->CreateDataSet();
    for (int i = 0; i < 5; ++i)
        Files->FieldByName(kFields[i])->SetDisplayLabel(t.Columns[i]);
    FilesSource = new TDataSource(this);
    FilesSource->SetName("dsFiles");
    FilesSource->SetDataSet(Files);

    auto* bar = new TPanel(this);
    bar->SetName("pnlButtons");
    bar->SetParent(this);
    bar->SetHeight(40);
    bar->SetAlign(alBottom);
    const struct {
        const char* name;
        const char* caption;
        TButton** slot;
    } buttons[] = {{"btnAdd", t.Add, &AddButton},
                   {"btnRemove", t.Remove, &RemoveButton},
                   {"btnOpen", t.Open, &OpenButton},
                   {"btnClose", t.Close, &CloseButton}};
    // Each button is 84 wide with an 8-pixel gap, so they start at 8, 100, 192 and 284, and left
    // ends at 376.
    int left = 8;
    for (const auto& b : buttons) {
        auto* button = new TButton(this);
        button->SetName(b.name);
        button->SetParent(bar);
        button->SetCaption(b.caption);
        button->SetBounds(left, 8, 84, 25);
        // All four buttons share one handler, which tells them apart by sender.
        button->OnClick = TNotifyEvent(this, &TAttachmentForm::ButtonClick);
        *b.slot = button;
        left += 92;
    }
    // The modal result closes the window without ButtonClick doing anything, and Cancel lets
    // Escape press it.
    CloseButton->SetModalResult(mrCancel);
    CloseButton->SetCancel(true);
    Status = new TLabel(this);
    Status->SetName("lblStatus");
    Status->SetParent(bar);
    // The label starts to the right of the last button, at 384, and is 224 wide.
    Status->SetBounds(left + 8, 12, 600 - left, 18);

    Grid = new TDBGrid(this);
    Grid->SetName("grdFiles");
    Grid->SetParent(this);
    Grid->SetAlign(alClient);
    // Read-only, whole-row selection and no editing: the grid only shows rows and lets the user
    // pick one.
    Grid->SetReadOnly(true);
    TDBGridOptions options = Grid->DBOptions();
    options.Include(dgRowSelect);
    options.Exclude(dgEditing);
    Grid->SetDBOptions(options);
    const int widths[] = {50, 280, 80, 80, 70};
    for (int i = 0; i < 5; ++i) {
        TColumn* column = Grid->Columns()->Add();
        column->SetFieldName(kFields[i]);
        column->SetWidth(widths[i]);
    }
    Grid->SetDataSource(FilesSource);
    Grid->OnDblClick = TNotifyEvent(this, &TAttachmentForm::GridDblClick);

    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetName("dlgOpen");
    OpenDialog->Filter = t.FileFilter;
    // The dialog accepts only files that exist. The store still checks and reads the file itself
    // when it is added.
    OpenDialog->Options.Include(ofFileMustExist);

    // Reload runs only after the buttons exist, because it ends with UpdateButtons.
    Reload();
    SetActiveControl(Grid);
}

void TAttachmentForm::Reload(const std::string& seqNo) {
    std::string keep = seqNo;
    // With no seqNo, the SEQNO of the current row is kept, so a refresh stays on the same
    // attachment.
    if (keep.empty() && !Files->IsEmpty()) keep = Files->FieldByName("SEQNO")->AsString();
    try {
        // A failed List leaves an empty list and shows an error. The grid below is still rebuilt,
        // so it shows nothing rather than stale rows.
        rows_ = store_.List();
    } catch (const std::exception& e) {
        rows_.clear();
        Fail(e.what());
    }
    // The grid is detached while the rows are rebuilt, and attached again once the cursor is
    // placed.
    Files->DisableControls();
    Files->EmptyDataSet();
    for (const TAttachmentRow& r : rows_) {
        Files->Append();
        const std::string* values[] = {&r.SeqNo, &r.FileName, &r.UserID, &r.AddDate, &r.AddTime};
        for (int i = 0; i < 5; ++i)
            Files->FieldByName(kFields[i])->SetAsString(*values[i]);
        Files->Post();
    }
    Files->First();
    // Locate moves the cursor to the kept row when that row still exists.
    if (!keep.empty()) Files->Locate("SEQNO", Variant(keep));
    Files->EnableControls();
    UpdateButtons();
}

void TAttachmentForm::UpdateButtons() {
    // Add needs editable; Remove needs editable and a row; Open needs only a row, so a read-only
    // window can still open files.
    const bool any = !Files->IsEmpty();
    AddButton->SetEnabled(editable_);
    RemoveButton->SetEnabled(editable_ && any);
    OpenButton->SetEnabled(any);
}

bool TAttachmentForm::CurrentRow(TAttachmentRow& row) const {
    if (Files->IsEmpty()) return false;
    // The grid holds only five text columns. The full row, with the Type, DocID and Revision that
    // Fetch needs, is found in rows_ by its SEQNO.
    const std::string seq = Files->FieldByName("SEQNO")->AsString();
    for (const TAttachmentRow& r : rows_)
        if (r.SeqNo == seq) {
            row = r;
            return true;
        }
    return false;
}

void TAttachmentForm::Fail(const std::string& text) {
    // The status line is cleared so that a success message from an earlier action is not left next
    // to the error.
    Status->SetCaption("");
    MessageDlg(text, mtError, TMsgDlgButtons{mbOK});
}

void TAttachmentForm::AddFile() {
    // A cancelled dialog or a read-only window does nothing.
    if (!editable_ || !OpenDialog->Execute()) return;
    const TAttachmentTexts& t = TextsFor(store_.Session().Language);
    try {
        std::string seq = store_.Add(OpenDialog->FileName);
        // The sequence number the store returns makes the new attachment the current row.
        Reload(seq);
        Status->SetCaption(Fill(t.Added, ExtractFileName(OpenDialog->FileName)));
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

void TAttachmentForm::RemoveSelected() {
    TAttachmentRow row;
    // Nothing happens without a current row or when the window is read-only.
    if (!editable_ || !CurrentRow(row)) return;
    const TAttachmentTexts& t = TextsFor(store_.Session().Language);
    // The question shows the sequence number and the file name together, separated by a space.
    if (MessageDlg(Fill(t.AskRemove, row.SeqNo + " " + row.FileName), mtConfirmation,
                   TMsgDlgButtons{mbYes, mbNo}) != mrYes)
        return;
    try {
        // The server is asked to remove the row only after the user answers Yes. An exception
        // keeps the list as it was and is shown by Fail.
        store_.Remove(row.SeqNo);
        Reload();
        Status->SetCaption(Fill(t.Removed, row.FileName));
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

void TAttachmentForm::OpenSelected() {
    TAttachmentRow row;
    if (!CurrentRow(row)) return;
    const TAttachmentTexts& t = TextsFor(store_.Session().Language);
    try {
        // Fetch writes a local copy and returns its path, and the shell then opens that file with
        // its associated program.
        std::string path = store_.Fetch(row);
        ShellExecute("open", path);
        Status->SetCaption(Fill(t.Opened, path));
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

void TAttachmentForm::ButtonClick(TObject* sender) {
    // CloseButton is not handled here; its modal result closes the window.
    if (sender == AddButton)
        AddFile();
    else if (sender == RemoveButton)
        RemoveSelected();
    else if (sender == OpenButton)
        OpenSelected();
}

void TAttachmentForm::GridDblClick(TObject*) {
    // A double click opens the current attachment, the same as the Open button, even in a
    // read-only window.
    OpenSelected();
}

}  // namespace kz
