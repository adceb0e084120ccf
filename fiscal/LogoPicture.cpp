#include "LogoPicture.h"

#include <QImage>
#include <QImageReader>
#include <algorithm>

#include "FilePlace.h"
#include "TextFiles.h"

namespace {

// Why a picture could not be read, in the tool's language (the toolkit's
// reasons are English).
QString ImageErrorText(const QImageReader& reader)
{
    switch (reader.error()) {
    case QImageReader::FileNotFoundError: return QStringLiteral("fajl ne postoji");
    case QImageReader::DeviceError: return QStringLiteral("fajl ne moze da se procita");
    case QImageReader::UnsupportedFormatError: return QStringLiteral("format slike nije podrzan");
    case QImageReader::InvalidDataError: return QStringLiteral("sadrzaj slike nije ispravan");
    default: return QStringLiteral("nepoznata greska");
    }
}

}  // namespace

LogoDots LogoDotsOf(const QImage& picture)
{
    LogoDots dots(LogoDotCount, 0);
    const int width = std::min(picture.width(), LogoWidth);
    const int height = std::min(picture.height(), LogoHeight);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb c = picture.pixel(x, y);
            if (qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0)
                dots[static_cast<std::size_t>(y) * LogoWidth + x] = 1;
        }
    }
    return dots;
}

QImage ReadLogoPicture(const QString& fileName, QString& reason)
{
    // A FIFO would block the reader until someone writes to it, a device
    // would never end: a picture is a regular file (through a link too).
    const FilePlace place = FilePlaceOf(NativePath(fileName), true);
    if (place != FilePlace::Missing && !IsRegularFile(place)) {
        reason = QString::fromLatin1(FilePlaceRefusal(place));
        return QImage();
    }
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    QImage picture = reader.read();
    if (picture.isNull())
        reason = ImageErrorText(reader);
    return picture;
}
