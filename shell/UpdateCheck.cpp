/*
 * Asks the server about the running version with one HEAD request and turns its reply into a
 * message box: nothing on success, an Exception on a network failure, otherwise a text chosen by
 * the status.
 */
#include "UpdateCheck.h"

#include "Dialogs.h"
#include "Exception.h"
#include "Settings.h"

void CheckForUpdates(HttpClient& client, Dialogs& dialogs)
{
    const HttpResult result = client.Head(AppSettings().webBaseUrl, QString::fromLatin1(UpdateCheckPath));
    if (result.IsOk())
        return;
    // Checked before the status switch, so a request that got no answer throws rather than showing
    // a status text.
    if (result.IsNetworkError())
        throw Exception(result.message.toStdString(), Exception::Text::Utf8);

    switch (result.status) {
    case 404:
        dialogs.Information(QStringLiteral("Preuzmite novu verziju programa sa sajta\n\n") + AppSettings().webAddress);
        break;
    case 405: dialogs.Information(QStringLiteral("Nema nove verzije programa!")); break;
    default:
        // The error text the server attached; a reply to HEAD has none.
        dialogs.Information(QString::fromUtf8(result.body));
        break;
    }
}
