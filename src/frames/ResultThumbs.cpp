/*
 * Holds the table's thumbnails by path and has one loader thread fetch the missing ones. Scrolls
 * and resizes start a single-shot timer that ends in requestVisible, which stamps the pictures
 * near the view, trims the loader's queue, asks for what is missing and evicts. Answers arrive in
 * slotSetImage, which stores them and refreshes both thumbnail columns. The counter nUse orders
 * the pictures by age, and nNear carries the last near count over to the evictions made between
 * requests.
 */
#include "ResultThumbs.h"

#include "AppSettings.h"
#include "Node.h"
#include "PairTableModel.h"
#include "ResultFrameBase.h"
#include "ThreadFrmImage.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {
AppSettings *settings() {
    return AppSettings::instance();
}
} // namespace

// The frame is the QObject parent. When a parent deletes its children its own derived part is
// already gone, so the destructor, through stop(), must not touch f.
ResultThumbs::ResultThumbs(ResultFrameBase &frame) : QObject(&frame), f(frame) {
    throttle = new QTimer(this);
    throttle->setSingleShot(true);
    throttle->setInterval(REQUEST_GAP_MS);
    connect(throttle, &QTimer::timeout, this, &ResultThumbs::requestVisible);
}

ResultThumbs::~ResultThumbs() {
    stop();
}

void ResultThumbs::attach() {
    connect(f.table->verticalScrollBar(), &QScrollBar::valueChanged, this, &ResultThumbs::requestSoon);
    f.table->viewport()->installEventFilter(this);
}

bool ResultThumbs::eventFilter(QObject *watched, QEvent *event) {
    // The resize is only observed: the base class answers the event, so the viewport still handles
    // it.
    if (event->type() == QEvent::Resize) requestSoon();
    return QObject::eventFilter(watched, event);
}

const QPixmap *ResultThumbs::find(const QString &path) const {
    const auto it = mThumb.constFind(path);
    // The pointer leads into the hash, so a later insert, removal or clear can leave it dangling;
    // use it at once.
    return it == mThumb.constEnd() ? nullptr : &it->pixmap;
}

int ResultThumbs::capacity(int nearCount) const {
    // Four bytes a pixel, at least 1 so that an empty size does not divide by zero. 32 x 32 takes
    // 4096 bytes, so 8192 would fit and MAX_BEYOND cuts that to 512; 256 x 256 gives 128; 1024 x
    // 1024 gives 8, raised to MIN_BEYOND.
    const qint64 bytes = qMax<qint64>(1, qint64(nW) * nH * 4);
    return nearCount + int(qBound(qint64(MIN_BEYOND), BEYOND_BYTES / bytes, qint64(MAX_BEYOND)));
}

void ResultThumbs::stop() {
    throttle->stop();
    if (!trFrmImage) return;
    ThreadFrmImage *loader = trFrmImage;
    trFrmImage = nullptr;
    loader->disconnect(this);
    // The stop request must precede wait(), which blocks this thread until the loader's run has
    // ended; a QThread may not be deleted while it runs.
    loader->slotStop();
    loader->wait();
    delete loader;
}

ThreadFrmImage *ResultThumbs::createLoader() {
    if (!trFrmImage) {
        // Made with the size of this moment; stop() and a growing setSize() null the pointer, so
        // the next request gets a new loader.
        trFrmImage = new ThreadFrmImage(nW, nH);
        connect(trFrmImage, &ThreadFrmImage::sig_image, this, &ResultThumbs::slotSetImage);
        trFrmImage->start(QThread::LowPriority);
    }
    return trFrmImage;
}

void ResultThumbs::request(Node *node) {
    const QString path = f.thumbPathOf(node);
    // Tested before createLoader, so a node without a path or with its picture held starts no
    // thread.
    if (path.isEmpty() || mThumb.contains(path)) return;
    ThreadFrmImage *loader = createLoader();
    if (!loader->isQueued(path)) loader->appendFilePath(path);
}

