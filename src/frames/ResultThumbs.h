#pragma once
// The thumbnails of a result frame: one ThreadFrmImage made on first need, asked for the rows in
// view (again whenever the view scrolls or grows, a few times a second at most), its answers kept
// per path and drawn as icons of the thumbnail size. The pictures near the view stay, and a
// bounded number of others beyond them (the least recently seen go first), so a scroll through a
// large table holds no more than a screenful or two at any size.
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSize>

class Node;
class QTimer;
class ResultFrameBase;
class ThreadFrmImage;

class ResultThumbs : public QObject {
    Q_OBJECT
public:
    // Pictures kept beyond those near the view: this many bytes' worth, between MIN_BEYOND and
    // MAX_BEYOND of them.
    static constexpr qint64 BEYOND_BYTES = 32 * 1024 * 1024;
    static constexpr int MIN_BEYOND = 64;
    static constexpr int MAX_BEYOND = 512;
    // Requests after a scroll come at most this often.
    static constexpr int REQUEST_GAP_MS = 40;
    // A thumbnail column is at least this much wider than the pictures.
    static constexpr int COLUMN_MARGIN = 8;

    explicit ResultThumbs(ResultFrameBase &frame);
    ~ResultThumbs() override;

    // Follows the table's scrolling and resizing (the table exists by now).
    void attach();

    // Whether thumbnails are shown (VIEW_THUMBNAIL as the frame last read it).
    bool isOn() const { return bOn; }
    void setOn(bool on) { bOn = on; }
    QSize size() const { return QSize(nW, nH); }
    ThreadFrmImage *loader() const { return trFrmImage; }
    bool has(const QString &path) const { return mThumb.contains(path); }
    int count() const { return int(mThumb.size()); }
    // The most pictures kept while nearCount of them are near the view.
    int capacity(int nearCount) const;
    // The picture of a path, null when none is loaded.
    const QPixmap *find(const QString &path) const;

    // Asks the loader for the node's picture unless it is held or queued.
    void request(Node *node);
    // Asks for the pictures of the rows in view; requests of rows that left the view are dropped
    // and the pictures far from it beyond the bound let go.
    void requestVisible();
    // The same a little later (at most every REQUEST_GAP_MS): the view scrolled or grew.
    void requestSoon();
    // Asks for the pictures of rows from first on that fit in the view (rows just appended).
    void requestAppended(int first);
    // Nodes whose path may have changed (a rename): their pictures under the present path.
    void nodesChanged(const QList<Node *> &nodes);
    // Reads the size from the settings, or sets it (and the settings) where width or height > 0.
    // A larger size loads every picture again at that size and widens the thumbnail columns.
    void setSize(int width, int height);
    // Reads the size from the settings and forgets every picture.
    void reset();
    // Forgets every picture and asks again for the rows in view.
    void reload();
    // Stops and waits for the loader.
    void stop();

public slots:
    void slotSetImage(QString key, QImage image);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPixmap pixmap;
        // When the picture was last near the view (or arrived).
        quint64 used = 0;
    };
    ThreadFrmImage *createLoader();
    // Lets go of the least recently used pictures beyond the bound.
    void evict();
    // Thumbnail columns at least as wide as the pictures.
    void fitColumns();

    ResultFrameBase &f;
    bool bOn = false;
    int nW = 32;
    int nH = 32;
    ThreadFrmImage *trFrmImage = nullptr;
    QHash<QString, Entry> mThumb;
    quint64 nUse = 0;
    // Pictures near the view at the last request.
    int nNear = 0;
    QTimer *throttle = nullptr;
};
