// A window of the base form with a select panel, labels, an edit with its lookup button and a
// glyph button, shown through the Qt back end in one language (CHS, CHT or ENG) from the
// shipped language files; it checks what the window shows and saves a screenshot.
//
//   kz_form_preview --language CHT --screenshot FILE --gen-glyphs PATH
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "framework/conditions/select_panel.h"
#include "framework/controls/g_speed_button.h"
#include "framework/forms/kz_form.h"
#include "platform/qt/qt_backend.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/stdctrls.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

// The components the record-count program's language file addresses, laid out as its query
// page: the system fields above, the select panel below.
class TfrmCntq08 : public TKZForm {
    KZ_CLASS(TfrmCntq08, TKZForm)
  public:
    // The captions are set here in the CHS wording; kExpected lists what the window must read in
    // each language.
    explicit TfrmCntq08(TComponent* owner) : TKZForm(owner) {
        SetName("frmCntq08");
        SetCaption("信息笔数查询作业");
        SetBounds(0, 0, 520, 260);
        lblSystem = Label("系统编号", 12, 16);
        edMA001 = new TEdit(this);
        edMA001->SetName("edMA001");
        edMA001->SetParent(this);
        edMA001->SetBounds(90, 12, 60, 23);
        edMA001->SetText("ADM");
        f2 = new TF2Button(this);
        f2->SetName("btnF2");
        f2->SetParent(this);
        // The F2 lookup button is attached to the system-number edit; the run checks that it is
        // shown.
        f2->SetF2Control(edMA001);
        Label("系统名称", 200, 16);
        auto name = new TEdit(this);
        name->SetParent(this);
        name->SetBounds(278, 12, 180, 23);
        name->SetText("系统管理");
        run = new TGSpeedButton(this);
        run->SetName("btnRun");
        run->SetParent(this);
        run->SetBounds(470, 10, 28, 28);
        run->SetGlyphIndex(81);
        sp01 = new TSelectPanel(this);
        sp01->SetName("sp01");
        sp01->SetParent(this);
        sp01->SetBounds(12, 60, 400, 64);
        sp01->SetCaption("选择文档编号");
        sp01->SetGlyphIndex(8);
        sp01->ChildHints()->SetText(
            "用户自定输入方式\n[F2]文档信息查询\n文档信息查询\n[F2]文档信息查询\n文档信息查询\n"
            "多选-己选择的信息\n多选-信息开窗\n多选-删除一笔信息\n多选-删除己选信息\n \n");
        sp01->BeginEdit()->SetText("ADMMA");
        sp01->EndEdit()->SetText("ADMMC");
    }
    // Every label gets a fixed 70x16 box at the given position.
    TLabel* Label(const char* caption, int x, int y) {
        auto l = new TLabel(this);
        l->SetParent(this);
        l->SetCaption(caption);
        l->SetBounds(x, y, 70, 16);
        return l;
    }
    TLabel* lblSystem;
    TEdit* edMA001;
    TF2Button* f2;
    TGSpeedButton* run;
    TSelectPanel* sp01;
};
KZ_DEFINE_CLASS(TfrmCntq08, TKZForm)
void TfrmCntq08::DescribeClass(TClassBuilder<TfrmCntq08>&) {}

// One row per language: the code page written into the installation's ini file and the window
// caption and select panel caption expected in that language.
struct Expected {
    const char* language;
    const char* codePage;
    const char* caption;
    const char* panel;
};
constexpr Expected kExpected[] = {
    {"CHS", "936", "信息笔数查询作业", "选择文档编号"},
    {"CHT", "950", "信息筆數查詢作業", "選擇文檔編號"},
    {"ENG", "437", "Record Count Query", "Table number"},
};

