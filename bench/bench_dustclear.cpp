// Emptying a large dust folder through the window's clear job, which hands every entry to the
// desktop's trash, beside the plain equivalent: a loop that writes each entry's trash record and
// renames the entry into a trash folder. "rm -rf" of a copy and "gio trash" (when installed) are
// printed for reference. The trash is one of the benchmark's own (HOME and XDG_DATA_HOME in its
// scratch folder): the user's is never touched; gio gets a desktop of its own, so that the job meets
// the same empty trash as the plain loop. Beside each time the process's CPU time (user + system),
// which the other work on a shared machine disturbs less.
// One pass of either varies by a third from run to run with the state of the file system (what the
// journal and the other processes do meanwhile), so the two take turns for several rounds, each into
// an emptied trash (what a round moved is put back before the next), first one then the other going
// first, and the medians are compared.
// Usage: bench_dustclear [folders=1000] [filesPerFolder=50] [looseFiles=1000] [rounds=9]
// Targets: the clear at most 1.2 times the plain loop; longest GUI gap under 100 ms.
#include "AppSettings.h"
#include "AuxDust.h"
#include "BenchHeartbeat.h"
#include "MWTavoBase.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr double TIME_TARGET = 1.2;
constexpr qint64 STALL_TARGET_MS = 100;

qint64 processCpuMs() {
    struct rusage u;
    if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
    const auto ms = [](const timeval &t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

void makeTree(const QString &root, int folders, int files, int loose) {
    for (int d = 0; d < folders; ++d) {
        const QString dir = QStringLiteral("%1/g%2").arg(root).arg(d);
        QDir().mkpath(dir);
        for (int f = 0; f < files; ++f) {
            QFile out(QStringLiteral("%1/f%2.jpg").arg(dir).arg(f));
            if (out.open(QIODevice::WriteOnly)) out.write("0123456789abcdef");
        }
    }
    for (int f = 0; f < loose; ++f) {
        QFile out(QStringLiteral("%1/loose%2.jpg").arg(root).arg(f));
        if (out.open(QIODevice::WriteOnly)) out.write("0123456789abcdef");
    }
}

// What the trash needs per entry and nothing more: a record made exclusively, then one rename.
qint64 plainTrashLoop(const QString &root, const QString &trash) {
    QDir().mkpath(trash + QStringLiteral("/files"));
    QDir().mkpath(trash + QStringLiteral("/info"));
    QElapsedTimer t;
    t.start();
    const QStringList names = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        const QString path = root + QLatin1Char('/') + name;
        const QByteArray info = QFile::encodeName(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) continue;
        const QByteArray record = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(path, "/") + "\nDeletionDate=" +
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8() +
                                  "\n";
        const bool ok = ::write(fd, record.constData(), size_t(record.size())) == record.size();
        ::close(fd);
        if (ok) ::rename(QFile::encodeName(path).constData(),
                         QFile::encodeName(trash + QStringLiteral("/files/") + name).constData());
    }
    return t.elapsed();
}

// Puts back what a round moved into the trash, under the names it had, and drops the records.
void putBack(const QString &trash, const QString &root) {
    const QString files = trash + QStringLiteral("/files/");
    const QString info = trash + QStringLiteral("/info/");
    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const QString &name : QDir(files).entryList(all))
        ::rename(QFile::encodeName(files + name).constData(), QFile::encodeName(root + QLatin1Char('/') + name).constData());
    for (const QString &name : QDir(info).entryList(all))
        QFile::remove(info + name);
}

int entryCount(const QString &dir) {
    return int(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size());
}

