// The gallery form, built with the component model as a program's form is.
#include "platform/qt/gallery/gallery_form.h"

#include "platform/rtl/sysutils.h"

namespace kz {

// TGalleryForm registers no properties of its own.
KZ_DEFINE_CLASS(TGalleryForm, TForm)
void TGalleryForm::DescribeClass(TClassBuilder<TGalleryForm>&) {}

namespace {

// A square glyph drawn by a function of the position on a background that shows through.
TBitmap Glyph(int size, TColor background, const std::function<TColor(int x, int y)>& pixel) {
    // Starts from a square filled with the background; a pixel for which the function returns
    // clNone keeps that background.
    TBitmap glyph(size, size, background);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (TColor c = pixel(x, y); c != clNone) glyph.SetPixel(x, y, c);
    return glyph;
}

// Each arm is two pixels thick: the short arm on y = x+4 and y = x+5, the long arm on y = 16-x and
// y = 17-x. At x = 6 both arms cover y 10 and 11, where they join.
TBitmap TickGlyph() {
    return Glyph(16, clOlive, [](int x, int y) {
        bool shortArm = x >= 3 && x <= 6 && y == x + 4;
        bool longArm = x >= 6 && x <= 13 && y == 16 - x;
        return shortArm || longArm || (x > 3 && x <= 6 && y == x + 5) ||
                       (x >= 6 && x < 13 && y == 17 - x)
                   ? clGreen
                   : clNone;
    });
}

// tip is the column's distance from the point, and a column covers rows 8-tip to 8+tip. For the
// left arrow, x = 4 gives only row 8 and x = 11 gives rows 1 to 15; the right arrow is the mirror
// image, with its point at x = 11.
TBitmap ArrowGlyph(bool left) {
    return Glyph(16, clOlive, [left](int x, int y) {
        int tip = left ? x - 4 : 11 - x;
        return tip >= 0 && tip <= 7 && std::abs(y - 8) <= tip ? clNavy : clNone;
    });
}

// A control is owned by its parent's owner, so controls in nested boxes still belong to the form;
// a parent with no owner, such as the modal dialog, owns them itself. Bounds are set before the
// control is parented.
template <class T>
T* Place(TWinControl* parent, int left, int top, int width, int height) {
    auto* control = new T(parent->Owner() ? parent->Owner() : parent);
    control->SetBounds(left, top, width, height);
    control->SetParent(parent);
    return control;
}

}  // namespace

// BuildMenus runs before BuildToolBar and BuildLeft because OpenButton's drop-down uses OpenMenu
// and NotesMemo uses MemoMenu. StatusBar and its panels exist before Status("Ready") and before
// any handler that calls Status.
TGalleryForm::TGalleryForm(TComponent* owner) : TForm(owner) {
    SetCaption("Component gallery \xe6\x8e\xa7\xe4\xbb\xb6");  // "控件"
    SetBounds(40, 40, 760, 520);
    SetKeyPreview(true);
    BuildMenus();
    BuildToolBar();
    StatusBar = new TStatusBar(this);
    StatusBar->SetParent(this);
    // Three panels; Status always writes panel 0, and panels 1 and 2 keep fixed texts.
    for (int width : {260, 220, 100})
        StatusBar->Panels()->Add()->SetWidth(width);
    StatusBar->Panels()->Items(1)->SetText("F5 refreshes");
    StatusBar->Panels()->Items(2)->SetText("\xe5\xb0\xb1\xe7\xbb\xaa");  // "就绪"
    BuildLeft();
    BuildPages();
    Status("Ready");
    // Function keys reach the form first; F5 stops here.
    OnKeyDown = TKeyEvent::Function([this](TObject*, Word& key, TShiftState) {
        if (key != VK_F5) return;
        ++PreviewedF5;
        Status("F5: refreshed");
        key = 0;
    });
    // Names, as a designed form's components have them.
    const std::pair<TComponent*, const char*> names[] = {{ToolBar, "ToolBar"},
                                                         {NewButton, "NewButton"},
                                                         {OpenButton, "OpenButton"},
                                                         {BoldButton, "BoldButton"},
                                                         {StatusBar, "StatusBar"},
                                                         {LeftPanel, "LeftPanel"},
                                                         {EditsBox, "EditsBox"},
                                                         {NameEdit, "NameEdit"},
                                                         {PhoneEdit, "PhoneEdit"},
                                                         {NotesMemo, "NotesMemo"},
                                                         {CityCombo, "CityCombo"},
                                                         {ButtonsBox, "ButtonsBox"},
                                                         {MessageButton, "MessageButton"},
                                                         {ModalButton, "ModalButton"},
                                                         {LeftSpeed, "LeftSpeed"},
                                                         {RightSpeed, "RightSpeed"},
                                                         {ActiveCheck, "ActiveCheck"},
                                                         {SmallRadio, "SmallRadio"},
                                                         {LargeRadio, "LargeRadio"},
                                                         {Gauge, "Gauge"},
                                                         {Bevel, "Bevel"},
                                                         {Pages, "Pages"},
                                                         {FruitList, "FruitList"},
                                                         {TaskList, "TaskList"},
                                                         {SizeGroup, "SizeGroup"},
                                                         {ColourCombo, "ColourCombo"},
                                                         {Grid, "Grid"},
                                                         {ListView, "ListView"}};
    // Runs after all the Build steps, so every pointer listed is already set. The self-check uses
    // these names in its messages.
    for (auto [component, name] : names)
        component->SetName(name);
    Timer = new TTimer(this);
    Timer->SetInterval(500);
    // On each tick the gauge moves up by 5 and wraps from 100 to 0: from 35 it reaches 100 after
    // 13 ticks, and the next tick sets 0.
    Timer->OnTimer = TNotifyEvent::Function([this](TObject*) {
        Gauge->SetProgress(Gauge->Progress() >= 100 ? 0 : Gauge->Progress() + 5);
    });
}

// Status text always goes to the first panel.
void TGalleryForm::Status(const std::string& text) {
    StatusBar->Panels()->Items(0)->SetText(text);
}

void TGalleryForm::BuildMenus() {
    MainMenu = new TMainMenu(this);
    // Every item is owned by the form and appended to the end of its parent, so the item's index
    // follows the order of these calls.
    auto item = [this](TMenuItem* parent, const std::string& caption, TShortCut shortCut = 0) {
        auto* i = new TMenuItem(this);
        i->SetCaption(caption);
        i->SetShortCut(shortCut);
        parent->Add(i);
        return i;
    };
    TMenuItem* file = item(MainMenu->Items(), "&File");
    item(file, "&Open...", ShortCut('O', {ssCtrl}))->OnClick =
        TNotifyEvent::Function([this](TObject*) { Status("Open chosen"); });
    item(file, "-");
    item(file, "E&xit")->OnClick = TNotifyEvent::Function([this](TObject*) { Close(); });
    TMenuItem* edit = item(MainMenu->Items(), "&Edit");
    TMenuItem* bold = item(edit, "&Bold", ShortCut('B', {ssCtrl}));
    bold->SetAutoCheck(true);
    // The memo's style follows bold->Checked() each time the item is clicked.
    bold->OnClick = TNotifyEvent::Function([this, bold](TObject*) {
        TFontStyles style = bold->Checked() ? TFontStyles{fsBold} : TFontStyles{};
        NotesMemo->Font()->SetStyle(style);
    });
    item(MainMenu->Items(), "&Help");
    // Items(2) is Help, the third top-level item added.
    item(MainMenu->Items()->Items(2), "&About")->OnClick = TNotifyEvent::Function([](TObject*) {
        MessageDlg("The component gallery of the Qt back end.", mtInformation, {mbOK});
    });
    SetMenu(MainMenu);

    // The memo's menu is drawn by its own handler.
    MemoMenu = new TPopupMenu(this);
    // With OwnerDraw set, each item is painted by its own OnDrawItem. The handler captures its
    // item to read the caption, fills the background, draws an 8-pixel-wide teal bar inset from
    // the left, and places the text 16 pixels in.
    MemoMenu->OwnerDraw = true;
    for (const char* caption : {"Clear", "Insert greeting"}) {
        TMenuItem* i = item(MemoMenu->Items(), caption);
        i->OnDrawItem = TMenuDrawItemEvent::Function([i](TObject*, TCanvas* canvas, TRect rect,
                                                         bool selected) {
            canvas->BrushColor = selected ? clNavy : clInfoBk;
            canvas->FillRect(rect);
            canvas->BrushColor = clTeal;
            canvas->FillRect(Rect(rect.Left + 3, rect.Top + 4, rect.Left + 11, rect.Bottom - 4));
            canvas->Font.SetColor(selected ? clWhite : clBlack);
            canvas->TextOut(rect.Left + 16, rect.Top + 3, i->Caption());
        });
    }
    // Indexes follow the loop's order: 0 is "Clear" and 1 is "Insert greeting".
    MemoMenu->Items()->Items(0)->OnClick =
        TNotifyEvent::Function([this](TObject*) { NotesMemo->Clear(); });
    MemoMenu->Items()->Items(1)->OnClick = TNotifyEvent::Function(
        [this](TObject*) { NotesMemo->Lines()->Add("\xe4\xbd\xa0\xe5\xa5\xbd"); });  // "你好"

    OpenMenu = new TPopupMenu(this);
    // caption + 8 skips the 8-character "Recent: " prefix, so the first item reports "Opened
    // orders.xls". The lambdas capture pointers to string literals, which stay valid.
    for (const char* caption : {"Recent: orders.xls", "Recent: stock.xls"})
        item(OpenMenu->Items(), caption)->OnClick = TNotifyEvent::Function(
            [this, caption](TObject*) { Status(std::string("Opened ") + (caption + 8)); });
}

void TGalleryForm::BuildToolBar() {
    Images = new TImageList(this);
    // A 48x16 strip in three 16-pixel blocks, left to right: a gray-bordered white rectangle (x
    // 2..13, y 1..14), a yellow rectangle whose top row y = 4 is olive, and black strokes. The
    // buttons below use image indexes 0, 1 and 2.
    TBitmap strip(48, 16, clWhite);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool border = x == 2 || x == 13 || y == 1 || y == 14;
            if (x >= 2 && x <= 13 && y >= 1 && y <= 14)
                strip.SetPixel(x, y, border ? clGray : clWhite);
            if (y >= 4 && y <= 13 && x >= 1 && x <= 14)
                strip.SetPixel(16 + x, y, y == 4 ? clOlive : clYellow);
            if (x >= 4 && x <= 11 && y >= 2 && y <= 13 &&
                (x <= 5 || y == 2 || y == 7 || y == 13 || x == 11))
                strip.SetPixel(32 + x, y, clBlack);
        }
    }
    Images->SetMasked(false);
    Images->Add(strip);
    ToolBar = new TToolBar(this);
    ToolBar->SetParent(this);
    ToolBar->SetImages(Images);
    ToolBar->SetFlat(true);
    // Each tool button is owned by the form, parented to the toolbar in creation order, and always
    // shows its hint.
    auto button = [this](TToolButtonStyle style, int image, const std::string& hint) {
        auto* b = new TToolButton(this);
        b->SetParent(ToolBar);
        b->SetStyle(style);
        b->SetImageIndex(image);
        b->SetHint(hint);
        b->SetShowHint(true);
        return b;
    };
    NewButton = button(tbsButton, 0, "New");
    NewButton->OnClick = TNotifyEvent::Function([this](TObject*) {
        NameEdit->Clear();
        Status("New record");
    });
    OpenButton = button(tbsDropDown, 1, "Open|Opens a recent file");
    // OpenMenu was built in BuildMenus, which the constructor calls first.
    OpenButton->SetDropdownMenu(OpenMenu);
    // A separator takes no image (-1).
    button(tbsSeparator, -1, "");
    BoldButton = button(tbsCheck, 2, "Bold");
    // A check-style button: the handler reads Down() on every click and sets NameEdit's font from
    // it.
    BoldButton->OnClick = TNotifyEvent::Function([this](TObject*) {
        NameEdit->Font()->SetStyle(BoldButton->Down() ? TFontStyles{fsBold} : TFontStyles{});
    });
}

