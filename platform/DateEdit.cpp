/*
 * Tab goes through QWidget's focus handling and skips QDateEdit's own stepping through sections.
 */
#include "DateEdit.h"

bool TDateEdit::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}
