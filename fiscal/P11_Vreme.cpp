#include "P11_Vreme.h"

#include "PrinterClock.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Clock.h"
#include "Codepage.h"
#include "CommandLayer.h"
#include "DiagRecord.h"
#include "Dialogs.h"
#include "Guard.h"
#include "VisitJournal.h"

TFormVreme* FormVreme = nullptr;

namespace {

const QColor manualColour(166, 202, 240);

// One row of six two-character edits (day . month . year  hour : minute : second)
// with their labels above them.
void MakeClockRow(QGroupBox* group, const QString& prefix, QLineEdit* (&edits)[6])
{
    static const char* const names[6] = {"Dan", "Mes", "God", "Sat", "Min", "Sek"};
    static const char* const labels[6] = {"Dan", "Mes.", "God.", "Sati", "Min.", "Sek."};
    static const char* const separators[6] = {".", ".", ".", ":", ":", ""};
    static const int lefts[6] = {14, 64, 114, 190, 240, 290};
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(QString::fromLatin1(labels[i]), group);
        label->setGeometry(lefts[i], 22, 46, 18);
        auto* edit = new QLineEdit(group);
        edit->setObjectName(prefix + QString::fromLatin1(names[i]));
        edit->setAccessibleName(group->title() + QLatin1Char(' ') + QString::fromLatin1(labels[i]));
        edit->setMaxLength(2);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignCenter);
        edit->setGeometry(lefts[i], 42, 34, 26);
        edits[i] = edit;
        if (*separators[i]) {
            auto* sep = new QLabel(QString::fromLatin1(separators[i]), group);
            sep->setGeometry(lefts[i] + 38, 44, 10, 22);
        }
    }
}

// Two digits of a clock field as the window shows it.
QString Field(TDateTime t, const char* format)
{
    return FromTDateTime(t).toString(QString::fromLatin1(format));
}

}  // namespace

