#pragma once
// Background side of the two-image viewer: decodes the two sources, transforms and equalises them and
// builds the difference image with its blocks. The newest request wins: one still waiting is replaced,
// and a difference build gives up when a newer request comes. The decoded pair stays in the worker
// between requests, so a change of rotation, mirroring, zoom mode or diff mode decodes nothing.
#include "AuxZip.h"
#include "JobThread.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>

#include <functional>
#include <memory>

struct ViewerSide {
    QString path;
    FileData member;   // a record with a name is decoded from its bytes
    bool load = false; // false: this side shows nothing
};

struct ViewerRenderRequest {
    quint64 serial = 0;
    ViewerSide a, b;
    bool reloadA = false, reloadB = false; // decode again even when the source is the one held
    int rotA = 0, rotB = 0;
    bool mirrLRA = false, mirrUDA = false, mirrLRB = false, mirrUDB = false;
    int zoomMode = 1;
    int diffMode = 1;
    bool comp = false;
};

struct ViewerRenderResult {
    quint64 serial = 0;
    QImage a, b;            // transformed and equalised
    QSize common;           // size after equalising
    QSize failedA, failedB; // size of an image that could not be made
    QSize loadedA, loadedB; // decoded size before any transform; (0, 0) when not decoded
    bool diffBuilt = false; // a difference was asked for and both sides exist
    QImage diff;
    QSize diffSize;
    QList<QPoint> blocks;
};
Q_DECLARE_METATYPE(ViewerRenderResult)

class ViewerRenderWorker : public QObject {
    Q_OBJECT
public:
    explicit ViewerRenderWorker(QObject *parent = nullptr);
    ~ViewerRenderWorker() override;

    // Queues the request (replacing one still waiting); the result comes by sigResult.
    void request(const ViewerRenderRequest &r);
    // Forgets the decoded pair; results of earlier requests are no longer delivered.
    void drop();
    // Lets the worker free images the window no longer shows: freeing a large image takes time that the
    // GUI thread should not spend.
    void release(QList<QImage> images);
    quint64 newestSerial() const { return serial; }

signals:
    void sigResult(const ViewerRenderResult &result);

private:
    struct Held;
    std::shared_ptr<Held> held; // touched only by jobs in the worker thread
    JobThread thread;
    quint64 serial = 0;
};
