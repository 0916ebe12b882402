/*
 * Keeps the image unscaled beside a display size and lets the scroll bars choose which part is
 * painted. Setters for image, size, text and marks store their value and request a viewport
 * repaint; a change of image or display size also goes through updateBars() to renew the scroll
 * ranges. Marks and pixel lookups use display coordinates, with the origin at the picture's top
 * left corner, and paintEvent() subtracts the scroll offset to reach viewport coordinates.
 */
#include "ImageScrollView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

ImageScrollView::ImageScrollView(QWidget *parent) : QAbstractScrollArea(parent) {
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    updateBars();
}

void ImageScrollView::setImage(const QImage &image, const QSize &displaySize) {
    img = image;
    // A valid but empty size such as 0 x 5 is kept; hasImage() is then false and no picture is
    // drawn.
    dispSize = image.isNull() ? QSize() : (displaySize.isValid() ? displaySize : image.size());
    updateBars();
    viewport()->update();
}

void ImageScrollView::setDisplaySize(const QSize &size) {
    if (img.isNull() || size == dispSize) return;
    dispSize = size;
    updateBars();
    viewport()->update();
}

void ImageScrollView::setText(const QString &text) {
    txt = text;
    viewport()->update();
}

void ImageScrollView::setMarks(const QList<Mark> &marks) {
    markList = marks;
    viewport()->update();
}

void ImageScrollView::clear() {
    img = QImage();
    dispSize = QSize();
    txt.clear();
    markList.clear();
    updateBars();
    viewport()->update();
}

QRgb ImageScrollView::pixelAtDisplay(const QPoint &pos) const {
    if (!hasImage()) return 0;
    // hasImage() has ruled out a zero divisor, and the 64-bit product cannot overflow. An image
    // 100 wide shown at 400 maps x = 399 to 39900 / 400 = 99; x = 400 would give 100 and is
    // clamped to 99.
    const int x = qBound(0, int(qint64(pos.x()) * img.width() / dispSize.width()), img.width() - 1);
    const int y = qBound(0, int(qint64(pos.y()) * img.height() / dispSize.height()), img.height() - 1);
    return img.pixel(x, y);
}

void ImageScrollView::setScroll(int h, int v) {
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
}

QPoint ImageScrollView::scroll() const {
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void ImageScrollView::startDrag(const QPoint &pos, const QPoint &origin) {
    dragPress = pos;
    dragOrigin = origin;
}

void ImageScrollView::dragTo(const QPoint &pos, bool withMouse) {
    // Each move is measured from the press point, so rounding or clamping does not add up. With
    // press 100, mouse 130 and origin 50, withMouse scrolls to 20, otherwise to 80.
    const QPoint way = withMouse ? dragPress - pos : pos - dragPress;
    setScroll(dragOrigin.x() + way.x(), dragOrigin.y() + way.y());
}

void ImageScrollView::updateBars() {
    const QSize vp = viewport()->size();
    const QSize d = hasImage() ? dispSize : QSize(0, 0);
    horizontalScrollBar()->setPageStep(vp.width());
    verticalScrollBar()->setPageStep(vp.height());
    // A display 1000 wide in a viewport of 300 scrolls from 0 to 700. A smaller display gets the
    // range 0 to 0, which also pulls an old scroll value back to 0.
    horizontalScrollBar()->setRange(0, qMax(0, d.width() - vp.width()));
    verticalScrollBar()->setRange(0, qMax(0, d.height() - vp.height()));
}

void ImageScrollView::resizeEvent(QResizeEvent *e) {
    QAbstractScrollArea::resizeEvent(e);
    updateBars();
}

void ImageScrollView::scrollContentsBy(int, int) {
    // The text stays in the viewport's corner while picture and marks move, so everything is
    // repainted instead of shifting the pixels already there.
    viewport()->update();
}

void ImageScrollView::paintEvent(QPaintEvent *e) {
    QPainter p(viewport());
    const QPoint off = scroll();
    if (hasImage()) {
        // The visible part of the display, mapped back to whole source pixels, drawn unsmoothed.
        const QRect visible = QRect(off, viewport()->size()).intersected(QRect(QPoint(0, 0), dispSize));
        if (!visible.isEmpty()) {
            const double fx = double(img.width()) / dispSize.width();
            const double fy = double(img.height()) / dispSize.height();
            // Rounds outwards so that partly visible source pixels are included. With an image 10
            // wide shown at 40, visible columns 6 to 13 give floor(1.5) = 1 and ceil(3.5) = 4, so
            // source columns 1 to 3 are drawn.
            const int sx0 = qBound(0, int(std::floor(visible.left() * fx)), img.width() - 1);
            const int sy0 = qBound(0, int(std::floor(visible.top() * fy)), img.height() - 1);
            const int sx1 = qBound(sx0 + 1, int(std::ceil((visible.right() + 1) * fx)), img.width());
            const int sy1 = qBound(sy0 + 1, int(std::ceil((visible.bottom() + 1) * fy)), img.height());
            const QRectF source(sx0, sy0, sx1 - sx0, sy1 - sy0);
            // The target is computed from the whole source pixels, not from the visible part, and
            // may start outside the viewport: in the example above at 1 / 0.25 - 6 = -2. This
            // keeps the pixel grid in place while scrolling.
            const QRectF target(sx0 / fx - off.x(), sy0 / fy - off.y(), (sx1 - sx0) / fx, (sy1 - sy0) / fy);
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.setClipRect(e->rect());
            p.drawImage(target, img, source);
        }
    }
    for (const Mark &m : markList) {
        p.setPen(QPen(m.color, 1, Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m.rect.translated(-off));
    }
    if (!txt.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(viewport()->rect().adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, txt);
    }
}
