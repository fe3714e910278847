/*
 * Turns file-name bytes into QStrings and back without losing any byte. fromBytes() walks the
 * bytes with sequenceAt() and stores what that rejects as lone low surrogates; isKeptByte()
 * recognises them again, and toBytes(), hasKeptBytes() and shown() all rest on it. The round trip
 * holds because valid UTF-8 never decodes to a lone surrogate.
 */
#include "platform/KQNativePath.h"

#include <QFile>

namespace KQNativePath {

namespace {

// A rejected byte is at least 0x80, since sequenceAt() accepts all ASCII, so 0xDC00 plus the byte
// starts at 0xDC80.
constexpr char16_t FirstKeptByte = 0xDC80;
constexpr char16_t LastKeptByte = 0xDCFF;

// A low surrogate after a high one is half of an ordinary character: U+1F480 is stored as D83D
// DC80, and its DC80 is no kept byte.
bool isKeptByte(const QString &path, qsizetype i)
{
    const char16_t c = path.at(i).unicode();
    return c >= FirstKeptByte && c <= LastKeptByte && (i == 0 || !path.at(i - 1).isHighSurrogate());
}

// The length of the valid UTF-8 sequence at bytes[i], 0 when there is none
// (a stray byte, a cut sequence, an overlong form, a surrogate or a code
// point past U+10FFFF), and its code point in *code.
int sequenceAt(const QByteArray &bytes, qsizetype i, char32_t *code)
{
    const auto byte = [&](qsizetype k) { return uchar(bytes.at(k)); };
    const uchar lead = byte(i);
    int length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        *code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (byte(i + k) & 0x3F);
    }
    // smallest catches overlong forms: C0 AF gives 0x2F, below 0x80, and would otherwise come back
    // from toBytes() as the single byte 2F.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

} // namespace

QString fromBytes(const QByteArray &bytes)
{
    QString path;
    path.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t code = 0;
        const int length = sequenceAt(bytes, i, &code);
        if (length == 0) {
            // Only the lead byte is kept and the next one is tried afresh, so E2 82 41 becomes
            // U+DCE2, U+DC82 and “A”.
            path += QChar(char16_t(0xDC00 + uchar(bytes.at(i))));
            ++i;
            continue;
        }
        path += QString::fromUcs4(&code, 1);
        i += length;
    }
    return path;
}

QByteArray toBytes(const QString &path)
{
    if (!hasKeptBytes(path))
        return QFile::encodeName(path);
    QByteArray bytes;
    qsizetype start = 0; // the first character not yet written
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isKeptByte(path, i))
            continue;
        bytes += QFile::encodeName(path.mid(start, i - start));
        bytes += char(path.at(i).unicode() - 0xDC00);
        start = i + 1;
    }
    bytes += QFile::encodeName(path.mid(start));
    return bytes;
}

QStringList fromArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << fromBytes(QByteArray(argv[i]));
    return arguments;
}

bool hasKeptBytes(const QString &path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (isKeptByte(path, i))
            return true;
    }
    return false;
}

QString shown(const QString &path)
{
    if (!hasKeptBytes(path))
        return path;
    QString text = path;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // One unit replaces one unit, so indexes into path and text stay in step.
        if (isKeptByte(path, i))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace KQNativePath
