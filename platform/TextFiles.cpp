#include "TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString Failure(const char* verb, const QString& name, const QString& reason)
{
    return QStringLiteral("Fajl \"%1\" nije moguce %2:\n%3").arg(name, QString::fromLatin1(verb), reason);
}

}  // namespace

AnsiString SafeFileName(const AnsiString& part)
{
    AnsiString out = part;
    for (char& c : out) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_';
        if (!plain)
            c = '_';
    }
    return out;
}

QString WriteTextFile(const QString& name, const std::vector<AnsiString>& lines)
{
    qsizetype size = 0;
    for (const AnsiString& line : lines)
        size += static_cast<qsizetype>(line.size()) + 2;
    QByteArray text;
    text.reserve(size);
    for (const AnsiString& line : lines) {
        text.append(line.data(), static_cast<qsizetype>(line.size()));
        text.append("\r\n", 2);
    }
    QSaveFile out(name);
    if (!out.open(QIODevice::WriteOnly))
        return Failure("upisati", name, out.errorString());
    if (out.write(text) != text.size()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        return Failure("upisati", name, reason);
    }
    if (!out.commit())
        return Failure("upisati", name, out.errorString());
    return {};
}

QString ReadTextFile(const QString& name, std::vector<AnsiString>& lines)
{
    lines.clear();
    const QFileInfo info(name);
    if (info.exists() && !info.isFile())
        return Failure("procitati", name, QStringLiteral("to nije obican fajl"));
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return Failure("procitati", name, file.errorString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Failure("procitati", name, file.errorString());
    lines = SplitTextLines(content);
    return {};
}

std::vector<AnsiString> SplitTextLines(const QByteArray& text)
{
    std::vector<AnsiString> lines;
    AnsiString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}
