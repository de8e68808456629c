// Carrying out a script on a form.
#include "host/script_runner.h"

#include <istream>
#include <ostream>

#include "host/window_texts.h"
#include "platform/db/data_set.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/rtl/properties.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/backend.h"
#include "platform/vcl/dbgrids.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/stdctrls_lists.h"

namespace kz {

// Tells whether the form a script works on is still there: a command may free it.
class TFormWatch : public TComponent {
    KZ_CLASS(TFormWatch, TComponent)
  public:
    explicit TFormWatch(TComponent* owner = nullptr) : TComponent(owner) {}
    // Registers this watch for the form's free notification, so Notification runs when the form is
    // freed and Form() returns nullptr from then on; a null form is simply recorded as nothing
    // watched.
    void Watch(TCustomForm* form) {
        form_ = form;
        if (form) form->FreeNotification(this);
    }
    TCustomForm* Form() const { return form_; }

  protected:
    // The base class is notified first; only the removal of the watched form clears the pointer,
    // and other components' removals are ignored.
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opRemove && component == form_) form_ = nullptr;
    }

  private:
    TCustomForm* form_ = nullptr;
};
KZ_DEFINE_CLASS(TFormWatch, TComponent)
void TFormWatch::DescribeClass(TClassBuilder<TFormWatch>&) {}

namespace {

// A program that keeps posting messages to itself must not hold a "wait" for ever.
constexpr int kMaxWaitMessages = 100000;
// Replies wait for dialogs; far more than any window asks in a row is a script's mistake.
constexpr size_t kMaxQueuedAnswers = 1000;

// The watch is created without an owner, so nothing else frees it; the deleter frees it through
// TObject::Free, also when a command throws.
struct TWatchDeleter {
    void operator()(TFormWatch* w) const { TObject::Free(w); }
};
using TWatchPtr = std::unique_ptr<TFormWatch, TWatchDeleter>;

// Each caller gets its own watch, which lives until the end of the caller's scope, so a form freed
// during a command is seen as nullptr rather than as a dangling pointer.
TWatchPtr WatchForm(TCustomForm* form) {
    TWatchPtr watch(New<TFormWatch>(nullptr));
    watch->Watch(form);
    return watch;
}

// Matches the reply without regard to case, so "YesToAll" gives mbYesToAll; any other word gives
// nothing, which ExecuteFileDialog uses to tell a file name from a button word.
std::optional<TMsgDlgBtn> ButtonOfAnswer(const std::string& text) {
    static const std::pair<const char*, TMsgDlgBtn> kButtons[] = {
        {"ok", mbOK},           {"cancel", mbCancel}, {"yes", mbYes},
        {"no", mbNo},           {"retry", mbRetry},   {"ignore", mbIgnore},
        {"abort", mbAbort},     {"all", mbAll},       {"yestoall", mbYesToAll},
        {"notoall", mbNoToAll},
    };
    for (const auto& [name, button] : kButtons)
        if (SameText(name, text)) return button;
    return std::nullopt;
}

// Depth first: the root's own components are searched before any deeper ones, and the first match
// in list order wins, so a name the form owns directly hides the same name further down.
TComponent* FindOwned(TComponent* root, std::string_view name) {
    if (TComponent* c = root->FindComponent(name)) return c;
    for (TComponent* c : root->ComponentList())
        if (TComponent* found = FindOwned(c, name)) return found;
    return nullptr;
}

// The code points of UTF-8 text, each as its bytes; EScriptError for text that is not UTF-8
// or holds control characters other than tab.
std::vector<std::string> SplitCharacters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte: 0xC3 (as in "é", C3 A9) gives 2, 0xE2 gives 3, 0xF0
        // gives 4; a continuation byte (0x80 to 0xBF) or 0xF8 and above gives 0, which is refused.
        size_t length = c < 0x80           ? 1
                        : (c >> 5) == 0x6  ? 2
                        : (c >> 4) == 0xE  ? 3
                        : (c >> 3) == 0x1E ? 4
                                           : 0;
        // A sequence cut off by the end of the text is refused as well as a bad lead byte.
        if (length == 0 || i + length > text.size())
            throw EScriptError("the text to type is not UTF-8");
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                throw EScriptError("the text to type is not UTF-8");
        // Tab is allowed because TypeCharacter sends it as the Tab key; every other byte below
        // 0x20, and DEL, is refused.
        if (length == 1 && ((c < 0x20 && c != '\t') || c == 0x7F))
            throw EScriptError("the text to type holds a control character");
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

// Text that arrives as typed characters rather than keys (an input method's, or any
// character without a key of its own).
void InputText(TWinControl* control, const std::string& text) {
    // The text goes in by the control's kind; for a combo box only the editable styles accept it,
    // and every other control refuses with an error.
    if (auto* edit = dynamic_cast<TCustomEdit*>(control)) {
        edit->TypeText(text);
    } else if (auto* grid = dynamic_cast<TCustomDBGrid*>(control)) {
        grid->TypeText(text);
    } else if (auto* combo = dynamic_cast<TCustomComboBox*>(control);
               combo && (combo->Style() == csDropDown || combo->Style() == csSimple)) {
        // As a typed key does: refused with a beep once the box is full.
        std::string typed = combo->GetText();
        if (combo->MaxLength() > 0 && Length(typed) >= combo->MaxLength()) {
            Beep();
            return;
        }
        // The new text is appended at the end of the box's current text, then reported as edited.
        combo->TextEdited(typed + text);
    } else {
        throw EScriptError("'" + text + "' cannot be typed into " + control->Name() +
                           ": it takes no text input");
    }
}

// One character typed on the focused control, as the keyboard delivers it.
void TypeCharacter(TWinControl* target, const std::string& ch) {
    // A character of more than one byte has no key code, so it arrives as text input.
    if (ch.size() > 1) {
        InputText(target, ch);
        return;
    }
    char c = ch[0];
    // A lowercase letter is its uppercase virtual key without Shift: 'q' goes as 'Q' (0x51). An
    // uppercase letter is the same key with Shift.
    if (c >= 'a' && c <= 'z') {
        target->SendKey(static_cast<Word>(c - 'a' + 'A'));
    } else if (c >= 'A' && c <= 'Z') {
        target->SendKey(static_cast<Word>(c), TShiftState{ssShift});
    } else if (c >= '0' && c <= '9') {
        target->SendKey(static_cast<Word>(c));
    } else if (c == ' ') {
        target->SendKey(VK_SPACE);
    } else if (c == '\t') {
        target->SendKey(VK_TAB);
    } else {
        // Punctuation has no key code of its own here: only its character arrives.
        target->SendKeyPress(c);
    }
}

// Where keys go: the form's active control, else the form.
TWinControl* KeyTarget(TCustomForm* form) {
    // With no active control, keys go to the form itself.
    return form->ActiveControl() ? form->ActiveControl() : form;
}

// Cells are joined with tabs; each cell is made one line first, so a tab or line break inside a
// cell cannot split a column or a row: {"a\tb", "c"} prints as a, backslash, t, b, then a tab,
// then c.
std::string Joined(const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += '\t';
        line += OneLineText(cells[i]);
    }
    return line;
}

}  // namespace