// The panel is 370 wide, docked left; Pages later fills the rest. Its boxes sit at left 8 and are
// 354 wide, ending at 362, which leaves 8 pixels on each side.
void TGalleryForm::BuildLeft() {
    LeftPanel = new TPanel(this);
    LeftPanel->SetParent(this);
    LeftPanel->SetBevelOuter(bvNone);
    LeftPanel->SetWidth(370);
    LeftPanel->SetAlign(alLeft);

    EditsBox = Place<TGroupBox>(LeftPanel, 8, 4, 354, 196);
    EditsBox->SetCaption("Edits");
    NameLabel = Place<TLabel>(EditsBox, 12, 24, 60, 17);
    NameLabel->SetAutoSize(false);
    NameLabel->SetCaption("&Name:");
    NameEdit = Place<TEdit>(EditsBox, 80, 20, 150, 21);
    NameLabel->SetFocusControl(NameEdit);
    // Every change of the text counts, one per typed key; the self-check expects 5 after "Alice".
    NameEdit->OnChange = TNotifyEvent::Function([this](TObject*) {
        ++NameChanges;
        Status("Name: " + NameEdit->GetText());
    });
    // Counts F5 only when it reaches the edit; the form's preview handler normally clears it
    // first.
    NameEdit->OnKeyDown = TKeyEvent::Function([this](TObject*, Word& key, TShiftState) {
        if (key == VK_F5) ++EditKeysF5;
    });
    PhoneLabel = Place<TLabel>(EditsBox, 12, 52, 60, 17);
    PhoneLabel->SetAutoSize(false);
    PhoneLabel->SetCaption("Phone:");
    PhoneEdit = Place<TMaskEdit>(EditsBox, 80, 48, 150, 21);
    // Per the self-check, typing the ten digits 0105551234 gives the edit text "(010) 555-1234".
    PhoneEdit->SetEditMask("!\\(999\\) 000-0000;1;_");
    CityCombo = Place<TComboBox>(EditsBox, 240, 20, 104, 21);
    CityCombo->SetStyle(csDropDownList);
    for (const char* city : {"Beijing", "Shanghai", "Taipei", "\xe5\xb9\xbf\xe5\xb7\x9e"})  // 广州
        CityCombo->Items()->Add(city);
    CityCombo->SetItemIndex(0);
    CityCombo->OnSelect =
        TNotifyEvent::Function([this](TObject*) { Status("City: " + CityCombo->GetText()); });
    NotesMemo = Place<TMemo>(EditsBox, 12, 78, 332, 108);
    NotesMemo->SetScrollBars(ssVertical);
    NotesMemo->Lines()->Add("Notes: the memo keeps its lines in the model.");
    NotesMemo->Lines()->Add(
        "\xe5\xa4\x87\xe6\xb3\xa8\xef\xbc\x9a\xe4\xb8\xad\xe6\x96\x87\xe6\x96\x87\xe5\xad\x97");  // 备注：中文文字
    NotesMemo->SetPopupMenu(MemoMenu);

    ButtonsBox = Place<TGroupBox>(LeftPanel, 8, 204, 354, 150);
    ButtonsBox->SetCaption("Buttons");
    MessageButton = Place<TButton>(ButtonsBox, 12, 22, 100, 25);
    MessageButton->SetCaption("&Message...");
    MessageButton->OnClick = TNotifyEvent::Function([this](TObject*) {
        // Yes and No get their own captions. Any result other than mrYes or mrNo, including
        // closing the dialog, reports "Cancelled".
        TMessageDialog d("Save the changes to the record?", mtConfirmation, mbYesNoCancel);
        d.ButtonCaptions[mbYes] = "&Save";
        d.ButtonCaptions[mbNo] = "&Discard";
        TModalResult r = d.ShowModal();
        Status(r == mrYes ? "Saved" : r == mrNo ? "Discarded" : "Cancelled");
    });
    ModalButton = Place<TBitBtn>(ButtonsBox, 120, 22, 110, 25);
    ModalButton->SetCaption("Mo&dal form...");
    TBitmap tick = WidenGlyph(TickGlyph());
    ModalButton->SetGlyph(&tick);
    ModalButton->OnClick = TNotifyEvent::Function([this](TObject*) {
        // The dialog has no owner, so Place gives its edit and buttons the dialog as owner. The
        // edit's text is read before the dialog is freed.
        TForm* dialog = New<TForm>(nullptr);
        dialog->SetCaption("Modal form");
        dialog->SetBounds(0, 0, 300, 110);
        dialog->Position = poMainFormCenter;
        dialog->BorderStyle = bsDialog;
        auto* edit = Place<TEdit>(dialog, 12, 12, 276, 21);
        edit->SetText("Type and press Enter");
        auto* ok = Place<TButton>(dialog, 132, 72, 75, 25);
        ok->SetCaption("OK");
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        auto* cancel = Place<TButton>(dialog, 213, 72, 75, 25);
        cancel->SetCaption("Cancel");
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        TModalResult r = dialog->ShowModal();
        Status(r == mrOk ? "Modal: " + edit->GetText() : "Modal: cancelled");
        TObject::Free(dialog);
    });
    LeftSpeed = Place<TSpeedButton>(ButtonsBox, 240, 22, 25, 25);
    RightSpeed = Place<TSpeedButton>(ButtonsBox, 268, 22, 25, 25);
    // Both speed buttons share group index 1, and LeftSpeed starts down.
    for (auto [button, left] : {std::pair{LeftSpeed, true}, std::pair{RightSpeed, false}}) {
        TBitmap arrow = WidenGlyph(ArrowGlyph(left));
        button->SetGlyph(&arrow);
        button->SetGroupIndex(1);
        button->SetFlat(true);
        button->SetHint(left ? "Left" : "Right");
        button->SetShowHint(true);
    }
    LeftSpeed->SetDown(true);
    ActiveCheck = Place<TCheckBox>(ButtonsBox, 12, 56, 120, 17);
    ActiveCheck->SetCaption("&Active");
    ActiveCheck->SetChecked(true);
    SmallRadio = Place<TRadioButton>(ButtonsBox, 12, 80, 100, 17);
    SmallRadio->SetCaption("Small");
    SmallRadio->SetChecked(true);
    LargeRadio = Place<TRadioButton>(ButtonsBox, 120, 80, 100, 17);
    LargeRadio->SetCaption("Large");
    // Created and placed without Place: the form owns the gauge, its bounds are set, and then
    // ButtonsBox is made its parent.
    Gauge = new TGauge(this);
    Gauge->SetBounds(12, 108, 220, 28);
    Gauge->SetForeColor(clNavy);
    Gauge->SetProgress(35);
    Gauge->SetParent(ButtonsBox);
    Bevel = new TBevel(this);
    Bevel->SetBounds(240, 56, 100, 80);
    Bevel->SetShape(bsFrame);
    Bevel->SetParent(ButtonsBox);

    // Sits at top 362, below ButtonsBox, which ends at 204 + 150 = 354.
    auto* hint = Place<TLabel>(LeftPanel, 8, 362, 354, 34);
    hint->SetAutoSize(false);
    hint->SetWordWrap(true);
    hint->Font()->SetStyle({fsBold});
    hint->Font()->SetColor(clNavy);
    hint->SetCaption("F5 goes to the form first. Right-click the memo for its owner-drawn menu.");
}

