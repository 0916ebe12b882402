// Hostile folders: both headless modes finish on links to endless devices, fifos, link loops, empty
// and truncated images and names with line breaks, say what they skipped, quote odd names in their
// reports and leave the folder exactly as it was.
#include "AuxText.h"
#include "TestUtil.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Every entry below a folder (links not followed) with its type, mode, size, time and, for regular
// files, a digest of its bytes: equal snapshots mean the folder was left alone.
QStringList snapshot(const QString &root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st;
        if (::lstat(QFile::encodeName(p).constData(), &st) != 0) {
            out << p + QStringLiteral(" gone");
            continue;
        }
        QString line = QStringLiteral("%1 %2 %3 %4.%5")
                           .arg(p)
                           .arg(st.st_mode, 0, 8)
                           .arg(qint64(st.st_size))
                           .arg(qint64(st.st_mtim.tv_sec))
                           .arg(qint64(st.st_mtim.tv_nsec));
        if (S_ISREG(st.st_mode))
            line += QLatin1Char(' ') +
                    QString::fromLatin1(
                        QCryptographicHash::hash(testutil::readFile(p), QCryptographicHash::Md5).toHex());
        out << line;
    }
    out.sort();
    return out;
}

} // namespace

class TstHostile : public QObject {
    Q_OBJECT

private:
    QString bin;
    QTemporaryDir tmp;
    QString dir;

private slots:
    void initTestCase() {
        bin = qEnvironmentVariable("TAVO_BIN");
        QVERIFY2(!bin.isEmpty(), "TAVO_BIN is not set");
        QVERIFY(tmp.isValid());
        dir = tmp.filePath(QStringLiteral("hostile"));
        const QImage img = testutil::makeImage(64, 64, Qt::white, Qt::darkBlue, 3);
        QVERIFY(QDir().mkpath(dir + "/sub"));
        QVERIFY(img.save(dir + "/a.jpg", "JPG", 90));
        QVERIFY(QFile::copy(dir + "/a.jpg", dir + "/sub/b.jpg"));
        QVERIFY(QFile::copy(dir + "/a.jpg", dir + "/new\nline.jpg"));
        const QByteArray jpg = testutil::readFile(dir + "/a.jpg");
        QVERIFY(testutil::writeFile(dir + "/truncated.jpg", jpg.left(jpg.size() / 3)));
        QVERIFY(testutil::writeFile(dir + "/empty.jpg", QByteArray()));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir + "/zero.jpg"));
        QVERIFY(QFile::link(QStringLiteral("/dev/urandom"), dir + "/sub/random.png"));
        QCOMPARE(::mkfifo(QFile::encodeName(dir + "/fifo.jpg").constData(), 0600), 0);
        QVERIFY(QFile::link(dir, dir + "/sub/loop"));
        QVERIFY(QFile::link(dir + "/self.jpg", dir + "/self.jpg"));
    }

    void headlessRunsFinish_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("bin") << QStringList{"bf", "$DIR", "-bootforce"};
        QTest::newRow("avghash") << QStringList{"avghash", "9", "$DIR", "-bootforce"};
    }

    void headlessRunsFinish() {
        QFETCH(QStringList, args);
        args.replaceInStrings(QStringLiteral("$DIR"), dir);
        const QString rep = tmp.filePath(QStringLiteral("rep-%1.txt").arg(QTest::currentDataTag()));
        args << QStringLiteral("-o") << rep;
        const QStringList before = snapshot(dir);

        QProcess p;
        p.setProgram(bin);
        p.setArguments(QStringList{QStringLiteral("-ini"), tmp.filePath(QStringLiteral("none.ini")),
                                   QStringLiteral("-prof")} +
                       args);
        p.setWorkingDirectory(tmp.path());
        p.start();
        QVERIFY(p.waitForStarted(120000));
        // A hang guard only: a run that reads a device to its end never finishes.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(30000);
            QFAIL("the run did not finish");
        }
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(p.exitCode() == 0, qPrintable(err));

        // One line on standard error for each entry passed over.
        for (const QString &name : {QStringLiteral("/zero.jpg"), QStringLiteral("/sub/random.png"),
                                    QStringLiteral("/fifo.jpg"), QStringLiteral("/self.jpg")}) {
            const QStringList lines = err.split(QLatin1Char('\n')).filter(QStringLiteral("skipped ") + dir + name);
            QVERIFY2(lines.size() == 1, qPrintable(name + QStringLiteral(" in:\n") + err));
        }

        // The copies of a.jpg pair up; the name with a line break stays one quoted field.
        const QString report = QString::fromUtf8(testutil::readFile(rep));
        QVERIFY2(report.contains(csvField(dir + "/new\nline.jpg")), qPrintable(report));
        QVERIFY(report.contains(dir + "/a.jpg"));
        // The folder is byte for byte what it was.
        QCOMPARE(snapshot(dir), before);
    }
};

QTEST_GUILESS_MAIN(TstHostile)
#include "tst_hostile.moc"