// A CR LF pair becomes a single "\n", as does a lone CR or LF: "x\r\ny" becomes the four
// characters x, backslash, n, y.
std::string OneLineText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\\n";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out;
}

// The part before the first dot is matched to the form's own name without regard to case, else
// searched among owned components at any depth. "sp01.BeginEdit" finds sp01, then its owned part
// BeginEdit; "sp01.Font.Color" skips the part lookup and asks GetObjectProp for "Font.Color".
TObject* ResolveScriptName(TCustomForm* form, const std::string& name) {
    size_t dot = name.find('.');
    std::string first = name.substr(0, dot);
    TComponent* component = SameText(form->Name(), first) ? form : FindOwned(form, first);
    if (!component) throw EScriptError("the form has no component named '" + first + "'");
    if (dot == std::string::npos) return component;
    // A component's own parts by name (a select panel's "BeginEdit"), else an object property.
    const std::string rest = name.substr(dot + 1);
    // Only a single-word rest is tried as a part, and only among the components the named
    // component owns directly.
    if (rest.find('.') == std::string::npos)
        if (TComponent* part = component->FindComponent(rest)) return part;
    try {
        TObject* target = GetObjectProp(component, rest);
        if (!target) throw EScriptError(name + " holds nothing");
        return target;
    } catch (const EPropertyError& e) {
        throw EScriptError(name + ": " + e.Message());
    }
}

TScriptRunner::TScriptRunner(std::istream& script, std::ostream& out, std::ostream& err)
    : script_(script), out_(out), err_(err) {}

