// Process entry: settings, command-line options, log header, dust folder,
// translations, then the main window and the event loop.
#include "AppSettings.h"
#include "BatchRunner.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "AuxImage.h"
#include "DialogHooks.h"
#include "FrmFactory.h"
#include "Logger.h"
#include "MWTavoBase.h"
#include "ModeInfo.h"
#include "Translations.h"
#include "ProfileAux.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Removes `option` (first occurrence) and the argument that follows it; that
// argument is the value whatever it looks like, `fallback` when there is none.
// Returns false when the option is absent.
bool takeOptionValue(QStringList &args, const QString &option, const QString &fallback, QString *value) {
    const int i = args.indexOf(option);
    if (i < 0) return false;
    args.removeAt(i);
    *value = i < args.size() ? args.takeAt(i) : fallback;
    return true;
}

// Removes `option` and returns every argument that followed it, in order.
bool takeOptionRest(QStringList &args, const QString &option, QStringList *rest) {
    const int i = args.indexOf(option);
    if (i < 0) return false;
    *rest = args.mid(i + 1);
    args = args.mid(0, i);
    return true;
}

// The argument list as the options see it, before any application object
// exists: needed to choose between a GUI and a console application.
QStringList rawArguments(int argc, char **argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// "-v" and "-prof" never show a window, so they must work without a display.
bool runsHeadless(QStringList args) {
    QString ignored;
    takeOptionValue(args, QStringLiteral("-ini"), QString(), &ignored);
    takeOptionValue(args, QStringLiteral("-log"), QString(), &ignored);
    return args.contains(QStringLiteral("-v")) || args.contains(QStringLiteral("-prof"));
}

bool displayAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

// The path below its root: "C:/work/dust" gives "work/dust", "/work/dust" too.
// This is the form the per-drive dust folder setting holds.
QString pathBelowRoot(const QString &path) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    if (drive.match(path).hasMatch()) return path.mid(3);
    int i = 0;
    while (i < path.size() && path.at(i) == QLatin1Char('/'))
        ++i;
    return path.mid(i);
}

// A dust folder is emptied on request and, with CLEAR_DUST_AT_END, at every
// exit; these folders hold far more than deleted files and must never be one.
bool isUnsafeDustDir(const QString &dir) {
    const QString canon = QFileInfo(dir).canonicalFilePath();
    if (canon.isEmpty()) return false;
    const QStringList forbidden = {QDir::rootPath(), QDir::homePath(), QDir::tempPath()};
    for (const QString &f : forbidden) {
        const QString c = QFileInfo(f).canonicalFilePath();
        if (!c.isEmpty() && c == canon) return true;
    }
    return false;
}

// Makes DUST_PATH absolute and existing: the configured folder when it exists,
// else "dust" beside the executable, else a folder of our own in the temporary
// folder (never the temporary folder itself, which clearing would empty).
void prepareDustFolder(AppSettings *st) {
    const QString configured = absCleanPath(st->getString(DUST_PATH));
    if (QFileInfo(configured).isDir() && !isUnsafeDustDir(configured)) {
        st->setString(DUST_PATH, configured);
        st->setString(DRIVE_DUST_PATH, pathBelowRoot(configured));
        // A folder that already holds files of its own is used but never emptied.
        if (!adoptDustDir(configured))
            Logger::warning(QStringLiteral("dust folder %1 holds files tavo did not put there: it will not "
                                           "be cleared")
                                .arg(configured));
        return;
    }
    if (QFileInfo(configured).isDir())
        std::fprintf(stderr, "tavo: refusing dust folder %s, using the default\n", qPrintable(configured));

    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/dust");
    st->setString(DUST_PATH, beside);
    if (QFileInfo(beside).isDir()) {
        adoptDustDir(beside);
        return;
    }
    if (makeDustDir(beside)) {
        st->setString(DRIVE_DUST_PATH, pathBelowRoot(beside));
        return;
    }
    const QString ownTemp = QDir::tempPath() + QStringLiteral("/tavo-dust");
    makeDustDir(ownTemp);
    st->setString(DUST_PATH, ownTemp);
}

// Frees the process-wide objects in their close order; the settings file is
// not written here.
void releaseSingletons() {
    Logger::close();
    ModeInfo::release();
    AppSettings::release();
}

} // namespace

