#include "ProgramModels.h"

#include <iterator>

#include "MainTivalo.h"

const ProgramModelRow& ProgramModel()
{
    constexpr int count = static_cast<int>(std::size(ProgramModels));
    const int type = ChosenModelType();
    return ProgramModels[type >= 0 && type < count ? type : count - 1];
}
