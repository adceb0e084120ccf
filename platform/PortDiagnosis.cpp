#include "PortDiagnosis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <vector>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif
#endif

#ifdef Q_OS_UNIX
namespace {

// Whether the character device is a terminal, by the kernel's list of tty
// drivers with their device numbers. Without that list it is taken to be one.
bool IsTerminalDevice(dev_t dev)
{
    QFile drivers(QStringLiteral("/proc/tty/drivers"));
    if (!drivers.open(QIODevice::ReadOnly))
        return true;
    const QList<QByteArray> lines = drivers.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // name, node, major, minor or first-last minor, type
        const QList<QByteArray> cols = line.simplified().split(' ');
        if (cols.size() < 4)
            continue;
        bool ok = false;
        const unsigned driverMajor = cols[2].toUInt(&ok);
        if (!ok || driverMajor != major(dev))
            continue;
        const QList<QByteArray> range = cols[3].split('-');
        bool okLo = false, okHi = true;
        const unsigned lo = range[0].toUInt(&okLo);
        const unsigned hi = range.size() > 1 ? range[1].toUInt(&okHi) : lo;
        if (okLo && okHi && minor(dev) >= lo && minor(dev) <= hi)
            return true;
    }
    return false;
}

QString KindOf(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return QStringLiteral("obican fajl");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("direktorijum");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("imenovana cev (FIFO)");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("soket");
    if (S_ISBLK(st.st_mode))
        return QStringLiteral("blok uredjaj (disk)");
    return QStringLiteral("uredjaj koji nije terminal");
}

}  // namespace
#endif

PortFacts GatherPortFacts(const QString& device)
{
    PortFacts f;
    f.device = device;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports)
        f.otherPorts << info.portName();
#if defined(Q_OS_WIN)
    // No device node to look at and no process scan: a COM port that Qt does
    // not list is missing, any other failure is taken for a busy port.
    f.exists = false;
    for (const QSerialPortInfo& info : ports)
        f.exists = f.exists || info.portName().compare(device, Qt::CaseInsensitive) == 0 ||
                   info.systemLocation().compare(device, Qt::CaseInsensitive) == 0;
#elif defined(Q_OS_UNIX)
    const QByteArray path = QFile::encodeName(device);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        f.exists = false;
        return f;
    }
    f.terminal = S_ISCHR(st.st_mode) && IsTerminalDevice(st.st_rdev);
    if (!f.terminal)
        f.kind = KindOf(st);
    f.accessible = ::access(path.constData(), R_OK | W_OK) == 0;
    if (const group* g = ::getgrgid(st.st_gid))
        f.owningGroup = QString::fromLocal8Bit(g->gr_name);
    if (const passwd* pw = ::getpwuid(::geteuid())) {
        f.user = QString::fromLocal8Bit(pw->pw_name);
        int count = 64;
        std::vector<gid_t> groups(count);
        if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) {
            groups.resize(count);
            ::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count);
        }
        for (int i = 0; i < count; ++i)
            f.groupListed = f.groupListed || groups[i] == st.st_gid;
    }
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> active(n > 0 ? n : 0);
    if (n > 0 && ::getgroups(n, active.data()) == n)
        for (gid_t g : active)
            f.groupActive = f.groupActive || g == st.st_gid;
    f.groupActive = f.groupActive || ::getegid() == st.st_gid;

    // Which programs have the device open (only those of this user are
    // visible). Those that hold a file or /dev/null have nothing to do with it.
    if (!f.terminal)
        return f;
    const QString canonical = QFileInfo(device).canonicalFilePath();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        pid.toInt(&isPid);
        if (!isPid || pid.toLongLong() == ::getpid())
            continue;
        const QDir fds(QStringLiteral("/proc/") + pid + QStringLiteral("/fd"));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            if (fd.symLinkTarget() == canonical) {
                QFile comm(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
                QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                                                             : QStringLiteral("?");
                f.holders << name + QStringLiteral(" (pid ") + pid + QStringLiteral(")");
                break;
            }
        }
    }
