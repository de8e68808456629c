// The open and save dialogs.
#include "platform/vcl/file_dialogs.h"

namespace kz {

KZ_DEFINE_CLASS(TOpenDialog, TComponent)
void TOpenDialog::DescribeClass(TClassBuilder<TOpenDialog>& b) {
    b.Property("FileName", &TOpenDialog::FileName)
        .Property("Filter", &TOpenDialog::Filter)
        .Property("FilterIndex", &TOpenDialog::FilterIndex)
        .Property("DefaultExt", &TOpenDialog::DefaultExt)
        .Property("InitialDir", &TOpenDialog::InitialDir)
        .Property("Title", &TOpenDialog::Title)
        .Property("Options", &TOpenDialog::Options);
}

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

bool TOpenDialog::Execute() {
    TFileDialogRequest request;
    // Kind() is virtual, so TSaveDialog runs through this same method and only changes the kind of
    // request it sends.
    request.Kind = Kind();
    request.Title = Title;
    request.FileName = FileName;
    request.Filter = Filter;
    request.FilterIndex = FilterIndex;
    request.DefaultExt = DefaultExt;
    request.InitialDir = InitialDir;
    request.Options = Options;
    // A refused or cancelled dialog writes nothing back. On success only FileName and FilterIndex
    // are copied back, and every other setting stays as it was.
    if (!DialogService()->ExecuteFileDialog(request)) return false;
    FileName = request.FileName;
    FilterIndex = request.FilterIndex;
    return true;
}

// TSaveDialog registers no properties of its own.
KZ_DEFINE_CLASS(TSaveDialog, TOpenDialog)
void TSaveDialog::DescribeClass(TClassBuilder<TSaveDialog>&) {}

}  // namespace kz