TFormVreme::TFormVreme(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormVreme", "Zadavanje Vremena", {372, 330}}), fp_(fp), dialogs_(dialogs)
{
    QLineEdit* pc[6] = {};
    QLineEdit* fpClock[6] = {};
    GroupBox1 = new QGroupBox(QStringLiteral("PC vreme"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(12, 8, 348, 80);
    MakeClockRow(GroupBox1, QStringLiteral("pc"), pc);
    GroupBox2 = new QGroupBox(QStringLiteral("FP vreme"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(12, 96, 348, 80);
    MakeClockRow(GroupBox2, QStringLiteral("fp"), fpClock);
    pcDan = pc[0], pcMes = pc[1], pcGod = pc[2], pcSat = pc[3], pcMin = pc[4], pcSek = pc[5];
    fpDan = fpClock[0], fpMes = fpClock[1], fpGod = fpClock[2], fpSat = fpClock[3], fpMin = fpClock[4],
    fpSek = fpClock[5];

    Label16 = new QLabel(QStringLiteral("Razlika u vremenu:"), this);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->setGeometry(14, 188, 150, 24);
    razTime = new QLineEdit(this);
    razTime->setObjectName(QStringLiteral("razTime"));
    razTime->setReadOnly(true);
    razTime->setAccessibleName(QStringLiteral("Razlika u vremenu"));
    Label16->setBuddy(razTime);
    razTime->setGeometry(166, 186, 194, 26);

    CBRucnoPodesi = new QCheckBox(QStringLiteral("Rucno podesi"), this);
    CBRucnoPodesi->setObjectName(QStringLiteral("CBRucnoPodesi"));
    CBRucnoPodesi->setGeometry(14, 222, 150, 24);
    Button21 = new QPushButton(QStringLiteral("Pročitaj"), this);
    Button21->setObjectName(QStringLiteral("Button21"));
    Button21->setGeometry(14, 254, 166, 34);
    Button31 = new QPushButton(QStringLiteral("Upiši u FP"), this);
    Button31->setObjectName(QStringLiteral("Button31"));
    Button31->setGeometry(194, 254, 166, 34);

    Label22 = new QLabel(QStringLiteral("Operacija zahteva servisni rezim !"), this);
    Label22->setObjectName(QStringLiteral("Label22"));
    Label22->setGeometry(14, 296, 346, 24);
    QPalette red = Label22->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label22->setPalette(red);

    connect(Button21, &QPushButton::clicked, this, Guarded([this](bool) { Button21Click(); }));
    connect(Button31, &QPushButton::clicked, this, Guarded([this](bool) { Button31Click(); }));
    connect(CBRucnoPodesi, &QCheckBox::toggled, this, Guarded([this](bool) { CBRucnoPodesiClick(); }));
}

// The window is shown modally; while it is up only the boxes it opens itself
// could take the focus from it, and coming back from those is no new start.
// So "becoming the active window" is its showing.
void TFormVreme::FormShow()
{
    FormActivate();
}

void TFormVreme::FormActivate()
{
    CBRucnoPodesi->setChecked(false);
    CBRucnoPodesiClick();  // also when it was unticked already
    ReadClocks();
}

void TFormVreme::Button21Click()
{
    ReadClocks();
}

void TFormVreme::Button31Click()
{
    WriteClock();
}

void TFormVreme::CBRucnoPodesiClick()
{
    const bool manual = CBRucnoPodesi->isChecked();
    for (QLineEdit* edit : {pcDan, pcMes, pcGod, pcSat, pcMin, pcSek}) {
        edit->setReadOnly(!manual);
        // The light blue of a field to type in comes with dark text.
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, manual ? manualColour : palette().color(QPalette::Active, QPalette::Base));
        p.setColor(QPalette::Text, manual ? QColor(Qt::black) : palette().color(QPalette::Active, QPalette::Text));
        edit->setPalette(p);
    }
    // Ticked, the PC fields above are the next to fill: Tab then walks the
    // form from the top (the fields, the tick, the buttons), not from the
    // buttons back up to the fields.
    if (manual && focusWidget() == CBRucnoPodesi)
        pcDan->setFocus(Qt::TabFocusReason);
}

void TFormVreme::ReadClocks()
{
    // A failed read (its alert already shown) gives 0: no clock was read,
    // so neither the zero date nor a difference to it is shown.
    FPTime = fp_.GetPrinterDateTime();
    const bool fpRead = FPTime != 0;
    fpDan->setText(fpRead ? Field(FPTime, "dd") : QString());
    fpMes->setText(fpRead ? Field(FPTime, "MM") : QString());
    fpGod->setText(fpRead ? Field(FPTime, "yy") : QString());
    fpSat->setText(fpRead ? Field(FPTime, "HH") : QString());
    fpMin->setText(fpRead ? Field(FPTime, "mm") : QString());
    fpSek->setText(fpRead ? Field(FPTime, "ss") : QString());

    PCTime = ToTDateTime(AppClock().Now());
    pcDan->setText(Field(PCTime, "dd"));
    pcMes->setText(Field(PCTime, "MM"));
    pcGod->setText(Field(PCTime, "yy"));
    pcSat->setText(Field(PCTime, "HH"));
    pcMin->setText(Field(PCTime, "mm"));
    pcSek->setText(Field(PCTime, "ss"));

    razTime->setText(fpRead ? FromAnsi(TimeDifferenceText(PCTime - FPTime)) : QString());
    razTime->setPlaceholderText(fpRead ? QString() : QStringLiteral("FP vreme nije procitano"));
}

void TFormVreme::WriteClock()
{
    TDateTime value = 0;
    if (CBRucnoPodesi->isChecked()) {
        int v[6] = {};
        bool allNumbers = true;
        const QLineEdit* edits[6] = {pcDan, pcMes, pcGod, pcSat, pcMin, pcSek};
        for (int i = 0; i < 6; ++i) {
            bool ok = false;
            v[i] = edits[i]->text().trimmed().toInt(&ok);
            allNumbers = allNumbers && ok;
        }
        if (allNumbers)
            value = EncodeDateTime(2000 + v[2], v[1], v[0], v[3], v[4], v[5]);
        if (!allNumbers || value == 0) {
            dialogs_.Warning(QStringLiteral("Pogresan datum i vreme!"));
            return;
        }
    } else {
        value = ToTDateTime(AppClock().Now());
    }

    const QString action =
        QStringLiteral("Upis sata: ") + FromTDateTime(value).toString(QStringLiteral("dd.MM.yyyy. HH:mm:ss"));
    SendResult sent;
    try {
        sent = SetPrinterClock(fp_, FromTDateTime(value));
    } catch (const EPortLost& e) {
        // The frame went out and the port went with its reply: it may be set.
        RecordVisit(action, VisitOutcome::NotAnswered, VisitDetail(ExceptionText(e)));
        throw;
    }
    // A refused write (most often: the printer is not in service mode) must
    // not pass for a good one; the re-read shows the clock as it stayed. A
    // reply that did not come or came broken is no refusal: it may be set.
    RecordVisit(action, sent);
    ReadClocks();
    if (!sent.Ok())
        dialogs_.Warning(
            WriteFailureText(sent, QStringLiteral("Vreme nije upisano u FP!"),
                             QStringLiteral("FP nije odgovorio na upis - vreme je mozda ipak upisano u FP!")));
}
