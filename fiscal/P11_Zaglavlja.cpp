#include "P11_Zaglavlja.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <optional>

#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Guard.h"
#include "HeaderText.h"
#include "Look.h"
#include "PrinterReads.h"
#include "ProgramModels.h"
#include "SettingsData.h"
#include "VisitJournal.h"

TFormZaglavlja* FormZaglavlja = nullptr;

namespace {

const char* const initialLines[TFormZaglavlja::Lines] = {
    "I M E   K O R I S N I K A",
    "A D R E S A   F I R M E",
    "N A Z I V   O B J E K T A",
    "A D R E S A   O B J E K T A",
    "",
    "",
    "HVALA  NA  POSETI !",
    "",
    "",
    "",
};

}  // namespace

TFormZaglavlja::TFormZaglavlja(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormZaglavlja", "Zadavanje Zaglavlja", {372, 452}}), fp_(fp), dialogs_(dialogs)
{
    LabelHeader = new QLabel(QStringLiteral("Header"), this);
    LabelHeader->setObjectName(QStringLiteral("LabelHeader"));
    LabelHeader->setGeometry(14, 6, 200, 20);
    LabelFooter = new QLabel(QStringLiteral("Footer"), this);
    LabelFooter->setObjectName(QStringLiteral("LabelFooter"));
    LabelFooter->setGeometry(14, 208, 200, 20);
    const QFont fixed = Look::Font(14);
    for (int i = 0; i < Lines; ++i) {
        auto* edit = new QLineEdit(QString::fromLatin1(initialLines[i]), this);
        edit->setObjectName(QStringLiteral("EditH") + QString::number(i));
        edit->setMaxLength(LineLength);
        edit->setFont(fixed);
        edit->setGeometry(14, (i < 6 ? 28 : 50) + 30 * i, 344, 26);
        edit->setAccessibleName(i < 6 ? QStringLiteral("Header %1").arg(i + 1) : QStringLiteral("Footer %1").arg(i - 5));
        EditH[i] = edit;
    }
    ButtonMem = new QPushButton(QStringLiteral("Mem"), this);
    ButtonMem->setObjectName(QStringLiteral("ButtonMem"));
    ButtonMem->setGeometry(14, 374, 80, 32);
    ButtonFromFP = new QPushButton(QStringLiteral("Procitaj"), this);
    ButtonFromFP->setObjectName(QStringLiteral("ButtonFromFP"));
    ButtonFromFP->setGeometry(104, 374, 122, 32);
    ButtonToFP = new QPushButton(QStringLiteral("Upisi"), this);
    ButtonToFP->setObjectName(QStringLiteral("ButtonToFP"));
    ButtonToFP->setGeometry(236, 374, 122, 32);
    CBCir = new QCheckBox(QStringLiteral("Ćirilica"), this);
    CBCir->setObjectName(QStringLiteral("CBCir"));
    CBCir->setGeometry(14, 416, 200, 24);

    connect(ButtonMem, &QPushButton::clicked, this, Guarded([this](bool) { ButtonMemClick(); }));
    connect(ButtonFromFP, &QPushButton::clicked, this, Guarded([this](bool) { ButtonFromFPClick(); }));
    connect(ButtonToFP, &QPushButton::clicked, this, Guarded([this](bool) { ButtonToFPClick(); }));
    connect(CBCir, &QCheckBox::toggled, this, Guarded([this](bool) { CBCirClick(); }));
}

void TFormZaglavlja::FormShow()
{
    CBCir->setChecked(false);
    CBCirClick();
    ReadLines();
}

void TFormZaglavlja::ButtonFromFPClick()
{
    ReadLines();
}

void TFormZaglavlja::ButtonToFPClick()
{
    // A pasted line feed or tab would reach command 43 as it stands.
    for (int i = 0; i < Lines; ++i) {
        if (const QString problem = HeaderText::ShapeProblem(EditH[i]->text()); !problem.isEmpty()) {
            dialogs_.Warning(QStringLiteral("Linija %1: %2!\n\nNista nije upisano u FP.").arg(i + 1).arg(problem));
            return;
        }
    }
    const QStringList lost = LinesNotCarried();
    if (!lost.isEmpty() && !dialogs_.ConfirmIrreversible(
                               QStringLiteral("Linije %1 sadrze slova kojih nema u kodnoj strani %2;\n"
                                              "FP bi ih upisao kao '?'.\n\nDa li zelite da upisete linije sa '?'?")
                                   .arg(lost.join(QStringLiteral(", ")))
                                   .arg(LineCodePage)))
        return;
    WriteLines();
}

QStringList TFormZaglavlja::LinesNotCarried() const
{
    QStringList lines;
    for (int i = 0; i < Lines; ++i) {
        if (!HeaderText::Carried(EditH[i]->text(), LineCodePage))
            lines << QString::number(i + 1);
    }
    return lines;
}

void TFormZaglavlja::ButtonMemClick()
{
    for (int i = 0; i < Lines; ++i)
        EditH[i]->setText(Memory[i]);
}

void TFormZaglavlja::CBCirClick()
{
    LineCodePage = CBCir->isChecked() ? 1251 : 1250;
}

AnsiString TFormZaglavlja::EncodeLine(const QString& text) const
{
    return HeaderText::Encode(text, LineCodePage);
}

QString TFormZaglavlja::DecodeLine(const AnsiString& bytes) const
{
    return HeaderText::Decode(bytes, LineCodePage);
}

namespace {

// How one round of command 43 over the lines went: the lines the printer
// refused, as the user counts them (from 1), with the first refusal's
// text; when the printer stopped answering (or its port went), the message
// and the line it was lost at: the lines after it were never sent.
struct LineRound {
    QStringList refused;
    QString firstError;
    std::optional<Exception> lost;
    int lostAt = TFormZaglavlja::Lines;
};

// Sends command 43 for each line in turn (exchange(i) gives line i's
// outcome) up to a lost printer; took(i, sent) sees every answered line.
template <typename Exchange, typename Took>
LineRound EachLine(Exchange exchange, Took took)
{
    LineRound round;
    for (int i = 0; i < TFormZaglavlja::Lines; ++i) {
        SendResult sent;
        if (!CommandLayer::UnlessLost([&exchange, i] { return exchange(i); }, CommandTitle(Cmd::HeaderLines), sent,
                                      round.lost)) {
            round.lostAt = i;
            break;
        }
        took(i, sent);
        if (!sent.Ok()) {
            round.refused << QString::number(i + 1);
            if (round.firstError.isEmpty())
                round.firstError = FromAnsi(sent.text);
        }
    }
    return round;
}

}  // namespace

void TFormZaglavlja::ReadLines()
{
    CommandLayer& fp = fp_;
    // An unread line is shown empty with a note in it, never as a line
    // that is empty in the printer.
    const auto show = [this](int i, bool read, const AnsiString& bytes) {
        Unread[i] = !read;
        EditH[i]->setText(read ? DecodeLine(bytes) : QString());
        EditH[i]->setPlaceholderText(read ? QString() : QStringLiteral("nije procitano"));
    };
    AnsiString bytes;
    const LineRound round = EachLine(
        [&fp, &bytes](int i) {
            const auto line = PrinterRead::ReadHeaderLine(fp, i);
            bytes = line.value;
            return line.sent;
        },
        [&show, &bytes](int i, const SendResult& sent) { show(i, sent.Ok(), bytes); });
    for (int i = round.lostAt; i < Lines; ++i)
        show(i, false, AnsiString());
    if (round.lost) {
        fp.EndRunFor(*round.lost);
        return;
    }
    if (!round.refused.isEmpty())
        dialogs_.Error(
            QStringLiteral("%1\nFP nije procitao linije: %2 (od 10)!\n\n")
                .arg(QLatin1String(CommandTitle(Cmd::HeaderLines)), round.refused.join(QStringLiteral(", "))) +
            round.firstError);
}

void TFormZaglavlja::WriteLines()
{
    // Lines left empty by a failed read would wipe the printer's header.
    if (std::find(std::begin(Unread), std::end(Unread), true) != std::end(Unread) &&
        !dialogs_.ConfirmIrreversible(QStringLiteral("Neke linije nisu procitane iz FP!\n\n"
                                                     "Da li zelite da upisete u FP ono sto je u prozoru?")))
        return;
    CommandLayer& fp = fp_;
    const LineRound round = EachLine(
        [this, &fp](int i) {
            return fp.Send(Cmd::HeaderLines, SettingsData::HeaderWriteData(i, EncodeLine(EditH[i]->text())));
        },
        [](int, const SendResult&) {});
    if (round.lost) {
        // Whether the lost line got in is unknown; the lines after it
        // were never sent. Nothing is kept as written.
        RecordVisit(QStringLiteral("Upis linija zaglavlja"), VisitOutcome::Failed,
                    QStringLiteral("štampač je prestao da se javlja kod linije %1 (od 10)").arg(round.lostAt + 1));
        fp.EndRunFor(*round.lost);
        return;
    }
    const QStringList& refused = round.refused;
    const QString& firstError = round.firstError;
    for (int i = 0; i < Lines; ++i)
        Memory[i] = EditH[i]->text();
    if (ProgramModel().printSample) {
        try {
            // The sample print is a courtesy; the lines are written already,
            // so its refusal is not shown.
            (void)fp.Send(Cmd::CommitSettings, "");
        } catch (const std::exception&) {
            // Send raises only for a port that is gone (could not be opened,
            // or vanished): the lines are written all the same.
        }
    }
    RecordVisit(QStringLiteral("Upis linija zaglavlja"), refused.isEmpty() ? VisitOutcome::Done : VisitOutcome::Refused,
                refused.isEmpty() ? QString()
                                  : QStringLiteral("linije ") + refused.join(QStringLiteral(", ")) +
                                        QStringLiteral(": ") + VisitDetail(firstError));
    // A refused line would otherwise go unnoticed until the next reading.
    if (!refused.isEmpty())
        dialogs_.Warning(
            QStringLiteral("FP nije upisao linije: %1 (od 10)!\n\n").arg(refused.join(QStringLiteral(", "))) +
            firstError);
}
