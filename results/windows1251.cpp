#include "windows1251.h"

#include <QString>
#include <QStringEncoder>

namespace results {

namespace {

constexpr const char* CodePage = "windows-1251";

// The length in UTF-16 units of the character starting at `at`.
qsizetype CharacterWidth(const QString& text, qsizetype at) {
    const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() &&
                      text[at + 1].isLowSurrogate();
    return pair ? 2 : 1;
}

}  // namespace

bool Windows1251Available() { return QStringEncoder(CodePage).isValid(); }

std::string ToWindows1251(std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    // One character at a time with a fresh encoder: the encoder's error flag
    // never clears, and what it puts in place of a character it cannot hold
    // depends on the code page's converter, not on us.
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype width = CharacterWidth(text, at);
        QStringEncoder encoder(CodePage, QStringConverter::Flag::Stateless);
        const QByteArray one = encoder.encode(QStringView(text).sliced(at, width));
        bytes += (encoder.hasError() || one.size() != 1) ? '?' : one.front();
        at += width;
    }
    return bytes;
}

std::string FromWindows1251(std::string_view bytes) {
    QStringDecoder decoder(CodePage, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return text.toStdString();
}

std::string ThroughWindows1251(std::string_view utf8) { return FromWindows1251(ToWindows1251(utf8)); }

}  // namespace results
