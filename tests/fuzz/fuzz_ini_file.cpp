// Arbitrary INI text must read without failing, and a written key must read back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/file_utils.h"
#include "platform/rtl/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Adding the process id to the name gives each concurrently running fuzzing process its own
    // file; being static, the name is built once per process.
    static const std::string path = "/tmp/kz_fuzz_ini_" + std::to_string(::getpid()) + ".ini";
    // Deleting first makes the appended input the whole file instead of text added after the
    // previous run's input.
    kz::DeleteFile(path);
    kz::AppendFileText(path, std::string_view(reinterpret_cast<const char*>(data), size));
    kz::TIniFile ini(path);
    kz::TStringList lines;
    ini.ReadSections(lines);
    for (int i = 0; i < lines.Count(); ++i) {
        kz::TStringList values;
        ini.ReadSectionValues(lines[i], values);
        (void)ini.ReadInteger(lines[i], "ServerPort", 211);
    }
    ini.WriteString("Fuzz Section", "Key", "value");
    // A fresh TIniFile reads the key back using lowercase names, so this passes only if
    // WriteString reached the file and section and key lookups ignore case.
    if (kz::TIniFile(path).ReadString("fuzz section", "key", "") != "value") std::abort();
    kz::DeleteFile(path);
    return 0;
}