TScriptRunner::~TScriptRunner() = default;

// The watch lives only while this form's commands run; Finish then runs whatever lines are left
// with no form.
void TScriptRunner::Run(TCustomForm* form) {
    if (form) {
        TWatchPtr watch = WatchForm(form);
        RunCommands(watch.get(), false);
    }
    Finish();
}

void TScriptRunner::Finish() {
    // With no form, "answer" and "wait" still work, but any other command fails with "no window";
    // the first failure ends the run.
    RunCommands(nullptr, false);
    try {
        // Pumps the messages that are still posted; only running past kMaxWaitMessages raises an
        // error here.
        WaitIdle();
    } catch (const EScriptError& e) {
        Fail(line_, e.Message());
    }
    out_.flush();
}

// Reads byte by byte up to '\n'. Bytes past kMaxScriptLine are dropped, but the rest of the line
// is still read, so the next call starts at the next line. A last line without a newline is still
// returned, and a CR before the newline stays in the line.
std::optional<std::string> TScriptRunner::NextLine() {
    if (ended_) return std::nullopt;
    std::string line;
    bool any = false;
    bool tooLong = false;
    char c;
    while (script_.get(c)) {
        any = true;
        if (c == '\n') break;
        if (line.size() < kMaxScriptLine)
            line += c;
        else
            tooLong = true;
    }
    // Nothing was read, so the stream is at its end; ended_ latches so later calls, such as
    // Finish's, read no further.
    if (!any) {
        ended_ = true;
        return std::nullopt;
    }
    // The line is counted before the length check, so the error reports the number of the long
    // line.
    ++line_;
    if (tooLong)
        throw EScriptError("the line is longer than " + std::to_string(kMaxScriptLine) + " bytes");
    // A byte-order mark some editors put at the start of a file.
    if (line_ == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    return line;
}

void TScriptRunner::RunCommands(TFormWatch* watch, bool modal) {
    while (!failed_) {
        // Checked before each line, so a modal form stops taking commands once it has been freed
        // or given a modal result; the remaining lines go to the caller's loop.
        if (modal && (!watch->Form() || watch->Form()->ModalResult() != mrNone)) return;
        std::optional<TScriptCommand> command;
        std::string text;
        try {
            std::optional<std::string> line = NextLine();
            if (!line) return;
            text = *line;
            command = ParseScriptLine(*line);
        } catch (const EScriptError& e) {
            Fail(line_, e.Message());
            return;
        }
        // A blank or comment line runs nothing and does not call OnCommandDone.
        if (!command) continue;
        // Kept before Execute because a command that opens a modal form runs the following lines
        // inside it, which advances line_.
        const int line = line_;
        Execute(*command, watch);
        if (OnCommandDone) OnCommandDone(line, text);
    }
}

void TScriptRunner::Execute(const TScriptCommand& command, TFormWatch* watch) {
    // The command's own line number, kept for the same reason: nested modal commands move line_
    // before the catch below reports an error.
    const int line = line_;
    try {
        // Replies are queued first in, first out, and need no window; each dialog takes the oldest
        // one.
        if (command.Verb == TScriptVerb::Answer) {
            if (answers_.size() >= kMaxQueuedAnswers)
                throw EScriptError("more than " + std::to_string(kMaxQueuedAnswers) +
                                   " replies wait for dialogs");
            answers_.push_back({command.Argument, line});
            return;
        }
        if (command.Verb == TScriptVerb::Wait) {
            WaitIdle();
            return;
        }
        // A null watch, as in Finish, means there is no form.
        TCustomForm* form = watch ? watch->Form() : nullptr;
        if (!form)
            throw EScriptError(std::string("no window to ") + VerbName(command.Verb) +
                               " on: the program's window is closed");
        switch (command.Verb) {
            case TScriptVerb::Focus:
                Focus(form, command.Argument);
                break;
            case TScriptVerb::Type:
                Type(form, command.Argument);
                break;
            case TScriptVerb::Key: {
                TKeyChord chord = *ParseKeyChord(command.Argument);
                KeyTarget(form)->SendKey(chord.Key, chord.Shift);
                break;
            }
            case TScriptVerb::Click:
                Click(form, command.Argument);
                break;
            case TScriptVerb::Show:
                Show(form, command.Argument);
                break;
            case TScriptVerb::Dump:
                Dump(form, command.Argument);
                break;
            case TScriptVerb::Close:
                // Closing may free the form; the watches then see nullptr.
                form->Close();
                break;
            case TScriptVerb::Texts:
                Texts(form);
                break;
            case TScriptVerb::Screenshot:
                Screenshot(form, command.Argument);
                break;
            case TScriptVerb::Answer:
            case TScriptVerb::Wait:
                break;
        }
    } catch (const EScriptError& e) {
        Fail(line, e.Message());
    } catch (const std::exception& e) {
        // The program refused what the person did: they see its error message and go on.
        Application()->ShowException(e);
    }
    // On a screen, the window shows each step before the next, as a person would see it.
    if (IWidgetBackend* backend = WidgetBackend()) backend->ProcessEvents();
    out_.flush();
}

void TScriptRunner::Fail(int line, const std::string& message) {
    // Only the first failure is reported; later calls are ignored, so err gets a single line.
    if (failed_) return;
    failed_ = true;
    err_ << "script:" << line << ": " << message << std::endl;
}

void TScriptRunner::Print(const std::string& line) {
    // While a file dialog is up, lines are held so that they print after the dialog's own line.
    if (fileDialogDepth_ > 0)
        heldLines_.push_back(line);
    else
        out_ << line << '\n';
}

void TScriptRunner::PrintDialog(const Entry& entry) {
    Entry shown = entry;
    // Trailing whitespace is cut from the message text, then the whole line is made one line.
    shown.Text = TrimRight(entry.Text);
    Print(OneLineText(TranscriptLine(shown)));
}

void TScriptRunner::Focus(TCustomForm* form, const std::string& name) {
    // Checks run in order: the name must be a windowed control, must be on this form, and must be
    // able to take the focus now.
    auto* control = dynamic_cast<TWinControl*>(ResolveScriptName(form, name));
    if (!control) throw EScriptError(name + " is not a control that takes the focus");
    if (GetParentForm(control) != form) throw EScriptError(name + " is not on this form");
    if (!control->CanFocus()) throw EScriptError(name + " cannot take the focus now");
    control->SetFocus();
}

void TScriptRunner::Type(TCustomForm* form, const std::string& text) {
    // The form is watched for each character because a key may close it. Each character goes to
    // the active control at that moment, so in "ab\tcd" the Tab moves "cd" to the next control.
    TWatchPtr watch = WatchForm(form);
    for (const std::string& ch : SplitCharacters(text)) {
        if (!watch->Form()) throw EScriptError("the window closed while typing");
        TypeCharacter(KeyTarget(watch->Form()), ch);
    }
}

void TScriptRunner::Click(TCustomForm* form, const std::string& name) {
    // "grid.FIELD": the title of the grid's column showing that field.
    if (const size_t dot = name.find('.'); dot != std::string::npos) {
        // For "grid.FIELD", a click on row 0 (the titles) at the column showing that field,
        // shifted by the indicator column. If the part before the dot is not a grid, the name is
        // resolved as any other name.
        auto* grid = dynamic_cast<TCustomDBGrid*>(FindOwned(form, name.substr(0, dot)));
        const std::string field = name.substr(dot + 1);
        if (grid) {
            if (!grid->Showing()) throw EScriptError(name.substr(0, dot) + " is not shown");
            for (int i = 0; i < grid->VisibleColumnCount(); ++i)
                if (SameText(grid->VisibleColumns(i)->FieldName(), field)) {
                    grid->ClickCell(i + grid->IndicatorOffset(), 0, TShiftState());
                    return;
                }
            throw EScriptError(name.substr(0, dot) + " shows no column of " + field);
        }
    }
    TObject* target = ResolveScriptName(form, name);
    if (auto* item = dynamic_cast<TMenuItem*>(target)) {
        // The item and each of its parent items must be enabled and visible.
        for (TMenuItem* i = item; i; i = i->Parent())
            if (!i->Enabled() || !i->Visible()) throw EScriptError(name + " is disabled or hidden");
        item->Click();
        return;
    }
    auto* control = dynamic_cast<TControl*>(target);
    if (!control) throw EScriptError(name + " cannot be clicked");
    if (GetParentForm(control) != form) throw EScriptError(name + " is not on this form");
    if (!control->Showing()) throw EScriptError(name + " is not shown");
    // The control and each of its parents must be enabled.
    for (TControl* c = control; c; c = c->Parent())
        if (!c->Enabled()) throw EScriptError(name + " is disabled");
    // A click on a control that takes the focus moves the focus there first; the control
    // being left may refuse (its error shows and the click is lost).
    auto* windowed = dynamic_cast<TWinControl*>(control);
    // The form itself is never focused, and neither is a control without a tab stop.
    if (windowed && windowed != form && windowed->TabStop() && windowed->CanFocus())
        windowed->SetFocus();
    // A person's click turns a check box over and checks a radio button (each then reports
    // its click); other controls take the click itself.
    if (auto* box = dynamic_cast<TCustomCheckBox*>(control)) {
        box->Toggle();
        return;
    }
    if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
        radio->SetChecked(true);
        return;
    }
    control->Click();
}

