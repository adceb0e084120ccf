#include "PortDiagnosis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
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

// A process names itself: its name reaches the terminal and the windows
// only with control bytes and other unprintable characters escaped (\xHH,
// \uHHHH; a backslash doubled), so that it cannot move the cursor, colour
// the terminal or forge a line of a message.
QString PrintableName(const QString& name)
{
    QString out;
    for (const QChar ch : name) {
        if (ch == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (ch.unicode() < 0x20 || ch.unicode() == 0x7F || !ch.isPrint())
            out += ch.unicode() < 0x100 ? QString::asprintf("\\x%02X", ch.unicode())
                                        : QString::asprintf("\\u%04X", ch.unicode());
        else
            out += ch;
    }
    return out;
}

QString ProcessName(qint64 pid, const QString& fallback = QStringLiteral("?"))
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    // The kernel ends the name with a line feed; only that is dropped.
    QByteArray raw = comm.open(QIODevice::ReadOnly) ? comm.readAll() : QByteArray();
    if (raw.endsWith('\n'))
        raw.chop(1);
    const QString name = QString::fromLocal8Bit(raw);
    return PrintableName(name.isEmpty() ? fallback : name) + QStringLiteral(" (pid %1)").arg(pid);
}

bool ProcessAlive(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Processes, other than this one, with a descriptor open on the device
// (only those of this user are visible, or all for root).
void AddOpenHolders(const QString& canonical, QStringList& out)
{
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 n = pid.toLongLong(&isPid);
        if (!isPid || n == ::getpid())
            continue;
        const QDir fds(QStringLiteral("/proc/") + pid + QStringLiteral("/fd"));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            if (fd.symLinkTarget() == canonical) {
                out << ProcessName(n);
                break;
            }
        }
    }
}

// Lock files as minicom, Qt and the uucp tools write them: "LCK..ttyUSB0"
// (a name under /dev with '/' as '_': "LCK..pts_3"), or lockdev's
// "LCK.MMM.mmm" by device number, holding the owner's process number.
void AddLockFileHolders(const QString& canonical, const struct stat& st, QStringList& out)
{
    QString name = canonical;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QStringList files = {QStringLiteral("LCK..") + name,
                               QString::asprintf("LCK.%03u.%03u", major(st.st_rdev), minor(st.st_rdev))};
    for (const char* dir : {"/var/lock", "/run/lock", "/var/lock/lockdev", "/var/spool/locks", "/var/spool/uucp",
                            "/etc/locks", "/tmp", "/var/tmp"}) {
        for (const QString& file : files) {
            QFile lock(QString::fromLatin1(dir) + QLatin1Char('/') + file);
            if (!lock.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> words = lock.read(128).simplified().split(' ');
            bool ok = false;
            const qint64 pid = words.value(0).toLongLong(&ok);
            // A stale lock (its process is gone) holds nothing; our own is
            // the open that Qt itself judges.
            if (!ok || pid == ::getpid() || !ProcessAlive(pid))
                continue;
            const QString holder = ProcessName(pid, QString::fromLocal8Bit(words.value(1)));
            if (!out.contains(holder))
                out << holder;
        }
    }
}

// flock and fcntl locks on the device node, from the kernel's list.
void AddLockHolders(const struct stat& st, QStringList& out)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return;
    const QByteArray node = QString::asprintf("%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                                              static_cast<unsigned long long>(st.st_ino))
                                .toLatin1();
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // "1: FLOCK  ADVISORY  WRITE 1234 00:05:3 0 EOF"; "1: -> ..." waits for a lock.
        const QList<QByteArray> cols = line.simplified().split(' ');
        if (cols.size() < 6 || cols[1] == "->" || cols[5] != node)
            continue;
        const QString holder = ProcessName(cols[4].toLongLong());
        if (!out.contains(holder))
            out << holder;
    }
}

}  // namespace
#endif

QStringList PortHolders(const QString& device)
{
    QStringList out;
#ifdef Q_OS_UNIX
    const QString canonical = QFileInfo(device).canonicalFilePath();
    struct stat st {};
    if (canonical.isEmpty() || ::stat(QFile::encodeName(canonical).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return out;
    AddOpenHolders(canonical, out);
    AddLockFileHolders(canonical, st, out);
    AddLockHolders(st, out);
#else
    Q_UNUSED(device);
#endif
    return out;
}

bool LockOpenedPort(QSerialPort& port)
{
#ifdef Q_OS_UNIX
    // Released when the port is closed.
    return ::flock(port.handle(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
#else
    Q_UNUSED(port);
    return true;
#endif
}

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
    f.groupMayOpen = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    if (const group* g = ::getgrgid(st.st_gid))
        f.owningGroup = QString::fromLocal8Bit(g->gr_name);
    if (const passwd* owner = ::getpwuid(st.st_uid))
        f.owner = QString::fromLocal8Bit(owner->pw_name);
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

    // Which programs have the device open or locked. Those that hold a
    // file or /dev/null have nothing to do with it.
    if (f.terminal)
        f.holders = PortHolders(device);
#endif
    return f;
}

namespace {

// A device whose group cannot open it, or whose group is root: joining a
// group would not help (and joining "root" would make the user an
// administrator); a udev rule gives the user at the machine the device.
QString RootOnlyAdvice(const PortFacts& f)
{
    const QString owner = f.owner.isEmpty() ? QStringLiteral("root") : f.owner;
    QString text;
    if (!f.groupMayOpen)
        text = owner == QLatin1String("root")
                   ? QStringLiteral("Uredjaj sme da otvori samo root: pripada korisniku \"root\", a njegova grupa "
                                    "\"%1\" nema pristup.\n")
                         .arg(f.owningGroup)
                   : QStringLiteral("Uredjaj sme da otvori samo njegov vlasnik \"%1\" (i root): njegova grupa "
                                    "\"%2\" nema pristup.\n")
                         .arg(owner, f.owningGroup);
    else
        text = QStringLiteral("Uredjaj pripada grupi \"root\"; korisnika ne dodajte u nju (dobio bi prava "
                              "administratora).\n");
    return text + QStringLiteral("Korisnik \"%1\", koji pokrece program, ga zato ne moze otvoriti. Paket tivalo "
                                 "donosi udev pravilo /usr/lib/udev/rules.d/70-tivalo-serial.rules koje korisniku "
                                 "za racunarom otvara USB serijske adaptere (ttyUSB*, ttyACM*): proverite da je paket "
                                 "instaliran, pa izvucite i ponovo prikljucite adapter. Za drugi uredjaj napravite "
                                 "slicno pravilo.")
                      .arg(f.user);
}

}  // namespace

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
        else if (!f.groupMayOpen || f.owningGroup == QLatin1String("root"))
            text += RootOnlyAdvice(f);
        else if (!f.owningGroup.isEmpty() && !f.groupListed)
            text += QStringLiteral("Korisnik \"%1\" nije u grupi \"%2\" kojoj uredjaj pripada. Dodajte ga "
                                   "komandom\n    sudo usermod -aG %2 %1\npa se odjavite i ponovo prijavite.")
                        .arg(f.user, f.owningGroup);
        else
            text += QStringLiteral("Uredjaj ne dozvoljava citanje i pisanje korisniku \"%1\".").arg(f.user);
    } else if (!f.holders.isEmpty()) {
        text = QStringLiteral("Port %1 je zauzet: drzi ga (otvoren ili zakljucan) program %2.\nZatvorite taj program, ")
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
