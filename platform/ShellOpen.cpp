/*
 * Sends a web or mailto address to the handler that tests set, or, when none is set, to the
 * desktop as a URL.
 */
#include "ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<void(const QString&)> handler;
}

void ShellOpen(const QString& target)
{
    if (handler) {
        handler(target);
        return;
    }
    const QUrl url = target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ? QUrl(target)
                                                                                         : QUrl::fromUserInput(target);
    // An address that does not parse is dropped without a report.
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

void SetShellOpenHandler(std::function<void(const QString&)> h)
{
    handler = std::move(h);
}