qint64 median(QList<qint64> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

qint64 minimum(const QList<qint64> &v) {
    return v.isEmpty() ? 0 : *std::min_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir tmp;
    // The desktop of the benchmark: set before anything asks where the data folder is.
    const QString home = tmp.filePath(QStringLiteral("home"));
    QDir().mkpath(home + QStringLiteral("/.local/share"));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    QApplication app(argc, argv);
    const int folders = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    const int files = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 50;
    const int loose = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 1000;
    const int rounds = argc > 4 ? std::max(1, QString::fromLocal8Bit(argv[4]).toInt()) : 9;
    const QString dust = tmp.filePath(QStringLiteral("dust"));
    const QString plainCopy = tmp.filePath(QStringLiteral("plain"));
    const QString plainTrash = tmp.filePath(QStringLiteral("plain-trash"));
    const QString rmCopy = tmp.filePath(QStringLiteral("rm"));
    const QString gioCopy = tmp.filePath(QStringLiteral("gio"));
    const QString trash = home + QStringLiteral("/.local/share/Trash");
    makeDustDir(dust);
    makeTree(dust, folders, files, loose);
    makeTree(plainCopy, folders, files, loose);
    makeTree(rmCopy, folders, files, loose);
    const int entries = entryCount(plainCopy);

    QElapsedTimer t;
    t.start();
    QProcess rm;
    rm.start(QStringLiteral("rm"), {QStringLiteral("-rf"), rmCopy});
    rm.waitForFinished(-1);
    const qint64 rmMs = t.elapsed();

    qint64 gioMs = -1;
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (!gio.isEmpty()) {
        makeTree(gioCopy, folders, files, loose);
        QStringList args{QStringLiteral("trash")};
        for (const QString &n : QDir(gioCopy).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            args << gioCopy + QLatin1Char('/') + n;
        const QString gioHome = tmp.filePath(QStringLiteral("gio-home"));
        QDir().mkpath(gioHome + QStringLiteral("/.local/share"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), gioHome);
        env.insert(QStringLiteral("XDG_DATA_HOME"), gioHome + QStringLiteral("/.local/share"));
        t.restart();
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(gio, args);
        if (p.waitForFinished(-1) && p.exitCode() == 0) gioMs = t.elapsed();
    }

    AppSettings *st = AppSettings::instance();
    st->setBool(B_UNION_DUST, true);
    st->setString(DUST_PATH, dust);
    QList<qint64> plainMs, plainCpuMs, clearMs, clearCpuMs;
    qint64 longestGap = 0, ticks = 0;
    int badRounds = 0;
    {
        MWTavoBase w;
        w.show();
        BenchHeartbeat beat(5);
        for (int r = 0; r < rounds; ++r) {
            if (r > 0) {
                putBack(plainTrash, plainCopy);
                putBack(trash, dust);
            }
            const auto plainRound = [&] {
                const qint64 cpu0 = processCpuMs();
                plainMs << plainTrashLoop(plainCopy, plainTrash);
                plainCpuMs << processCpuMs() - cpu0;
            };
            // Which goes first alternates: neither always meets the journal the other just filled.
            if (r % 2 == 0) plainRound();
            beat.start();
            const qint64 cpu0 = processCpuMs();
            t.restart();
            w.slotOptClearDust(false);
            clearMs << t.elapsed();
            clearCpuMs << processCpuMs() - cpu0;
            beat.stop();
            if (r % 2 == 1) plainRound();
            longestGap = std::max(longestGap, beat.longestGapMs());
            ticks += beat.ticks();
            // Each round empties the whole dust but its marker, into the trash.
            if (entryCount(dust) != 1 || entryCount(trash + QStringLiteral("/files")) != entries ||
                entryCount(plainCopy) != 0)
                ++badRounds;
        }
    }
    const int left = entryCount(dust);
    const int trashed = entryCount(trash + QStringLiteral("/files"));
    const qint64 plain = median(plainMs), clear = median(clearMs);
    const qint64 plainCpu = median(plainCpuMs), clearCpu = median(clearCpuMs);
    const double ratio = plain > 0 ? double(clear) / double(plain) : 0.0;
    std::printf("entries: %d folders x %d files, %d loose files; %d rounds, plain loop and clear job in turn\n",
                folders, files, loose, rounds);
    std::printf("plain trash loop: %lld ms median, %lld ms min (cpu %lld ms median)\n", static_cast<long long>(plain),
                static_cast<long long>(minimum(plainMs)), static_cast<long long>(plainCpu));
    QString each;
    for (int r = 0; r < rounds; ++r) each += QStringLiteral(" %1/%2").arg(plainMs.at(r)).arg(clearMs.at(r));
    std::printf("each round (plain/job ms):%s\n", qPrintable(each));
    std::printf("rm -rf:           %lld ms (for reference: erasing)\n", static_cast<long long>(rmMs));
    if (gioMs >= 0)
        std::printf("gio trash:        %lld ms (for reference)\n", static_cast<long long>(gioMs));
    std::printf("clear job:        %lld ms median, %lld ms min (%.2f x the plain loop, target %.1f) %s\n",
                static_cast<long long>(clear), static_cast<long long>(minimum(clearMs)), ratio, TIME_TARGET,
                ratio <= TIME_TARGET ? "(ok)" : "(OVER)");
    std::printf("clear job cpu:    %lld ms median (%.2f x the plain loop's, both threads)\n",
                static_cast<long long>(clearCpu), plainCpu > 0 ? double(clearCpu) / double(plainCpu) : 0.0);
    std::printf("longest GUI gap:  %lld ms (target %lld, %lld ticks) %s\n", static_cast<long long>(longestGap),
                static_cast<long long>(STALL_TARGET_MS), static_cast<long long>(ticks),
                longestGap <= STALL_TARGET_MS ? "(ok)" : "(OVER)");
    std::printf("left in dust:     %d (the marker); moved into the trash: %d%s\n", left, trashed,
                badRounds ? qPrintable(QStringLiteral(" (%1 rounds left something)").arg(badRounds)) : "");
    return 0;
}