void ResultThumbs::slotSetImage(QString key, QImage image) {
    // A failed load leaves no entry, so a later request for that path asks again.
    if (image.isNull()) return;
    const QString slot = f.thumbKeyOfAnswer(key);
    if (slot.isEmpty()) return;
    // The new picture takes the highest stamp so far and is thus not among the first to go. Up to
    // 32 pictures (MIN_BEYOND / 2) may pile up over the bound before an answer evicts.
    mThumb.insert(slot, {QPixmap::fromImage(image), ++nUse});
    // Evicted in bulk, not at every answer.
    if (mThumb.size() > capacity(nNear) + MIN_BEYOND / 2) evict();
    f.model->refreshColumns(ResultFrameBase::COL_THUMB_A, ResultFrameBase::COL_THUMB_B);
}

void ResultThumbs::evict() {
    const int cap = capacity(nNear);
    if (mThumb.size() <= cap) return;
    std::vector<std::pair<quint64, QString>> byUse;
    byUse.reserve(size_t(mThumb.size()));
    for (auto it = mThumb.cbegin(); it != mThumb.cend(); ++it) byUse.emplace_back(it->used, it.key());
    const size_t drop = byUse.size() - size_t(cap);
    // Only the oldest entries need to come first, not a full sort: with 600 held and a cap of 552,
    // the 48 with the lowest stamps move to the front. Equal stamps fall back to the order of the
    // paths.
    std::nth_element(byUse.begin(), byUse.begin() + qsizetype(drop), byUse.end());
    for (size_t i = 0; i < drop; ++i) mThumb.remove(byUse[i].second);
}

void ResultThumbs::requestAppended(int first) {
    if (!bOn) return;
    QTableView *table = f.table;
    PairTableModel *model = f.model;
    // Rows are taken as 16 pixels high or more: a viewport of 480 pixels gives 480 / 16 + 2 = 32
    // as the last row index asked for.
    const int lastOnScreen = table->viewport()->height() / 16 + 2;
    for (int r = qMax(first, qMax(0, table->rowAt(0))); r < model->rowCount() && r <= lastOnScreen; ++r) {
        request(model->row(r).a);
        request(model->row(r).b);
    }
}

void ResultThumbs::requestSoon() {
    // A running timer is not restarted; otherwise a steady scroll would put the request off until
    // it rests.
    if (bOn && !throttle->isActive()) throttle->start();
}

void ResultThumbs::requestVisible() {
    // A direct call also does the work of a pending timeout, so that one is dropped.
    throttle->stop();
    PairTableModel *model = f.model;
    if (!bOn || model->rowCount() == 0) return;
    QTableView *table = f.table;
    const int rows = model->rowCount();
    // rowAt gives -1 where no row lies: first then falls back to 0, and last to the final row when
    // the rows end above the viewport's bottom.
    const int first = qMax(0, table->rowAt(0));
    int last = table->rowAt(table->viewport()->height() - 1);
    if (last < 0) last = rows - 1;
    const bool showA = !table->isColumnHidden(ResultFrameBase::COL_THUMB_A);
    const bool showB = !table->isColumnHidden(ResultFrameBase::COL_THUMB_B);
    // Near the view: the rows in view and as many again above and below. Their pictures are the
    // most recently used; the others age.
    const int span = last - first + 1;
    // One stamp for the whole pass. With rows 20 to 29 in view the span is 10, and rows 10 to 39
    // are stamped.
    const quint64 stamp = ++nUse;
    int near = 0;
    for (int r = qMax(0, first - span); r < qMin(rows, last + 1 + span); ++r) {
        const PairRow &row = model->row(r);
        for (Node *n : {row.a, row.b}) {
            if (!n) continue;
            const auto it = mThumb.find(f.thumbPathOf(n));
            if (it == mThumb.end()) continue;
            it->used = stamp;
            ++near;
        }
    }
    // Set before evict() below: the near pictures hold the highest stamp and are counted in the
    // capacity, so that call keeps them.
    nNear = near;
    QSet<QString> wanted;
    QList<Node *> ask;
    for (int r = first; r <= last && r < rows; ++r) {
        if (table->isRowHidden(r)) continue;
        const PairRow &row = model->row(r);
        if (showA && row.a) ask << row.a;
        if (showB && row.b) ask << row.b;
    }
    for (Node *n : std::as_const(ask)) wanted.insert(f.thumbPathOf(n));
    // What was asked for rows that have left the view waits no more.
    if (trFrmImage) trFrmImage->keepOnly(wanted);
    // Held and queued paths are passed over in request(), so asking again for an unchanged view
    // loads nothing twice.
    for (Node *n : std::as_const(ask)) request(n);
    evict();
}