int main(int argc, char **argv) {
    // 1. Application object. "-v" and "-prof" also run without any display:
    // then a console application stands in for the GUI one.
    const bool headless = runsHeadless(rawArguments(argc, argv));
    const bool haveDisplay = displayAvailable();
    if (!headless && !haveDisplay) {
        std::fprintf(stderr, "tavo: no display found. Run headless with QT_QPA_PLATFORM=offscreen "
                             "(for example: QT_QPA_PLATFORM=offscreen tavo -bcl <commands>), "
                             "or use -v / -prof.\n");
        return 1;
    }
    std::unique_ptr<QCoreApplication> app(haveDisplay ? new QApplication(argc, argv)
                                                      : new QCoreApplication(argc, argv));
    setImageAllocationLimit();

    // 2. Arguments without the program path.
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();

    // 3. 8-bit texts are UTF-8 in Qt 6; there is no codec to set.

    // 4. Random seed: whole seconds since midnight.
    std::srand(static_cast<unsigned>(QTime(0, 0).secsTo(QTime::currentTime())));

    // 5. BIN_DIR; the first use of the store fills every default.
    AppSettings *st = AppSettings::instance();
    st->setString(BIN_DIR, QCoreApplication::applicationDirPath());

    // 6. Settings file.
    QString iniName;
    if (takeOptionValue(args, QStringLiteral("-ini"), AppSettings::defaultFileName(), &iniName))
        st->load(absCleanPath(iniName));
    else
        st->load(QString());

    // 7. Log and its header.
    QString logName;
    if (takeOptionValue(args, QStringLiteral("-log"), QStringLiteral("log.txt"), &logName)) {
        st->setBool(B_LOG, true);
        Logger::open(logName);
        Logger::plain(QString());
        Logger::info(QStringLiteral("----------------------------------------"));
        Logger::info(QStringLiteral("Tavo Ver. %1").arg(st->getString(VERSION)));
        Logger::info(QStringLiteral("start at %1").arg(timeStamp()));
    }

    // 8. Dust folder.
    prepareDustFolder(st);

    // 9. Version query. The bit width is that of this build.
    if (args.contains(QStringLiteral("-v"))) {
        std::printf("VER=%s\n", st->getString(VERSION).toLocal8Bit().constData());
        std::printf("BIT=%dbit\n", static_cast<int>(sizeof(void *) * 8));
        std::fflush(stdout);
        releaseSingletons();
        return 0;
    }

    // 10.-13. Flags that override the settings file for this run.
    if (args.contains(QStringLiteral("-wek")) && !st->getBool(WEK)) st->setBool(WEK, true);
    if (args.contains(QStringLiteral("-ddebug")) && !st->getBool(DDEBUG)) st->setBool(DDEBUG, true);
    if ((args.contains(QStringLiteral("-noddebug")) || args.contains(QStringLiteral("-dnodebug"))) &&
        st->getBool(DDEBUG))
        st->setBool(DDEBUG, false);
    if (args.contains(QStringLiteral("-frmredir")) && !st->getBool(FRM_RE_DIRE))
        st->setBool(FRM_RE_DIRE, true);

    // 14. Evaluation harness.
    QStringList profArgs;
    if (takeOptionRest(args, QStringLiteral("-prof"), &profArgs)) {
        setSkipReportToStderr(true);
        // The harness reports bad input and failures by its status, not always 0.
        const int status = profMain(profArgs);
        std::fflush(stdout);
        releaseSingletons();
        return status;
    }

    // 15. Batch list: every later argument split at ",", empty pieces kept.
    QStringList batch;
    QStringList bclArgs;
    if (takeOptionRest(args, QStringLiteral("-bcl"), &bclArgs)) {
        for (const QString &a : bclArgs)
            batch << a.split(QLatin1Char(','), Qt::KeepEmptyParts);
    }

    // 16. Translations.
    installTranslations(app.get(), st->getString(LANG));

    if (!qobject_cast<QApplication *>(app.get())) {
        releaseSingletons();
        return 1;
    }

    // 17. The main window, with the frames built into the program.
    registerBuiltInFrames();
    DialogHooks::installBuiltIn();
    int status = 0;
    {
        MWTavoBase window;
        window.show();
        // 18.
        if (st->getBool(INIT_AUTO_LOAD)) window.autoLoad();
        // 19. The batch list; a closed window ends the process without the event loop.
        BatchRunner::Outcome outcome;
        if (!batch.isEmpty()) {
            BatchRunner runner(&window);
            outcome = runner.run(batch);
            if (outcome.closed) return BatchRunner::exitStatus(outcome);
        }
        // 20. The close of the window frees the frames and the process-wide objects.
        status = QApplication::exec();
        if (outcome.failed && status == 0) status = 1;
    }
    return status;
}
