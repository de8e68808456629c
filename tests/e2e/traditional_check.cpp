// Checks that a window shows traditional Chinese only: reads the "PATH = TEXT" lines a
// script's "texts" printed and converts each text from GB to BIG5 through the installation's
// code table (found as the programs find it, through KZN_REGISTRY). A text the conversion
// changes still holds simplified characters: each is listed with what it should read.
//
//   traditional_check FILE...   exit 0: all traditional; 1: some are not; 2: no texts, an
//                               unreadable file or no code table
#include <fstream>
#include <iostream>
#include <string>

#include "framework/language/translator.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: traditional_check FILE...\n";
        return 2;
    }
    try {
        kz::TTranslator translator;
        int texts = 0, simplified = 0;
        for (int i = 1; i < argc; ++i) {
            std::ifstream in(argv[i], std::ios::binary);
            if (!in) {
                std::cerr << "traditional_check: cannot read " << argv[i] << "\n";
                return 2;
            }
            std::string line;
            while (std::getline(in, line)) {
                const size_t sep = line.find(" = ");
                if (sep == std::string::npos) continue;
                ++texts;
                const std::string text = line.substr(sep + 3);
                const std::string converted = translator.GBtoBIG5(text);
                if (converted == text) continue;
                ++simplified;
                std::cout << argv[i] << ": " << line << "  ->  " << converted << "\n";
            }
        }
        if (texts == 0) {
            std::cerr << "traditional_check: no texts to check\n";
            return 2;
        }
        std::cout << texts << " texts, " << simplified << " not traditional\n";
        return simplified == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "traditional_check: " << e.what() << "\n";
        return 2;
    }
}
