#pragma once
// A picture file turned into the logo's dots, as the logo window and the
// shop profiles read it. Needs the picture decoders of Qt Gui but no
// display, so the command-line tool reads pictures too.
#include <QString>

#include "LogoUpload.h"

class QImage;

// The dots of the logo area (432 x 96 from the top-left corner, no scaling):
// 1 for an exactly black pixel, 0 for any other and for points outside the picture.
LogoDots LogoDotsOf(const QImage& picture);

// Reads a picture, whatever its file name says its format is. A null image
// when it cannot be read; reason then says why, in Serbian.
QImage ReadLogoPicture(const QString& fileName, QString& reason);
