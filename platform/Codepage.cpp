/*
 * Converts between UTF-16 and code pages 1250 and 1251 through Qt codecs, each looked up once and
 * kept in a function-local static. ExceptionText picks how to decode a message by the exception's
 * kind.
 */
#include "Codepage.h"

#include <QTextCodec>

#include "Exception.h"

namespace {
QTextCodec* Codec(const char* name)
{
    QTextCodec* codec = QTextCodec::codecForName(name);
    Q_ASSERT(codec);
    return codec;
}

QTextCodec* Cp1250()
{
    static QTextCodec* codec = Codec("windows-1250");
    return codec;
}

QTextCodec* Cp1251()
{
    static QTextCodec* codec = Codec("windows-1251");
    return codec;
}

AnsiString Encode(QTextCodec* codec, const QString& text)
{
    const QByteArray bytes = codec->fromUnicode(text);
    // The size is passed explicitly so that embedded zero bytes survive.
    return AnsiString(bytes.constData(), static_cast<size_t>(bytes.size()));
}
}  // namespace

QString FromAnsi(const AnsiString& text)
{
    return Cp1250()->toUnicode(text.data(), static_cast<int>(text.size()));
}

AnsiString ToAnsi(const QString& text)
{
    return Encode(Cp1250(), text);
}

QString FromCp1251(const AnsiString& text)
{
    return Cp1251()->toUnicode(text.data(), static_cast<int>(text.size()));
}

AnsiString ToCp1251(const QString& text)
{
    return Encode(Cp1251(), text);
}

bool SameTextAnsi(const AnsiString& a, const AnsiString& b)
{
    // Both sides are decoded before folding, so letters beyond ASCII match too: "Č" and "č"
    // compare equal.
    return FromAnsi(a).toCaseFolded() == FromAnsi(b).toCaseFolded();
}

QString ExceptionText(const std::exception& e)
{
    // Only the tool's own Exception records whether its message is UTF-8 or code page 1250.
    if (const auto* tool = dynamic_cast<const Exception*>(&e))
        return tool->TextKind() == Exception::Text::Utf8 ? QString::fromUtf8(e.what()) : FromAnsi(e.what());
    // The standard library's messages are in the system's own encoding.
    return QString::fromLocal8Bit(e.what());
}