#endif
    return f;
}

QString ExplainOpenFailure(const PortFacts& f, const QString& facilityMessage, PortAdvice advice)
{
    const bool window = advice == PortAdvice::MainWindow;
    const QString choose = window ? QStringLiteral("Izaberite tasterom 1 port na koji je prikljucen stampac.")
                                  : QStringLiteral("Navedite opcijom --port port na koji je prikljucen stampac "
                                                   "(spisak daje \"fpctl ports\").");
    const QString chooseAgain = window ? QStringLiteral("pa ponovo izaberite port tasterom 1.")
                                       : QStringLiteral("pa ponovo pokrenite fpctl (portove navodi \"fpctl ports\").");
    const QString tryAgain = window ? QStringLiteral("pa ponovo pritisnite 1.") : QStringLiteral("pa ponovo pokrenite fpctl.");
    QString text;
    if (f.exists && !f.terminal) {
        text = QStringLiteral("%1 nije serijski port: to je %2.\n").arg(f.device, f.kind) + choose;
        if (!f.otherPorts.isEmpty())
            text += QStringLiteral("\nPronadjeni portovi: ") + f.otherPorts.join(QStringLiteral(", ")) +
                    QStringLiteral(".");
    } else if (!f.exists) {
        text = QStringLiteral("Port %1 nije moguce otvoriti: takav uredjaj ne postoji.\n"
                              "Proverite da li su kabl stampaca i USB adapter prikljuceni, ")
                   .arg(f.device) +
               chooseAgain;
        if (!f.otherPorts.isEmpty())
            text += QStringLiteral("\nPronadjeni portovi: ") + f.otherPorts.join(QStringLiteral(", ")) +
                    QStringLiteral(".");
        else
            text += window ? QStringLiteral("\nNa ovom racunaru nije pronadjen nijedan serijski port; \"sim\" je "
                                            "virtuelni stampac.")
                           : QStringLiteral("\nNa ovom racunaru nije pronadjen nijedan serijski port; virtuelni "
                                            "stampac daje program fpsim.");
    } else if (!f.accessible) {
        text = QStringLiteral("Port %1 nije moguce otvoriti: pristup nije dozvoljen.\n").arg(f.device);
        if (!f.owningGroup.isEmpty() && f.groupListed && !f.groupActive)
            text += QStringLiteral("Korisnik \"%1\" je dodat u grupu \"%2\" kojoj uredjaj pripada, ali je ova "
                                   "sesija pocela pre toga: odjavite se i ponovo se prijavite.")
                        .arg(f.user, f.owningGroup);
        else if (!f.owningGroup.isEmpty() && !f.groupListed)
            text += QStringLiteral("Korisnik \"%1\" nije u grupi \"%2\" kojoj uredjaj pripada. Dodajte ga "
                                   "komandom\n    sudo usermod -aG %2 %1\npa se odjavite i ponovo prijavite.")
                        .arg(f.user, f.owningGroup);
        else
            text += QStringLiteral("Uredjaj ne dozvoljava citanje i pisanje korisniku \"%1\".").arg(f.user);
    } else if (!f.holders.isEmpty()) {
        text = QStringLiteral("Port %1 je zauzet: otvoren je u programu %2.\nZatvorite taj program, ")
                   .arg(f.device, f.holders.join(QStringLiteral(", "))) +
               tryAgain;
    } else {
        text = QStringLiteral("Port %1 nije moguce otvoriti; verovatno ga koristi drugi program (terminal, "
                              "modem manager ili druga kopija ovog programa).\n"
                              "Zatvorite taj program, ")
                   .arg(f.device) +
               tryAgain;
    }
    if (!facilityMessage.isEmpty())
        text += QStringLiteral("\n\n(") + facilityMessage + QStringLiteral(")");
    return text;
}
