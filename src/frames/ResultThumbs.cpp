#include "ResultThumbs.h"

#include "AppSettings.h"
#include "Node.h"
#include "PairTableModel.h"
#include "ResultFrameBase.h"
#include "ThreadFrmImage.h"

#include <QHeaderView>
#include <QTableView>

namespace {
AppSettings *settings() {
    return AppSettings::instance();
}
} // namespace

ResultThumbs::ResultThumbs(ResultFrameBase &frame) : QObject(&frame), f(frame) {}

ResultThumbs::~ResultThumbs() {
    stop();
}

const QPixmap *ResultThumbs::find(const QString &path) const {
    const auto it = mThumb.constFind(path);
    return it == mThumb.constEnd() ? nullptr : &*it;
}

void ResultThumbs::stop() {
    if (!trFrmImage) return;
    ThreadFrmImage *loader = trFrmImage;
    trFrmImage = nullptr;
    loader->disconnect(this);
    loader->slotStop();
    loader->wait();
    delete loader;
}

ThreadFrmImage *ResultThumbs::createLoader() {
    if (!trFrmImage) {
        trFrmImage = new ThreadFrmImage(nW, nH);
        connect(trFrmImage, &ThreadFrmImage::sig_image, this, &ResultThumbs::slotSetImage);
        trFrmImage->start(QThread::LowPriority);
    }
    return trFrmImage;
}

void ResultThumbs::request(Node *node) {
    const QString path = f.thumbPathOf(node);
    if (path.isEmpty() || mThumb.contains(path)) return;
    ThreadFrmImage *loader = createLoader();
    if (!loader->isQueued(path)) loader->appendFilePath(path);
}

void ResultThumbs::slotSetImage(QString key, QImage image) {
    if (image.isNull()) return;
    const QString slot = f.thumbKeyOfAnswer(key);
    if (slot.isEmpty()) return;
    mThumb.insert(slot, QPixmap::fromImage(image));
    f.model->refreshColumns(ResultFrameBase::COL_THUMB_A, ResultFrameBase::COL_THUMB_B);
}

void ResultThumbs::requestAppended(int first) {
    if (!bOn) return;
    QTableView *table = f.table;
    PairTableModel *model = f.model;
    const int lastOnScreen = table->viewport()->height() / 16 + 2;
    for (int r = qMax(first, qMax(0, table->rowAt(0))); r < model->rowCount() && r <= lastOnScreen; ++r) {
        request(model->row(r).a);
        request(model->row(r).b);
    }
}

void ResultThumbs::requestVisible() {
    PairTableModel *model = f.model;
    if (!bOn || model->rowCount() == 0) return;
    QTableView *table = f.table;
    const int first = qMax(0, table->rowAt(0));
    int last = table->rowAt(table->viewport()->height() - 1);
    if (last < 0) last = model->rowCount() - 1;
    for (int r = first; r <= last && r < model->rowCount(); ++r) {
        if (table->isRowHidden(r)) continue;
        const PairRow &row = model->row(r);
        if (!table->isColumnHidden(ResultFrameBase::COL_THUMB_A)) request(row.a);
        if (!table->isColumnHidden(ResultFrameBase::COL_THUMB_B)) request(row.b);
    }
}

void ResultThumbs::setSize(int width, int height) {
    nW = width > 0 ? width : settings()->getInt(VIEW_THUMBNAIL_SIZE_W);
    nH = height > 0 ? height : settings()->getInt(VIEW_THUMBNAIL_SIZE_H);
    if (width > 0) settings()->setInt(VIEW_THUMBNAIL_SIZE_W, width);
    if (height > 0) settings()->setInt(VIEW_THUMBNAIL_SIZE_H, height);
    f.applyColumnVisibility();
    QTableView *table = f.table;
    // Icons already loaded are kept and drawn at the new size.
    table->setIconSize(QSize(nW, nH));
    if (trFrmImage) trFrmImage->setImageSize(nW, nH);
    if (bOn) {
        table->verticalHeader()->setDefaultSectionSize(qMax(nH + 4, table->fontMetrics().height() + 6));
        f.slotTableVScrollValueChanged(0);
    }
}

void ResultThumbs::reset() {
    nW = settings()->getInt(VIEW_THUMBNAIL_SIZE_W);
    nH = settings()->getInt(VIEW_THUMBNAIL_SIZE_H);
    mThumb.clear();
}

void ResultThumbs::reload() {
    mThumb.clear();
    f.model->refreshColumns(ResultFrameBase::COL_THUMB_A, ResultFrameBase::COL_THUMB_B);
    f.slotTableVScrollValueChanged(0);
}
