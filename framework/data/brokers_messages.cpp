// TBrokers: catalogue messages shown as message dialogs, and starting other programs.
#include <array>

#include "framework/data/brokers.h"
#include "framework/data/brokers_support.h"
#include "framework/data/libstrs.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/format.h"
#include "platform/rtl/sysutils.h"
#include "platform/vcl/dialogs.h"

namespace kz {

namespace {

// Pairs the dialog type with the button set that one message kind is shown with.
struct KindDialog {
    TMsgDlgType type;
    TMsgDlgButtons buttons;
};

// Kinds "C", "Q" and "W" all give OK and Cancel, and "T" gives four buttons; any kind not listed
// gets a custom dialog with only OK.
KindDialog DialogOfKind(const std::string& kind) {
    if (kind == "T") return {mtError, {mbYes, mbNo, mbCancel, mbYesToAll}};
    if (kind == "C") return {mtWarning, mbOKCancel};
    if (kind == "D") return {mtWarning, mbYesNoCancel};
    if (kind == "E") return {mtError, {mbOK}};
    if (kind == "I") return {mtInformation, {mbOK}};
    if (kind == "Q") return {mtConfirmation, mbOKCancel};
    if (kind == "W") return {mtWarning, mbOKCancel};
    return {mtCustom, {mbOK}};
}

// The default-button table: indices 0 to 10.
constexpr std::array<const char*, 11> kDefaultButtonNames = {
    "Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All", "NoToAll", "YesToAll", "Help"};

// Formats a catalogue text over the arguments; a text whose placeholders do not fit the
// arguments is shown as it stands rather than losing the message.
std::string FormatMessage(const std::string& pattern, const std::vector<Variant>& args) {
    // Each Variant argument is turned into a FormatArg so the whole list can be passed to Format
    // as one array.
    std::vector<FormatArg> formatArgs;
    formatArgs.reserve(args.size());
    for (const Variant& a : args)
        formatArgs.emplace_back(a);
    try {
        return Format(pattern, formatArgs.data(), formatArgs.size());
    } catch (const EConvertError&) {
        return pattern;
    }
}

}  // namespace

// The text is fetched, converted, padded and formatted, and then the dialog is set up. Button
// captions are localized unless the UI code page is "437", and the default button is chosen by
// index. Once the dialog closes, kind "W" may raise EAbort. When it does, AfterMessageShown is not
// reached.
TModalResult TBrokers::ShowMessage(const std::string& kind, const std::string& code,
                                   const std::vector<Variant>& args, bool abortFlag,
                                   int defaultIndex) {
    IBrokersOwner& site = Site();
    const uint8_t convertKind = site.OwnerConvertKind();
    // Kind "T" has no catalogue of its own: its text is looked up under "E", and a question line
    // is appended after formatting.
    std::string text = Convert(GetMessage(kind == "T" ? "E" : kind, code));
    if (site.OwnerUICodePage() == "950" || site.OwnerSystemCodePage() == "950") text += "    ";
    // The trailing space is added before formatting, so the arguments fill the placeholders of the
    // padded text.
    text = FormatMessage(text + " ", args);
    if (kind == "T") text += "\r\n" + Convert("是否继续?");

    if (convertKind != 0 || GetACP() != CP_GB) text += "      ";
    KindDialog kd = DialogOfKind(kind);
    TMessageDialog dialog(text, kd.type, kd.buttons);
    dialog.Caption = site.OwnerCaption();
    const bool english = site.OwnerUICodePage() == "437";
    // The dialog starts with no default button and gets one only if a listed button has the named
    // caption. For example, the default index 2 names "OK", and kind "D" (Yes, No, Cancel) has no
    // OK, so it keeps none. An index outside 0 to 10 also leaves none.
    dialog.DefaultButton = kNoDefaultButton;
    for (TMsgDlgBtn button : dialog.ButtonList()) {
        std::string name = ButtonName(button);
        if (!english) {
            std::string caption = ButtonCaption(name);
            // Only conversion kind 2 turns the captions from GB to BIG5; kind 1 leaves them as the
            // caption table gives them.
            if (convertKind == 2) caption = site.ConvertForDisplay(2, caption);
            dialog.ButtonCaptions[button] = caption;
        }
        if (defaultIndex >= 0 && defaultIndex < static_cast<int>(kDefaultButtonNames.size()) &&
            name == kDefaultButtonNames[static_cast<size_t>(defaultIndex)])
            dialog.DefaultButton = button;
    }
    dialog.Font.SetName("SimSun");
    // Conversion kinds 2 and 3 show the dialog in the BIG5 character set; every other kind uses
    // GB2312.
    dialog.Font.SetCharset(convertKind == 2 || convertKind == 3 ? CHINESEBIG5_CHARSET
                                                                : GB2312_CHARSET);
    TModalResult result = dialog.ShowModal();

    // The abort applies only to kind "W": a "C" or "Q" dialog answered Cancel just returns
    // mrCancel.
    if (kind == "W" && result != mrOk && abortFlag) Abort();
    site.AfterMessageShown();
    return result;
}

// Covers only codes -1 to -7. Any other negative code gets empty text, so its message is shown
// with no text of its own.
std::string ExecWorkErrorText(int32_t code) {
    switch (code) {
        case -1:
            return "[%s]作业程序文档不存在!";
        case -2:
            return "[%s]作业程序文档装入失败!";
        case -3:
            return "[%s]作业程序启动时无法录入公用元件!";
        case -4:
            return "[%s]作业程序启动时取作业权限错误!";
        case -5:
            return "[%s]作业程序无运行作业权限!";
        case -6:
            return "[%s]作业程序起始化错误!";
        case -7:
            return "[%s]作业程序发生不可预知的错误!";
        default:
            return {};
    }
}

// With no bound manager, -1 is returned at once and no message is shown, even when showErrors is
// set. Otherwise the info array, the parameters, the run options and the by-reference result slot
// are sent. result is set to Empty first, so a failed call never leaves an old value in it.
int32_t TBrokers::ExecWork(const std::string& programCode, const Variant& params, bool showErrors,
                           Variant& result, const Variant& options) {
    if (!brokers::IsBound(Manager)) return -1;
    Variant info = VarArrayOf(
        {UserID, CompanyID, programCode, static_cast<int64_t>(Site().OwnerWindowHandle())});
    // Empty or Null options are replaced by the array {0, 4, Empty}; any other value is passed on
    // as it stands.
    Variant runOptions = options.IsEmptyOrNull() ? VarArrayOf({0, 4, Variant()}) : options;
    result = Variant();
    int32_t code;
    try {
        std::vector<Variant> args{info, params, runOptions, 2, result};
        code = Manager.Call("ExecWork", args).AsInteger();
        // The service writes its answer into the fifth argument, which is read back only after a
        // successful call.
        result = args[4];
    } catch (const std::exception&) {
        // The host failed without a code of its own: report it as the unforeseen error.
        code = -7;
    }
    if (showErrors && code < 0) {
        std::string pattern = ExecWorkErrorText(code);
        std::string text;
        // For example, code -2 gives its pattern, whose "[%s]" is filled with the converted name
        // of programCode.
        if (!pattern.empty())
            text = FormatMessage(Convert(pattern), {Convert(GetProgramName(programCode))});
        // abortFlag is true here, but ShowMessage aborts only for kind "W", so this "E" message
        // never raises EAbort.
        ShowMessage("E", "000032", {text}, true, kDefaultButtonOK);
    }
    return code;
}

}  // namespace kz