void ResultThumbs::nodesChanged(const QList<Node *> &nodes) {
    if (!bOn) return;
    for (Node *n : nodes)
        if (n && f.model->hasNode(n)) request(n);
}

void ResultThumbs::fitColumns() {
    if (!bOn) return;
    // Columns are only widened: with nW 128 a section of 100 becomes 136, and one of 200 keeps its
    // width.
    QHeaderView *header = f.table->horizontalHeader();
    for (int c : {int(ResultFrameBase::COL_THUMB_A), int(ResultFrameBase::COL_THUMB_B)})
        if (!header->isSectionHidden(c) && header->sectionSize(c) < nW + COLUMN_MARGIN)
            header->resizeSection(c, nW + COLUMN_MARGIN);
}

void ResultThumbs::setSize(int width, int height) {
    const QSize old(nW, nH);
    // A value of 0 or less means the stored setting; only a positive one is written back.
    nW = width > 0 ? width : settings()->getInt(VIEW_THUMBNAIL_SIZE_W);
    nH = height > 0 ? height : settings()->getInt(VIEW_THUMBNAIL_SIZE_H);
    if (width > 0) settings()->setInt(VIEW_THUMBNAIL_SIZE_W, width);
    if (height > 0) settings()->setInt(VIEW_THUMBNAIL_SIZE_H, height);
    f.applyColumnVisibility();
    QTableView *table = f.table;
    table->setIconSize(QSize(nW, nH));
    // One larger side is enough: going from 128 x 96 to 64 x 128 reloads, as the held pictures are
    // too low.
    const bool grew = nW > old.width() || nH > old.height();
    if (grew) {
        // Every picture loads again at the new size; those on their way are of the old size, so
        // that loader's answers are not waited for.
        if (trFrmImage) {
            ThreadFrmImage *loader = trFrmImage;
            trFrmImage = nullptr;
            ThreadFrmImage::retire(loader, this);
        }
        mThumb.clear();
        nNear = 0;
    }
    // A smaller size draws the pictures held smaller.
    if (trFrmImage) trFrmImage->setImageSize(nW, nH);
    if (!bOn) return;
    // Room for the picture or for a line of text, whichever is taller.
    table->verticalHeader()->setDefaultSectionSize(qMax(nH + 4, table->fontMetrics().height() + 6));
    fitColumns();
    if (grew) f.model->refreshColumns(ResultFrameBase::COL_THUMB_A, ResultFrameBase::COL_THUMB_B);
    f.slotTableVScrollValueChanged(0);
}

void ResultThumbs::reset() {
    nW = settings()->getInt(VIEW_THUMBNAIL_SIZE_W);
    nH = settings()->getInt(VIEW_THUMBNAIL_SIZE_H);
    mThumb.clear();
    nNear = 0;
}

void ResultThumbs::reload() {
    // Cleared first, because request() skips every path still held.
    mThumb.clear();
    nNear = 0;
    fitColumns();
    f.model->refreshColumns(ResultFrameBase::COL_THUMB_A, ResultFrameBase::COL_THUMB_B);
    f.slotTableVScrollValueChanged(0);
}
