#pragma once
// Thumbnail loader of the result tables and pair views. Requests name an image file, a zip member
// (key archive + "/" + member) or a zip archive (its first image member, key archive + "/dummy");
// each decoded thumbnail comes back by sig_image in the owner's thread. One worker thread sleeps on a
// wait condition while nothing is asked for and wakes at once on a request or on slotStop().
//
// Owners never wait for it: retire() disconnects it from the owner, stops it and lets it delete itself
// once finished.
#include "AuxZip.h"

#include <QImage>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

class ThreadFrmImage : public QThread {
    Q_OBJECT
public:
    ThreadFrmImage(int w, int h);
    ~ThreadFrmImage() override;

    void appendFilePath(const QString &path);
    void appendMemberPath(const QString &container, const QString &member);
    bool isQueued(const QString &key) const;
    void setImageSize(int w, int h);
    // Requests waiting, not yet taken by the worker.
    int queuedCount() const;
    // Drops the waiting requests whose key is not in keys (the owner's view has moved on).
    void keepOnly(const QSet<QString> &keys);

    // Disconnects the loader from owner, stops it, and deletes it once its thread has ended (at once
    // when it never ran). The pointer must not be used afterwards.
    static void retire(ThreadFrmImage *loader, QObject *owner);

    // Archives whose member lists stay cached.
    static constexpr int ZIP_CACHE_SIZE = 4;

signals:
    void sig_image(QString key, QImage image);

public slots:
    void slotStop();

protected:
    void run() override;

private:
    struct Request {
        QString container;
        QString member;
        QString key;
    };
    bool isQueuedLocked(const QString &key) const;
    bool stopped() const;
    void emitImage(const QString &key, const QImage &image);
    void serve(const Request &r, const QSize &box);
    // Member list of an archive, from the cache or read (and cached) now.
    const QList<FileData> &zipMembers(const QString &archive);

    mutable QMutex mutex;
    QWaitCondition wake;
    QList<Request> requests;
    QSize box;
    bool bStop = false;

    // Worker-thread only: member lists (no bytes) of the last archives read, oldest read first.
    QMap<QString, QList<FileData>> mZipEntry;
    QStringList lZipOrder;
};
