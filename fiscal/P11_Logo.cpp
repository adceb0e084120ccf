/*
 * Loads a monochrome picture chosen in a file dialog, shows it in a logo-sized area with its share
 * of black dots, and uploads its rows to the printer. Button2Click asks the dialog runner for a
 * file and hands it to LoadPicture, which fills Dots and enables ButtonUpisi; FormShow clears both
 * again. ButtonUpisiClick turns Dots into row texts, runs the upload as a job, records the visit
 * and reports a stopped, successful or refused upload. Dots is the state the two steps share, and
 * an empty Dots means there is nothing to upload.
 */
#include "P11_Logo.h"

#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <exception>

#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "FileDialog.h"
#include "Guard.h"
#include "LogoPicture.h"
#include "ProgramModels.h"
#include "VisitJournal.h"

TFormLogo* FormLogo = nullptr;

namespace {

// "Bitmap file|*.bmp" as the toolkit's file dialog writes it.
QString ToolkitFilter(const QString& filter)
{
    // Parts pair up as description then pattern, so "A|*.a;*.b|B|*.c" gives "A (*.a *.b);;B
    // (*.c)"; a last description with no pattern after it is dropped by the i + 1 bound.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        entries << parts[i] + QStringLiteral(" (") +
                       QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return entries.join(QStringLiteral(";;"));
}

}  // namespace

QString BlackShareText(int blackDots, const QLocale& locale)
{
    // The multiplication by 100.0 makes the division floating-point, so a share below one percent
    // still shows its two decimals instead of truncating to zero.
    return QStringLiteral("% crnog: ") + locale.toString(blackDots * 100.0 / LogoDotCount, 'f', 2);
}

TFormLogo::TFormLogo(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormLogo", "Logo", {480, 280}}), fp_(fp), dialogs_(dialogs)
{
    Button2 = new QPushButton(QStringLiteral("Učitaj logo ( 432 x 96 px monochrome )"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(14, 12, 452, 34);
    GroupBox1 = new QGroupBox(QStringLiteral("Logo"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(14, 56, 452, 126);
    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(10, 22, LogoWidth, LogoHeight);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(14, 190, 452, 24);
    Label1->hide();
    ButtonUpisi = new QPushButton(QStringLiteral("Upiši Logo u FP"), this);
    ButtonUpisi->setObjectName(QStringLiteral("ButtonUpisi"));
    ButtonUpisi->setGeometry(14, 226, 452, 40);
    ButtonUpisi->setEnabled(false);

    OpenDialog1.Filter = QStringLiteral("Bitmap file|*.bmp");
    // The runner goes through Run, so replacing it changes how the file is chosen without touching
    // Button2Click.
    OpenDialog1.Run = [this](const QString& filter) {
        return ChooseFile(this, QStringLiteral("Otvori"), ToolkitFilter(filter), false);
    };

    connect(Button2, &QPushButton::clicked, this, Guarded([this](bool) { Button2Click(); }));
    connect(ButtonUpisi, &QPushButton::clicked, this, Guarded([this](bool) { ButtonUpisiClick(); }));
}

void TFormLogo::FormShow()
{
    Image1->clear();
    Dots.clear();
    ButtonUpisi->setEnabled(false);
    Label1->hide();
    // Filter is reset on each showing, so a runner or caller that changed it does not carry the
    // change into the next showing.
    OpenDialog1.Filter = QStringLiteral("Bitmap file|*.bmp");
}

void TFormLogo::Button2Click()
{
    const QString fileName = OpenDialog1.Run(OpenDialog1.Filter);
    // An empty name means the dialog was cancelled; the loaded picture, if any, stays.
    if (fileName.isEmpty())
        return;
    LoadPicture(fileName);
}

bool TFormLogo::LoadPicture(const QString& fileName)
{
    QString reason;
    const QImage picture = ReadLogoPicture(fileName, reason);
    // On a failed read nothing is touched: the old image, Dots and the button state all stay.
    if (picture.isNull()) {
        dialogs_.Error(QStringLiteral("Datoteka \"%1\" nije slika koja može da se učita!\n(%2)")
                           .arg(QDir::toNativeSeparators(fileName), reason));
        return false;
    }
    // The area shows the picture from its top-left corner as it is: cut
    // where it is larger, empty where it is smaller.
    QPixmap area(LogoWidth, LogoHeight);
    area.fill(Qt::white);
    {
        // The painter lives in its own block so it has finished with area before the pixmap is
        // handed to Image1.
        QPainter painter(&area);
        painter.drawImage(0, 0, picture);
    }
    Image1->setPixmap(area);
    Dots = LogoDotsOf(picture);
    ButtonUpisi->setEnabled(true);
    int black = 0;
    // The dot values are summed as the black count for the label.
    for (std::uint8_t d : Dots)
        black += d;
    Label1->setText(BlackShareText(black));
    Label1->show();
    return true;
}

void TFormLogo::ButtonUpisiClick()
{
    // Nothing has been loaded, so there is nothing to upload; this only guards the disabled
    // button.
    if (Dots.empty())
        return;  // nothing loaded: the button is disabled, this is only a guard
    const std::vector<std::string> rows = LogoRowTexts(Dots);
    LogoUploadResult result;
    bool finished = false;
    try {
        // RunJob reports whether the job ran to its end; result is filled through the reference
        // capture.
        finished = dialogs_.RunJob(QStringLiteral("Upis loga u FP"), [&](JobProgress& progress) {
            result = UploadLogo(fp_, progress, rows, ProgramModel().printSample);
        });
    } catch (const std::exception& e) {
        // An exception from the job shows its text, and no visit is recorded.
        dialogs_.Error(FromAnsi(e.what()));
        return;
    }
    RecordVisit(QStringLiteral("Upis grafičkog loga"),
                !finished || result.stopped ? VisitOutcome::Stopped
                : result.Succeeded()        ? VisitOutcome::Done
                                            : VisitOutcome::Refused,
                FromAnsi(result.firstError));
    // A job cut short and an upload that stopped get the same warning, counting the rows sent out
    // of LogoHeight.
    if (!finished || result.stopped) {
        dialogs_.Warning(
            QStringLiteral("Upis loga prekinut posle %1 od %2 redova!\n"
                           "Štampa grafičkog logo-a je ostala kakva je bila.")
                .arg(result.rowsSent)
                .arg(LogoHeight) +
            (IsStopped(fp_.Error()) ? QStringLiteral("\nStampac mozda ipak izvrsi poslednju komandu.") : QString()));
        return;
    }
    if (result.Succeeded()) {
        dialogs_.Information(QStringLiteral("Ubacen grafički logo!"));
        return;
    }
    // A refused row or switch-on must not pass for an uploaded logo.
    QString text = QStringLiteral("Grafički logo nije ubačen!\n");
    // A refused row is reported before a failed switch-on; the printer's first error text follows
    // either one.
    if (result.rowsFailed > 0)
        text += QStringLiteral("FP nije primio %1 od %2 redova.\n"
                               "Štampa grafičkog logo-a je ostala kakva je bila.\n")
                    .arg(result.rowsFailed)
                    .arg(LogoHeight);
    else if (!result.switchedOn)
        text += QStringLiteral("FP nije uključio štampu logo-a.\n");
    text += QStringLiteral("\n") + FromAnsi(result.firstError);
    dialogs_.Error(text);
}
