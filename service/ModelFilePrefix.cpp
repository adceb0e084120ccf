#include "ModelFilePrefix.h"

#include "FPModels.h"
#include "CommandLayer.h"
#include "TextFiles.h"

AnsiString ModelFilePrefix(int fpType, const AnsiString& ibfm)
{
    AnsiString prefix = FPModelOf(fpType).letters;
    if (ibfm.size() > 2)
        prefix += ibfm.substr(2, 6);
    // The IBFM comes from the printer: whatever it holds must not reach the path.
    return SafeFileName(prefix);
}

AnsiString ModelFilePrefix(CommandLayer& fp, int fpType)
{
    return ModelFilePrefix(fpType, fp.GetIbfm());
}