void TScriptRunner::Show(TCustomForm* form, const std::string& path) {
    size_t dot = path.find('.');
    // The component part runs up to the first dot; the rest of the path goes to GetPropText as the
    // property.
    TObject* target = ResolveScriptName(form, path.substr(0, dot));
    std::string value;
    try {
        value = GetPropText(target, path.substr(dot + 1));
    } catch (const EPropertyError& e) {
        throw EScriptError(path + ": " + e.Message());
    }
    Print(path + " = " + OneLineText(value));
}

void TScriptRunner::Dump(TCustomForm* form, const std::string& name) {
    // A grid dumps what it shows; a data source dumps its data set, which must exist and be open.
    TObject* target = ResolveScriptName(form, name);
    if (auto* grid = dynamic_cast<TCustomDBGrid*>(target)) {
        DumpGrid(grid);
        return;
    }
    auto* ds = dynamic_cast<TDataSet*>(target);
    if (auto* source = dynamic_cast<TDataSource*>(target)) ds = source->DataSet();
    if (!ds) throw EScriptError(name + " is neither a data set nor a grid");
    if (!ds->Active()) throw EScriptError(name + " is not open");
    DumpDataSet(ds);
}

// Prints the visible column titles, then ViewRowCount rows of cell text; with no data set, or a
// closed one, only the title line is printed.
void TScriptRunner::DumpGrid(TCustomDBGrid* grid) {
    const int columns = grid->VisibleColumnCount();
    std::vector<std::string> cells;
    cells.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        cells.push_back(grid->VisibleColumns(c)->Title()->Caption());
    Print(Joined(cells));
    TDataSet* ds = grid->DataSet();
    int rows = ds && ds->Active() ? ds->ViewRowCount() : 0;
    for (int r = 0; r < rows; ++r) {
        cells.clear();
        for (int c = 0; c < columns; ++c)
            cells.push_back(grid->CellText(c, r));
        Print(Joined(cells));
    }
}

