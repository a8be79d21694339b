#include "CharacterClasses.h"

namespace {

// Code page 1250: C, S and Z with caron are 0xC8, 0x8A and 0x8E. There is no Q.
constexpr char kMlpClasses[kMlpClassCount + 1] =
    "0123456789ABC\xC8" "DEFGHIJKLMNOPRS\x8A" "TUVWXYZ\x8E";
constexpr char kMlp2Classes[kMlp2ClassCount + 1] = "0168BDGIOR";

std::string ClassChar(const char* szTable, int nCount, int nIndex) {
    if (nIndex < 0 || nIndex >= nCount) return {};
    return std::string(1, szTable[nIndex]);
}

}  // namespace

std::string MlpClassChar(int nIndex) {
    return ClassChar(kMlpClasses, kMlpClassCount, nIndex);
}

int MlpClassIndex(char ch) {
    if (ch == '\0') return -1;
    const char* pFound = std::char_traits<char>::find(kMlpClasses, kMlpClassCount, ch);
    return pFound ? static_cast<int>(pFound - kMlpClasses) : -1;
}

std::string Mlp2ClassChar(int nIndex) {
    return ClassChar(kMlp2Classes, kMlp2ClassCount, nIndex);
}
