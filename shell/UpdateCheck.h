#pragma once
// The update check of the model selection window: one HEAD request for the
// archive of the running version; the server's status says whether a newer
// version exists.
#include "Http.h"

class Dialogs;

inline constexpr const char* UpdateCheckPath = "/update/index.php?f=Tivalo_r32200.zip";

// Success: nothing shown. 404: a newer version is available; 405: none;
// other error status: its error text. A network failure (no answer, refused,
// host not found, time-out) throws Exception for the standard error box.
void CheckForUpdates(HttpClient& client, Dialogs& dialogs);
