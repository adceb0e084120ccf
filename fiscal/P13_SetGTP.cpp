/*
 * Builds the window that writes the date of the next technical inspection. It has a date field
 * with a Serbian calendar whose weeks start on Monday, and one button. Showing the window proposes
 * a date a year ahead. Clicking the button sends the chosen date to the printer, records the visit
 * and shows the outcome.
 */
#include "P13_SetGTP.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLocale>
#include <QPushButton>

#include "Clock.h"
#include "Codepage.h"
#include "CommandLayer.h"
#include "DateEdit.h"
#include "Dialogs.h"
#include "Guard.h"
#include "VisitJournal.h"

TFormSetGTP* FormSetGTP = nullptr;

TFormSetGTP::TFormSetGTP(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormSetGTP", "Upisi sledeci GTP", {232, 128}}), fp_(fp), dialogs_(dialogs)
{
    DTPDatum = new TDateEdit(this);
    DTPDatum->setObjectName(QStringLiteral("DTPDatum"));
    DTPDatum->setCalendarPopup(true);
    DTPDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DTPDatum->setAccessibleName(QStringLiteral("Datum sledeceg GTP"));
    // The calendar speaks Serbian whatever the system's language.
    const QLocale serbian(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia);
    DTPDatum->setLocale(serbian);
    DTPDatum->calendarWidget()->setLocale(serbian);
    DTPDatum->calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    DTPDatum->setGeometry(24, 20, 184, 30);
    Button1 = new QPushButton(QStringLiteral("Upisi u FP"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(24, 72, 184, 34);

    // The click goes through Guarded, so Button1Click runs inside that wrapper and not as a bare
    // slot.
    connect(Button1, &QPushButton::clicked, this, Guarded([this](bool) { Button1Click(); }));
}

void TFormSetGTP::FormShow()
{
    // Proposes 365 days after the application clock's today: 05.03.2015 gives 04.03.2016, because
    // 29 February falls in between.
    DTPDatum->setDate(AppClock().Now().date().addDays(365));
}

void TFormSetGTP::Button1Click()
{
    // The printer gets the date as two-digit day, month and year joined by dashes, for example
    // 04-03-16, converted to ANSI bytes.
    const SendResult sent =
        fp_.Send(Cmd::InspectionDate, ToAnsi(DTPDatum->date().toString(QStringLiteral("dd-MM-yy"))));
    // The visit is recorded with the full dotted date before any message, whether the write
    // succeeded or not.
    RecordVisit(QStringLiteral("Datum sledećeg GTP: ") + DTPDatum->date().toString(QStringLiteral("dd.MM.yyyy.")), sent);
    // A failed exchange may still have written the date, so the error text warns about that rather
    // than saying it was refused.
    if (!sent.Ok())
        dialogs_.Error(WriteFailureText(sent, QString(),
                                        QStringLiteral("FP nije odgovorio na upis - datum je mozda ipak upisan!")));
    else
        dialogs_.Information(QStringLiteral("Unesen datum sledeceg GTP-a!"));
}
