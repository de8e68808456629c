// Arbitrary bytes as a data packet: a damaged one must raise EDatabaseError and leave the data
// set as it was; one that loads must write out and read back to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/db/client_data_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    kz::TClientDataSet ds(nullptr);
    ds.FieldDefs().Add("ID", kz::TFieldType::ftInteger);
    ds.CreateDataSet();
    try {
        ds.SetDataPacket(bytes);
    } catch (const kz::EDatabaseError&) {
        if (!ds.Active() || ds.FieldCount() != 1 || ds.RecordCount() != 0) std::abort();
        ds.Close();
        return 0;
    }
    std::string again = ds.DataPacket();
    kz::TClientDataSet copy(nullptr);
    copy.SetDataPacket(again);
    if (copy.DataPacket() != again || copy.RecordCount() != ds.RecordCount() ||
        copy.ChangeCount() != ds.ChangeCount())
        std::abort();
    while (!ds.Eof()) {
        for (kz::TField* f : ds.Fields())
            (void)f->DisplayText();
        ds.Next();
    }
    (void)ds.Delta();
    ds.CancelUpdates();
    copy.Close();
    ds.Close();
    return 0;
}
