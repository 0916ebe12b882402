/*
 * Runs image work on a thread owned by the object and hands the outcome back as a signal. A
 * request becomes a job that decodes what changed, transforms both sides, equalises them and, when
 * asked, builds the difference. Jobs share the decoded pair, which they alone touch. Two serials
 * guard the path: the thread's own makes a running job give up, the object's own filters results
 * on delivery.
 */
#include "ViewerRenderWorker.h"

#include "ImageDecode.h"
#include "ViewerRender.h"

#include <QPointer>

struct ViewerRenderWorker::Held {
    QString keyA, keyB;
    QImage decA, decB;
};

namespace {

QString sourceKey(const ViewerSide &s) {
    if (!s.load) return QString();
    if (!s.member.name.isEmpty())
        return QStringLiteral("m:") + s.path + QLatin1Char('\n') + s.member.name + QLatin1Char('\n') +
               QString::number(s.member.data.size());
    return QStringLiteral("f:") + s.path;
}

// The key is stored before decoding, so a source that failed to decode is not tried again until
// its key changes or reload is set.
void refresh(const ViewerSide &s, bool reload, QString &key, QImage &decoded) {
    const QString k = sourceKey(s);
    if (!reload && k == key) return;
    decoded = QImage();
    key = k;
    if (s.load) decoded = decodeImageSource(s.path, s.member);
}

} // namespace

ViewerRenderWorker::ViewerRenderWorker(QObject *parent) : QObject(parent), held(std::make_shared<Held>()) {
    qRegisterMetaType<ViewerRenderResult>();
}

ViewerRenderWorker::~ViewerRenderWorker() {
    // Jobs hold a raw pointer to thread, so the last one must have ended before the members go.
    thread.stop();
    thread.wait();
}

void ViewerRenderWorker::request(const ViewerRenderRequest &req) {
    ViewerRenderRequest r = req;
    r.serial = ++serial;
    std::shared_ptr<Held> h = held;
    JobThread *t = &thread;
    QPointer<ViewerRenderWorker> self(this);
    thread.postLatest([h, r, t, self] {
        const quint64 mine = t->latestSerial();
        refresh(r.a, r.reloadA, h->keyA, h->decA);
        refresh(r.b, r.reloadB, h->keyB, h->decB);
        if (t->latestSerial() != mine) return;
        ViewerRenderResult res;
        res.serial = r.serial;
        res.loadedA = h->decA.isNull() ? QSize(0, 0) : h->decA.size();
        res.loadedB = h->decB.isNull() ? QSize(0, 0) : h->decB.size();
        const QImage ta = ViewerRender::transformSide(h->decA, r.rotA, r.mirrLRA, r.mirrUDA);
        const QImage tb = ViewerRender::transformSide(h->decB, r.rotB, r.mirrLRB, r.mirrUDB);
        if (!h->decA.isNull() && ta.isNull()) res.failedA = h->decA.size().transposed();
        if (!h->decB.isNull() && tb.isNull()) res.failedB = h->decB.size().transposed();
        const ViewerRender::Equalised eq = ViewerRender::equalise(ta, tb, r.zoomMode);
        res.a = eq.a;
        res.b = eq.b;
        res.common = eq.common;
        // A side whose transform failed is null and takes no part in equalising, so its size set
        // above stays.
        if (eq.failedA.isValid()) res.failedA = eq.failedA;
        if (eq.failedB.isValid()) res.failedB = eq.failedB;
        if (r.comp && !res.a.isNull() && !res.b.isNull()) {
            res.diffBuilt = true;
            const ViewerRender::DiffResult d =
                ViewerRender::buildDiff(res.a, res.b, r.diffMode, ViewerRender::MAX_DIFF_BLOCKS,
                                        [t, mine] { return t->latestSerial() != mine; });
            // A cancelled build has a null image, which must not go out as a failed difference.
            if (t->latestSerial() != mine) return;
            res.diff = d.diff;
            res.diffSize = d.size;
            res.blocks = d.blocks;
        }
        if (t->latestSerial() != mine) return;
        JobThread::deliver(self.data(), [self, res] {
            if (self && res.serial == self->serial) emit self->sigResult(res);
        });
    });
}

void ViewerRenderWorker::drop() {
    ++serial;
    std::shared_ptr<Held> h = held;
    thread.postLatest([h] {
        // Keys go with the images; a key left behind would make refresh take the null image for
        // the held source.
        h->keyA.clear();
        h->keyB.clear();
        h->decA = QImage();
        h->decB = QImage();
    });
}

void ViewerRenderWorker::release(QList<QImage> images) {
    thread.post([images = std::move(images)]() mutable { images.clear(); });
}
