/*
 * Decodes thumbnails on one worker thread from a queue filled by other threads. The append methods
 * add a request under the mutex and wake run(), which takes the oldest one, copies the box size
 * and serves it with the mutex released, so callers are not held up by a decode. The mutex guards
 * the queue, the box and the stop flag; the archive cache needs none, since only the worker
 * touches it.
 */
#include "ThreadFrmImage.h"

#include "AuxFile.h"
#include "ImageDecode.h"
#include "LoaderRetire.h"
#include "ThreadPipeBase.h"
#include "TsanSync.h"

#include <QMutexLocker>

ThreadFrmImage::ThreadFrmImage(int w, int h) : box(w, h) {}

ThreadFrmImage::~ThreadFrmImage() {
    // Only reached after the thread ended (retire) or when it never ran; a stop here keeps a careless
    // owner from a crash.
    slotStop();
    // The thread must have ended before the members it uses are destroyed.
    wait();
}

// The caller already holds the mutex, which is not recursive: calling isQueued() from the append
// methods would deadlock.
bool ThreadFrmImage::isQueuedLocked(const QString &key) const {
    for (const Request &r : requests)
        if (r.key == key) return true;
    return false;
}

bool ThreadFrmImage::isQueued(const QString &key) const {
    QMutexLocker lock(&mutex);
    return isQueuedLocked(key);
}

int ThreadFrmImage::queuedCount() const {
    QMutexLocker lock(&mutex);
    return int(requests.size());
}

void ThreadFrmImage::keepOnly(const QSet<QString> &keys) {
    QMutexLocker lock(&mutex);
    // A request the worker has already taken is not affected and still sends its image.
    requests.removeIf([&keys](const Request &r) { return !keys.contains(r.key); });
}

void ThreadFrmImage::appendFilePath(const QString &path) {
    QMutexLocker lock(&mutex);
    // Only waiting requests count as duplicates; a key being decoded right now can be queued
    // again.
    if (isQueuedLocked(path)) return;
    requests.append({path, QString(), path});
    wake.wakeOne();
}

void ThreadFrmImage::appendMemberPath(const QString &container, const QString &member) {
    const QString key = container + QLatin1Char('/') + member;
    QMutexLocker lock(&mutex);
    if (isQueuedLocked(key)) return;
    requests.append({container, member, key});
    wake.wakeOne();
}

void ThreadFrmImage::setImageSize(int w, int h) {
    QMutexLocker lock(&mutex);
    // Takes effect from the next request taken; a decode under way keeps its old size.
    box = QSize(w, h);
}

void ThreadFrmImage::slotStop() {
    QMutexLocker lock(&mutex);
    // Set under the mutex, so the worker cannot test the flag, miss this wake-up and then sleep.
    // Nothing resets it, so a stopped loader stays stopped.
    bStop = true;
    wake.wakeAll();
}

bool ThreadFrmImage::stopped() const {
    QMutexLocker lock(&mutex);
    return bStop;
}

void ThreadFrmImage::emitImage(const QString &key, const QImage &image) {
    if (!stopped()) emit sig_image(key, image);
}

void ThreadFrmImage::retire(ThreadFrmImage *loader, QObject *owner) {
    retireLoader(loader, owner);
}

void ThreadFrmImage::run() {
    setPriority(pipelinePriority());
    for (;;) {
        Request r;
        QSize size;
        {
            QMutexLocker lock(&mutex);
            // Tested in a loop because a wait can end without a request being there.
            while (requests.isEmpty() && !bStop)
                waitAnnounced(wake, &mutex);
            // A stop wins over requests still waiting; they are dropped unserved.
            if (bStop) return;
            r = requests.takeFirst();
            size = box;
        }
        serve(r, size);
    }
}

const QList<FileData> &ThreadFrmImage::zipMembers(const QString &archive) {
    auto it = mZipEntry.find(archive);
    if (it != mZipEntry.end()) return it.value();
    QList<FileData> list;
    listZipMembers(archive, list, true, true);
    mZipEntry.insert(archive, list);
    lZipOrder.append(archive);
    // The oldest read archive leaves first; a hit does not refresh it.
    while (lZipOrder.size() > ZIP_CACHE_SIZE)
        mZipEntry.remove(lZipOrder.takeFirst());
    // The reference points into the cache and holds until a later call evicts this archive.
    return mZipEntry.find(archive).value();
}

void ThreadFrmImage::serve(const Request &r, const QSize &size) {
    if (isImageFile(r.container)) {
        const QImage img = decodeImageFile(r.container, size);
        if (!img.isNull()) emitImage(r.container, img);
        return;
    }
    if (!hasSuffix(r.container, QStringLiteral("zip"))) return;
    const QList<FileData> &members = zipMembers(r.container);
    QString found;
    QString member = r.member;
    if (!member.isEmpty()) {
        for (const FileData &fd : members)
            if (fd.name == member) {
                found = fd.name;
                break;
            }
    } else {
        for (const FileData &fd : members)
            if (isImageFile(fd.name)) {
                found = fd.name;
                break;
            }
        // The image goes out under this fixed name whichever member was found, while the request
        // itself was queued under the bare archive path.
        member = QStringLiteral("dummy");
    }
    // Asked again here because listing the archive may have taken long; it saves a decode nobody
    // will receive.
    if (found.isEmpty() || stopped()) return;
    const QImage img = decodeZipMember(r.container, found, size);
    if (!img.isNull()) emitImage(r.container + QLatin1Char('/') + member, img);
}
