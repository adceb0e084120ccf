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

bool WriteTextLines(const QString& name, const std::vector<AnsiString>& lines, QString& reason)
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
    if (QFileInfo(name).isDir()) {
        reason = QStringLiteral("to je direktorijum, a ne fajl");  // the toolkit says it in English only
        return false;
    }
    if (!out.open(QIODevice::WriteOnly)) {
        reason = out.errorString();
        return false;
    }
    if (out.write(text) != text.size()) {
        reason = out.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        reason = out.errorString();
        return false;
    }
    return true;
}

bool ReadTextLines(const QString& name, std::vector<AnsiString>& lines, QString& reason)
{
    lines.clear();
    const QFileInfo info(name);
    if ((info.exists() || info.isSymLink()) && !info.isFile()) {
        reason = QStringLiteral("to nije obican fajl");
        return false;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return false;
    }
    lines = SplitTextLines(content);
    return true;
}

QString WriteTextFile(const QString& name, const std::vector<AnsiString>& lines)
{
    QString reason;
    return WriteTextLines(name, lines, reason) ? QString() : Failure("upisati", name, reason);
}

QString ReadTextFile(const QString& name, std::vector<AnsiString>& lines)
{
    QString reason;
    return ReadTextLines(name, lines, reason) ? QString() : Failure("procitati", name, reason);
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
