#include "ResultDataFile.h"

#include "AppSettings.h"
#include "AuxSys.h"
#include "Data.h"
#include "DataFile.h"
#include "Logger.h"
#include "ResultFrameBase.h"
#include "ThreadDataLoad.h"
#include "ThreadDataLoad_5_0.h"
#include "ThreadDataSave.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>

#include <memory>

namespace {
AppSettings *settings() {
    return AppSettings::instance();
}
} // namespace

ResultDataFile::ResultDataFile(ResultFrameBase &frame) : QObject(&frame), f(frame) {}

bool ResultDataFile::waitThread(QThread *thread) {
    const bool ok = waitThreadKeep(thread);
    delete thread;
    return ok;
}

bool ResultDataFile::waitThreadKeep(QThread *thread) {
    f.bStop = false;
    const bool wasBusy = f.bBusy;
    f.bBusy = true;
    // The threads of the model and of the old-format readers share these names, not a class.
    connect(&f, SIGNAL(sig_ProgressStop()), thread, SLOT(slotStop()), Qt::DirectConnection);
    connect(thread, SIGNAL(sig_progRange(int, int)), &f, SIGNAL(sig_StatusProgressRange(int, int)));
    connect(thread, SIGNAL(sig_progVal(int)), &f, SIGNAL(sig_StatusProgressSetVal(int)));
    connect(thread, SIGNAL(sig_StatusProgressEnd(QString)), &f, SIGNAL(sig_StatusProgressEnd(QString)));
    strLastDataEnd.clear();
    connect(thread, SIGNAL(sig_StatusProgressEnd(QString)), this, SLOT(slotThreadEnd(QString)));
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start(QThread::InheritPriority);
    if (!thread->isFinished()) loop.exec();
    thread->wait();
    // Queued progress and end texts of the thread arrive before it is deleted.
    QCoreApplication::sendPostedEvents(&f);
    QCoreApplication::sendPostedEvents(this);
    disconnect(&f, nullptr, thread, nullptr);
    thread->disconnect(&f);
    thread->disconnect(this);
    f.bBusy = wasBusy;
    return !f.bStop;
}

void ResultDataFile::slotThreadEnd(QString text) {
    strLastDataEnd = text;
}

bool ResultDataFile::load(const QString &path, bool add) {
    if (f.refuseWhileBusy()) return false;
    const QString name = path.section(QLatin1Char('/'), -1);
    const float v = dataFileVersion(path);
    const bool modern = v >= 6 || v == 5;
    if (!modern && !f.readsLegacyVersion(v)) {
        // A file no reader takes changes nothing, not even the shown result.
        emit f.sig_MWMenuLock_addTarget();
        emit f.sig_StatusProgressEnd(QStringLiteral("ERR UnSupport Format %1").arg(name));
        emit f.sig_MWMenuUnlock_addTarget();
        return false;
    }
    emit f.sig_MWMenuLock_addTarget();
    if (settings()->getBool(B_LOG)) Logger::info(QString(add ? "LoadAdd %1" : "Load %1").arg(path));
    timeStart();
    emit f.sig_StatusProgressStart(f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 loading...")).arg(name));
    emit f.sig_StatusProgressRange(0, 0);
    if (!add) {
        // The shown result and its path are given up only for a file that reads to its end and
        // was not stopped: it is read into an empty graph first.
        if (v >= 5) {
            std::unique_ptr<Data> trial(f.newEmptyData());
            if (trial) {
                std::unique_ptr<ThreadDataFile> reader(v >= 6 ? new ThreadDataLoad(trial.get(), path)
                                                               : new ThreadDataLoad_5_0(trial.get(), path));
                const bool read = waitThreadKeep(reader.get()) && reader->isSucceeded();
                reader.reset();
                if (!read) {
                    emit f.sig_MWMenuUnlock_addTarget();
                    return false;
                }
            }
        }
        f.slotInit();
    }
    // The rows point into the graph the loader writes: they go first.
    f.resetRowsOnly();
    QThread *loader = nullptr;
    if (v >= 6)
        loader = new ThreadDataLoad(f.getData(), path);
    else if (v == 5)
        loader = new ThreadDataLoad_5_0(f.getData(), path);
    else
        loader = f.newLegacyLoader(path);
    bool ok = false;
    if (!loader) {
        emit f.sig_StatusProgressEnd(QStringLiteral("ERR UnSupport Format %1").arg(name));
    } else {
        auto *shared = qobject_cast<ThreadDataFile *>(loader);
        const bool finished = waitThreadKeep(loader);
        ok = finished && (shared ? shared->isSucceeded() : !strLastDataEnd.startsWith(QLatin1String("ERR")));
        delete loader;
    }
    if (ok) {
        f.strDataPath = path;
        if (!add || f.getData()->dirBase().isEmpty()) f.getData()->setDirBase(QFileInfo(path).absolutePath());
    }
    f.updateAlwaysDataInfo();
    if (settings()->getBool(B_LOG)) Logger::info(QStringLiteral("  time:%1").arg(timeElapsedSec(), 0, 'g', 6));
    emit f.sig_MWMenuUnlock_addTarget();
    return ok;
}

bool ResultDataFile::save(const QString &path, bool saveAll) {
    if (f.refuseWhileBusy()) return false;
    emit f.sig_MWMenuLock_addTarget();
    if (settings()->getBool(B_LOG)) Logger::info(QStringLiteral("Save %1 %2").arg(saveAll ? 1 : 0).arg(path));
    timeStart();
    emit f.sig_StatusProgressStart(
        f.trText(QT_TRANSLATE_NOOP("FrmBinFileResultBase", "%1 saveing...")).arg(path.section(QLatin1Char('/'), -1)));
    emit f.sig_StatusProgressRange(0, 0);
    bool resultFile = true;
    ThreadDataFile *writer = f.newSaver(path, saveAll, &resultFile);
    // A stop that came after the last record changes nothing: the writer says whether the
    // file is complete.
    waitThreadKeep(writer);
    const bool ok = writer->isSucceeded();
    delete writer;
    // A failed save or an export keeps the path the result came from.
    if (ok && resultFile) f.strDataPath = path;
    emit f.sig_MWMenuUnlock_addTarget();
    return ok;
}
