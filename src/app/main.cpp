// Process entry: settings, command-line options, log header, dust folder,
// translations, then the main window and the event loop.
#include "AppSettings.h"
#include "BatchRunner.h"
#include "AuxDust.h"
#include "AuxFile.h"
#include "DustSetup.h"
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
        // The hint is the program's answer on the error stream, not a diagnostic.
        std::fprintf(stderr, "tavo: no display found. Run headless with QT_QPA_PLATFORM=offscreen "
                             "(for example: QT_QPA_PLATFORM=offscreen tavo -bcl <commands>), "
                             "or use -v / -prof.\n");
        return 1;
    }
    std::unique_ptr<QCoreApplication> app(haveDisplay ? new QApplication(argc, argv)
                                                      : new QCoreApplication(argc, argv));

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
