#pragma once
// A scroll area that shows one image at a display size of its own without making a scaled copy: each
// paint draws only the visible part, nearest neighbour (as Qt::FastTransformation). A zoom change is a
// repaint, whatever the size. It can show a text in place of the image ("File Not Found") and overlay
// rectangles (marks) given in display coordinates.
#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

class ImageScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Mark {
        QRect rect; // display coordinates, both corners drawn
        QColor color;
    };

    explicit ImageScrollView(QWidget *parent = nullptr);

    // A null image clears the picture. The display size is the image's own size when not given.
    void setImage(const QImage &image, const QSize &displaySize = QSize());
    void setDisplaySize(const QSize &size);
    const QImage &image() const { return img; }
    QSize displaySize() const { return dispSize; }
    bool hasImage() const { return !img.isNull() && !dispSize.isEmpty(); }

    void setText(const QString &text);
    QString text() const { return txt; }

    void setMarks(const QList<Mark> &marks);
    QList<Mark> marks() const { return markList; }

    // Image, text and marks gone.
    void clear();

    // The image pixel shown at a display position (clamped into the image); 0 without an image.
    QRgb pixelAtDisplay(const QPoint &pos) const;

    void setScroll(int h, int v);
    QPoint scroll() const;

protected:
    // Dragging with the mouse: startDrag keeps the press point and a scroll position (this view's
    // own by default); dragTo scrolls to that position moved by the mouse's way since, the picture
    // following the mouse (withMouse) or going against it.
    void startDrag(const QPoint &pos) { startDrag(pos, scroll()); }
    void startDrag(const QPoint &pos, const QPoint &origin);
    void dragTo(const QPoint &pos, bool withMouse);
    QPoint dragPress;
    QPoint dragOrigin;

    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateBars();

    QImage img;
    QSize dispSize;
    QString txt;
    QList<Mark> markList;
};
