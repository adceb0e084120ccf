/*
 * Looks up the model row for the type chosen at start.
 */
#include "ProgramModels.h"

#include "MainTivalo.h"

const FPModelInfo& ProgramModel()
{
    return FPModelOf(ChosenModelType());
}