// Missing parent directories are created first; binary mode writes the text without newline
// conversion.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A throw-away installation with the shipped language files and generated glyphs.
fs::path MakeInstall(const Expected& e, const std::string& genGlyphs) {
    // Without KZ_TEST_DATA the run throws, and main reports the message and exits with 1.
    const char* data = std::getenv("KZ_TEST_DATA");
    if (!data) throw std::runtime_error("KZ_TEST_DATA names the installation template");
    // The directory name includes the process id and the language; any leftover with the same name
    // is removed before copying.
    fs::path root =
        fs::temp_directory_path() / ("kz_preview_" + std::to_string(getpid()) + "_" + e.language);
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(fs::path(data) / "MultiLanguage", root / "MultiLanguage", fs::copy_options::recursive);
    fs::copy_file(fs::path(data) / "Language", root / "Language");
    Write(root / "KeystoneC.ini", std::string("[CodePage]\nUICodePage=") + e.codePage + "\n");
    // The registry file points the client and server paths at the throw-away root, and
    // KZN_REGISTRY is overwritten to name it.
    Write(root / "registry.ini",
          "[HKEY_LOCAL_MACHINE\\Software\\KZN\\Keystone]\nClientPath=" + root.string() +
              "\nServerPath=" + root.string() + "\nProfileType=0\nUseKBIG5=0\n");
    ::setenv("KZN_REGISTRY", (root / "registry.ini").c_str(), 1);
    if (!genGlyphs.empty()) {
        // The generator runs through the shell with the program and the target directory each in
        // single quotes; a nonzero exit stops the run.
        std::string command = "'" + genGlyphs + "' '" + (root / "Glyphs").string() + "'";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("gen_glyphs failed");
    }
    return root;
}

// Pumps both Qt's event queue, at most 20 ms per call, and the application's messages until the
// time has passed; the last round can run slightly over.
void Settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Application()->ProcessMessages();
    }
}

// Expect prints one line per check and counts the failures; the count decides the exit code.
int failed = 0;
void Expect(bool ok, const std::string& what) {
    std::cout << (ok ? "ok      " : "FAILED  ") << what << "\n";
    if (!ok) ++failed;
}

int Run(int argc, char** argv) {
    std::string language = "CHS", screenshot, genGlyphs;
    // Options are read in pairs, unknown ones are skipped, and a last option with no value after
    // it is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--language") language = argv[i + 1];
        if (opt == "--screenshot") screenshot = argv[i + 1];
        if (opt == "--gen-glyphs") genGlyphs = argv[i + 1];
    }
    const Expected* e = nullptr;
    for (const Expected& x : kExpected)
        if (language == x.language) e = &x;
    // An unknown language ends the run with exit code 2 before anything is installed.
    if (!e) {
        std::cerr << "kz_form_preview: --language CHS, CHT or ENG\n";
        return 2;
    }
    // The installation and KZN_REGISTRY are in place before the Qt back end is installed and the
    // form is made.
    fs::path root = MakeInstall(*e, genGlyphs);
    InstallQtBackend(argc, argv);
    auto form = New<TfrmCntq08>(nullptr);
    form->Show();
    Settle(400);

    QWidget* window = PeerWidget(form);
    Expect(window && window->isVisible(), "the window is on the screen");
    Expect(form->Caption() == e->caption, std::string("the caption reads ") + e->caption);
    Expect(window && window->windowTitle().toStdString() == e->caption,
           "the window title shows the caption");
    Expect(form->sp01->Caption() == e->panel, std::string("the select panel reads ") + e->panel);
    QWidget* panel = PeerWidget(form->sp01);
    Expect(panel && panel->isVisible() && panel->geometry().width() == form->sp01->Width(),
           "the select panel sits at its model bounds");
    Expect(!form->run->Glyph()->Empty(), "the glyph button shows glyph 81");
    Expect(PeerWidget(form->f2) && PeerWidget(form->f2)->isVisible(),
           "the lookup button is shown beside its edit");
    if (window) {
        QImage image = window->grab().toImage();
        std::set<QRgb> colours;
        // Every second pixel in each direction is sampled; at least 8 distinct colours is taken as
        // a painted window.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        Expect(colours.size() >= 8,
               "the window is painted (" + std::to_string(colours.size()) + " colours)");
        if (!screenshot.empty())
            Expect(image.save(QString::fromStdString(screenshot)),
                   "screenshot saved to " + screenshot);
    }
    // The form is freed and the temporary installation removed before reporting; any failed check
    // gives exit code 1.
    TObject::Free(form);
    fs::remove_all(root);
    std::cout << "preview " << e->language << ": " << (failed ? "FAILED" : "ok") << "\n";
    return failed ? 1 : 0;
}

}  // namespace
}  // namespace kz

int main(int argc, char** argv) {
    try {
        // Exceptions thrown while setting up, such as a failed copy or glyph generation, are
        // printed and turn into exit code 1.
        return kz::Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "kz_form_preview: " << e.what() << "\n";
        return 1;
    }
}