// Only visible fields are listed, labelled by their display labels.
void TScriptRunner::DumpDataSet(TDataSet* ds) {
    std::vector<TField*> fields;
    std::vector<std::string> cells;
    for (TField* f : ds->Fields())
        if (f->Visible()) {
            fields.push_back(f);
            cells.push_back(f->DisplayLabel());
        }
    Print(Joined(cells));
    if (ds->State() != TDataSetState::dsBrowse) {
        // Moving would post or drop the record being edited; its rows are read in place, the
        // edited one as it stands.
        for (int r = 0; r < ds->ViewRowCount(); ++r) {
            // Each row is read in place between BeginReadRow and EndReadRow; EndReadRow also runs
            // when DisplayText throws, before the exception goes on.
            ds->BeginReadRow(r);
            cells.clear();
            try {
                for (TField* f : fields)
                    cells.push_back(f->DisplayText());
            } catch (...) {
                ds->EndReadRow();
                throw;
            }
            ds->EndReadRow();
            Print(Joined(cells));
        }
        return;
    }
    // The walk is not for the data set's controls to follow; they find it where it was.
    struct TWalk {
        TDataSet* ds;
        TBookmark mark;
        explicit TWalk(TDataSet* d) : ds(d), mark(d->GetBookmark()) { ds->DisableControls(); }
        ~TWalk() {
            try {
                if (ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
            } catch (const std::exception&) {
                // Coming back is a courtesy; the records were read.
            }
            ds->EnableControls();
        }
    } walk(ds);
    for (ds->First(); !ds->Eof(); ds->Next()) {
        cells.clear();
        for (TField* f : fields)
            cells.push_back(f->DisplayText());
        Print(Joined(cells));
    }
}

void TScriptRunner::Texts(TCustomForm* form) {
    for (const TWindowText& t : WindowTexts(form))
        Print(t.Path + " = " + OneLineText(t.Text));
}

// Without a picture callback the command is a script error. A script error from the callback
// passes through unchanged; any other exception becomes a script error that names the file.
void TScriptRunner::Screenshot(TCustomForm* form, const std::string& file) {
    if (!picture_)
        throw EScriptError("screenshot needs the window on a screen: this run is headless");
    try {
        picture_(form, file);
    } catch (const EScriptError&) {
        throw;
    } catch (const std::exception& e) {
        throw EScriptError("screenshot " + QuotedScriptText(file) + ": " + e.what());
    }
}

// Returns as soon as HandleMessage reports false. An exception from a handler is shown, and the
// message still counts toward the limit.
void TScriptRunner::WaitIdle() {
    int handled = 0;
    while (true) {
        try {
            if (!Application()->HandleMessage()) return;
        } catch (const std::exception& e) {
            Application()->ShowException(e);
        }
        if (++handled >= kMaxWaitMessages)
            throw EScriptError("the program is still busy after " +
                               std::to_string(kMaxWaitMessages) + " messages");
    }
}

TModalResult TScriptRunner::ShowMessageDialog(const TMessageDialog& dialog) {
    // Takes at most one queued reply. A word that is no button, or a button this dialog lacks,
    // fails the script without setting an answer; the dialog is still shown by the base class
    // either way.
    if (!answers_.empty()) {
        TQueuedAnswer answer = answers_.front();
        answers_.pop_front();
        std::optional<TMsgDlgBtn> button = ButtonOfAnswer(answer.Text);
        if (!button)
            Fail(answer.Line, QuotedScriptText(answer.Text) + " names no button of the dialog \"" +
                                  dialog.Caption + "\"");
        else if (!dialog.Buttons.Contains(*button))
            Fail(answer.Line,
                 "the dialog \"" + dialog.Caption + "\" has no " + ButtonName(*button) + " button");
        else
            Answer(ModalResultOf(*button));
    }
    TModalResult result = TScriptedDialogs::ShowMessageDialog(dialog);
    // The base class's last transcript entry is printed as this dialog's line.
    PrintDialog(Transcript().back());
    return result;
}

bool TScriptRunner::ExecuteFileDialog(TFileDialogRequest& request) {
    if (!answers_.empty()) {
        TQueuedAnswer answer = answers_.front();
        answers_.pop_front();
        // "cancel" cancels, any other button word fails the script and cancels, and anything else
        // is taken as the file name.
        if (SameText(answer.Text, "cancel")) {
            CancelFile();
        } else if (ButtonOfAnswer(answer.Text)) {
            Fail(answer.Line, "the " + request.Caption() + " dialog asks for a file, not " +
                                  QuotedScriptText(answer.Text));
            CancelFile();
        } else {
            AnswerFile(answer.Text);
        }
    }
    ++fileDialogDepth_;
    // Remembers where this dialog's held lines begin, so nested dialogs move only their own lines.
    size_t held = heldLines_.size();
    bool chosen;
    try {
        chosen = TScriptedDialogs::ExecuteFileDialog(request);
    } catch (...) {
        // The depth is restored before rethrowing; otherwise printing would stay held for the rest
        // of the run.
        --fileDialogDepth_;
        throw;
    }
    --fileDialogDepth_;
    // The lines shown while the dialog was up are taken out of the held list and printed after the
    // dialog's own line.
    std::vector<std::string> prompts(heldLines_.begin() + static_cast<std::ptrdiff_t>(held),
                                     heldLines_.end());
    heldLines_.resize(held);
    PrintDialog(Transcript().back());
    for (const std::string& line : prompts)
        Print(line);
    return chosen;
}

void TScriptRunner::RunModalForm(TCustomForm* form) {
    // A modal form prints one line with its caption and class name, then runs the script's next
    // commands.
    Entry shown;
    shown.IsForm = true;
    shown.Caption = form->Caption();
    shown.Text = form->ClassName();
    PrintDialog(shown);
    TWatchPtr watch = WatchForm(form);
    RunCommands(watch.get(), true);
    // A form freed by those commands is not run any further.
    if (!watch->Form()) return;
    TScriptedDialogs::RunModalForm(form);
}

}  // namespace kz