void TGalleryForm::BuildPages() {
    Pages = new TPageControl(this);
    Pages->SetParent(this);
    Pages->SetAlign(alClient);
    auto sheet = [this](const std::string& caption) {
        auto* s = new TTabSheet(this);
        s->SetCaption(caption);
        s->SetPageControl(Pages);
        return s;
    };
    ListsSheet = sheet("Lists");
    FruitList = Place<TListBox>(ListsSheet, 8, 8, 170, 150);
    FruitList->SetMultiSelect(true);
    for (const char* fruit :
         {"Apple", "Banana", "Cherry", "Date", "\xe8\x8d\x94\xe6\x9e\x9d"})  // 荔枝
        FruitList->Items()->Add(fruit);
    FruitList->SetItemIndex(1);
    TaskList = Place<TCheckListBox>(ListsSheet, 186, 8, 190, 150);
    for (const char* task : {"Count stock", "Post invoices", "Close period"})
        TaskList->Items()->Add(task);
    TaskList->SetChecked(0, true);
    SizeGroup = Place<TRadioGroup>(ListsSheet, 8, 166, 170, 110);
    SizeGroup->SetCaption("Size");
    for (const char* size : {"Small", "Medium", "Large"})
        SizeGroup->Items()->Add(size);
    SizeGroup->SetItemIndex(1);
    ColourCombo = Place<TComboBox>(ListsSheet, 186, 166, 190, 24);
    ColourCombo->SetStyle(csOwnerDrawFixed);
    ColourCombo->SetItemHeight(20);
    // Static, so the draw handler, which runs long after the constructor, can still index it.
    // Items are added from it in order, so an item index is also its index here.
    static const std::pair<const char*, TColor> colours[] = {
        {"Red", clRed}, {"Green", clGreen}, {"Blue", clBlue}, {"Info", clInfoBk}};
    for (auto& [name, colour] : colours)
        ColourCombo->Items()->Add(name);
    ColourCombo->SetItemIndex(2);
    ColourCombo->OnDrawItem = TDrawItemEvent::Function(
        [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
            TCanvas* c = ColourCombo->Canvas();
            // The combo's edit part is never drawn as selected, even when the state has
            // odSelected.
            bool selected = state.Contains(odSelected) && !state.Contains(odComboBoxEdit);
            c->BrushColor = selected ? clHighlight : clWindow;
            c->FillRect(rect);
            c->BrushColor = colours[index].second;
            c->FillRect(Rect(rect.Left + 3, rect.Top + 3, rect.Left + 23, rect.Bottom - 3));
            c->Font.SetColor(selected ? clHighlightText : clWindowText);
            c->TextOut(rect.Left + 30, rect.Top + 3, colours[index].first);
        });

    GridSheet = sheet("Grid");
    Grid = Place<TStringGrid>(GridSheet, 8, 8, 370, 300);
    Grid->SetColCount(4);
    Grid->SetRowCount(8);
    // Adds editing to the grid's existing options rather than replacing them.
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    const char* heads[] = {"Code", "Item", "Qty", "Price"};
    for (int c = 0; c < 4; ++c)
        Grid->SetCells(c, 0, heads[c]);
    // Row r holds A(100+r), "Item r", r*3 and r*7 followed by ".50"; row 2, for example, is A102,
    // Item 2, 6, 14.50.
    for (int r = 1; r < 8; ++r) {
        Grid->SetCells(0, r, "A" + std::to_string(100 + r));
        Grid->SetCells(1, r, "Item " + std::to_string(r));
        Grid->SetCells(2, r, std::to_string(r * 3));
        Grid->SetCells(3, r, std::to_string(r * 7) + ".50");
    }

    ViewSheet = sheet("List view");
    ListView = Place<TListView>(ViewSheet, 8, 8, 370, 300);
    ListView->SetViewStyle(vsReport);
    ListView->SetCheckboxes(true);
    ListView->SetRowSelect(true);
    for (auto [caption, width] :
         {std::pair{"Code", 70}, std::pair{"Name", 160}, std::pair{"Qty", 60}}) {
        TListColumn* column = ListView->Columns()->Add();
        column->SetCaption(caption);
        column->SetWidth(width);
    }
    // Items B201 to B206, with quantities 10 to 60.
    for (int i = 1; i <= 6; ++i) {
        TListItem* item = ListView->Items()->Add();
        item->SetCaption("B" + std::to_string(200 + i));
        item->SubItems()->Add("Article " + std::to_string(i));
        item->SubItems()->Add(std::to_string(i * 10));
    }
    // The Lists sheet is shown first; controls on the other sheets have no widget until their
    // sheet is shown, which the self-check relies on.
    Pages->SetActivePage(ListsSheet);

    // A data grid over 1,000 records: alternate row colours from the colour event, a kind
    // column shown through a map-list combo box and a check-box column.
    DataSheet = sheet("Data grid");
    Records = new TwwClientDataSet(this);
    Records->SetName("Records");
    Records->FieldDefs().Add("ID", TFieldType::ftInteger);
    Records->FieldDefs().Add("TABLE_NAME", TFieldType::ftString, 10);
    Records->FieldDefs().Add("KIND", TFieldType::ftString, 1);
    Records->FieldDefs().Add("ROWS", TFieldType::ftInteger);
    Records->FieldDefs().Add("ACTIVE", TFieldType::ftString, 1);
    Records->CreateDataSet();
    // Controls are disabled during the 1,000 appends and enabled again only after First(), so the
    // grid shows the data from record 1.
    Records->DisableControls();
    for (int i = 1; i <= 1000; ++i) {
        Records->Append();
        Records->FieldByName("ID")->SetAsInteger(i);
        Records->FieldByName("TABLE_NAME")->SetAsString("KZT" + std::to_string(1000 + i));
        // KIND cycles through "2", "3", "1": record 1 gets "2", record 2 gets "3", record 3 gets
        // "1".
        Records->FieldByName("KIND")->SetAsString(std::to_string(1 + i % 3));
        // For record 1000: 37000 % 9973 = 7081.
        Records->FieldByName("ROWS")->SetAsInteger(i * 37 % 9973);
        // Every fourth record (i % 4 == 0) is "N"; all the others are "Y".
        Records->FieldByName("ACTIVE")->SetAsString(i % 4 ? "Y" : "N");
        Records->Post();
    }
    Records->First();
    Records->EnableControls();
    // Per the comment above, KIND is shown through KindCombo and ACTIVE as a check box using the
    // values Y and N.
    Records->ControlType().Add("KIND;CustomEdit;KindCombo");
    Records->ControlType().Add("ACTIVE;CheckBox;Y;N");
    KindCombo = new TwwDBComboBox(this);
    KindCombo->SetName("KindCombo");
    KindCombo->SetMapList(true);
    // Each line is display text, a tab and the stored value; record 2, whose KIND is "3", is shown
    // with the third line's text, as the self-check expects.
    for (const char* line : {"1.主档\t1", "2.主档单身\t2", "3.其他\t3"})
        KindCombo->Items()->Add(line);
    RecordSource = new TwwDataSource(this);
    RecordSource->SetDataSet(Records);
    DataGrid = Place<TwwDBGrid>(DataSheet, 8, 8, 370, 300);
    DataGrid->SetName("DataGrid");
    DataGrid->SetTitleButtons(true);
    DataGrid->SetDataSource(RecordSource);
    DataGrid->OnCalcCellColors = TwwCalcCellColorsEvent::Function(
        [this](TObject*, TField*, TGridDrawState, bool highlight, TFont*, TColor& brush) {
            // Highlighted cells keep their brush. Otherwise, odd record numbers get kOddRowColor
            // and even ones kEvenRowColor, so record 1 (row 0) is the odd colour the self-check
            // samples.
            if (!highlight) brush = Records->RecNo() % 2 ? kOddRowColor : kEvenRowColor;
        });
}

}  // namespace kz
