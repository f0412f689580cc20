#include "windows1251.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// 0x00 - 0x7f are ASCII; from 0x80 on, the lower half of the table is
// Cyrillic beside punctuation and the upper half is А - я in order.
constexpr std::array<char16_t, 64> From0x80 = {
    0x0402, 0x0403, 0x201a, 0x0453, 0x201e, 0x2026, 0x2020, 0x2021,
    0x20ac, 0x2030, 0x0409, 0x2039, 0x040a, 0x040c, 0x040b, 0x040f,
    0x0452, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203a, 0x045a, 0x045c, 0x045b, 0x045f,
    0x00a0, 0x040e, 0x045e, 0x0408, 0x00a4, 0x0490, 0x00a6, 0x00a7,
    0x0401, 0x00a9, 0x0404, 0x00ab, 0x00ac, 0x00ad, 0x00ae, 0x0407,
    0x00b0, 0x00b1, 0x0406, 0x0456, 0x0491, 0x00b5, 0x00b6, 0x00b7,
    0x0451, 0x2116, 0x0454, 0x00bb, 0x0458, 0x0405, 0x0455, 0x0457,
};
constexpr char16_t FirstCyrillicLetter = 0x0410; // А, at 0xc0
constexpr char16_t LastCyrillicLetter = 0x044f;  // я, at 0xff
constexpr char Substitute = 0x1a;

char16_t characterFor(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte < 0xc0)
        return From0x80[byte - 0x80];
    return char16_t(FirstCyrillicLetter + (byte - 0xc0));
}

char byteFor(char16_t character)
{
    if (character < 0x80)
        return char(character);
    if (character >= FirstCyrillicLetter && character <= LastCyrillicLetter)
        return char(0xc0 + (character - FirstCyrillicLetter));
    const auto *found = std::find(From0x80.begin(), From0x80.end(), character);
    return found == From0x80.end() ? Substitute : char(0x80 + std::distance(From0x80.begin(), found));
}

} // namespace

QString decodeWindows1251(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    std::transform(bytes.begin(), bytes.end(), text.begin(),
                   [](char byte) { return QChar(characterFor(static_cast<unsigned char>(byte))); });
    return text;
}

QByteArray encodeWindows1251(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text[at];
        // A surrogate pair is one character the code page does not have.
        if (character.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            ++at;
        bytes += character.isSurrogate() ? Substitute : byteFor(character.unicode());
    }
    return bytes;
}
