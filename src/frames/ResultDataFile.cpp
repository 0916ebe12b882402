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
#include <QDir>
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

QList<ResultDataFile::Reader> ResultDataFile::readersOf(const QString &path, float version) const {
    if (version >= 6) return {READ_CURRENT};
    if (version == 5) {
        // By the magic: the mode's own 5.0 magic is the shared 5.0 reader's, any other one the
        // mode's reader of older files (the OpenCV groups' older layout). Two older group layouts
        // carry the shared magic: a file of it that the shared reader refuses goes there too.
        const Data *d = f.getData();
        if (d && readDataFileMagic(path) == dataFileMagic(modeIdOfData(d), QStringLiteral("5_0")))
            return {READ_5_0, READ_OLDER};
        return {READ_OLDER};
    }
    if (f.readsLegacyVersion(version)) return {READ_OLDER};
    return {};
}

bool ResultDataFile::runReader(Reader reader, Data *into, const QString &path, bool *refused) {
    *refused = false;
    QThread *thread = nullptr;
    if (reader == READ_CURRENT)
        thread = new ThreadDataLoad(into, path);
    else if (reader == READ_5_0)
        thread = new ThreadDataLoad_5_0(into, path);
    else
        thread = f.newLegacyLoader(into, path);
    if (!thread) {
        emit f.sig_StatusProgressEnd(
            QStringLiteral("ERR UnSupport Format %1").arg(path.section(QLatin1Char('/'), -1)));
        return false;
    }
    auto *shared = qobject_cast<ThreadDataLoad *>(thread);
    const bool finished = waitThreadKeep(thread);
    const bool ok = finished && (shared ? shared->isSucceeded() : !strLastDataEnd.startsWith(QLatin1String("ERR")));
    *refused = finished && shared && shared->isFormatRefused();
    delete thread;
    return ok;
}

bool ResultDataFile::readWhole(const QString &path, const QList<Reader> &readers) {
    Data *shown = f.getData();
    for (Reader reader : readers) {
        std::unique_ptr<Data> fresh(f.newEmptyData());
        if (!fresh) {
            // No graph of the mode to read into: the shown result goes first.
            f.slotInit();
            f.resetRowsOnly();
            bool refused = false;
            return runReader(reader, shown, path, &refused);
        }
        // The frame's cache folder and block size: placeholders find their contents where the
        // shown graph will look for them.
        fresh->iCacheId = shown->iCacheId;
        fresh->bNoCache = shown->bNoCache;
        fresh->nCacheBlock = shown->nCacheBlock;
        bool refused = false;
        if (runReader(reader, fresh.get(), path, &refused)) {
            takeResult(*fresh);
            return true;
        }
        if (!refused) return false;
    }
    return false;
}

void ResultDataFile::takeResult(Data &fresh) {
    // Clearing the shown result may empty the frame's cache folders: the new result's block
    // files wait outside them meanwhile.
    QString parked;
    const QString own = fresh.cachePath();
    if (!fresh.mBlockIds.isEmpty() && QFileInfo(own).isDir()) {
        parked = QFileInfo(own).absolutePath() + QStringLiteral("-loading-") + QFileInfo(own).fileName();
        removeTree(parked);
        if (!QDir().rename(own, parked)) parked.clear();
    }
    f.resetView();
    f.getData()->swapContents(fresh);
    if (!parked.isEmpty()) {
        removeTree(own);
        QDir().mkpath(QFileInfo(own).absolutePath());
        QDir().rename(parked, own);
    }
}

bool ResultDataFile::load(const QString &path, bool add) {
    if (f.refuseWhileBusy()) return false;
    const QString name = path.section(QLatin1Char('/'), -1);
    const float v = dataFileVersion(path);
    const QList<Reader> readers = readersOf(path, v);
    if (readers.isEmpty()) {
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
    bool ok = false;
    if (!add) {
        // The file is read once, into a new graph, which replaces the shown result only when it
        // was read whole: a bad or stopped file leaves the result and its path as they were.
        ok = readWhole(path, readers);
    } else {
        // The rows point into the graph the loader writes: they go first. The shared readers
        // change nothing of a file they refuse, so the next reader may try it.
        f.resetRowsOnly();
        for (Reader reader : readers) {
            bool refused = false;
            ok = runReader(reader, f.getData(), path, &refused);
            if (ok || !refused) break;
        }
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
