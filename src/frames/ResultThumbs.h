#pragma once
// The thumbnails of a result frame: one ThreadFrmImage made on first need, asked only for the
// rows in view, its answers kept per path and drawn as icons of the thumbnail size.
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>

class Node;
class ResultFrameBase;
class ThreadFrmImage;

class ResultThumbs : public QObject {
    Q_OBJECT
public:
    explicit ResultThumbs(ResultFrameBase &frame);
    ~ResultThumbs() override;

    // Whether thumbnails are shown (VIEW_THUMBNAIL as the frame last read it).
    bool isOn() const { return bOn; }
    void setOn(bool on) { bOn = on; }
    QSize size() const { return QSize(nW, nH); }
    ThreadFrmImage *loader() const { return trFrmImage; }
    bool has(const QString &path) const { return mThumb.contains(path); }
    // The picture of a path, null when none is loaded.
    const QPixmap *find(const QString &path) const;

    // Asks the loader for the node's picture unless it is held or queued.
    void request(Node *node);
    // Asks for the pictures of the rows in view.
    void requestVisible();
    // Asks for the pictures of rows from first on that fit in the view (rows just appended).
    void requestAppended(int first);
    // Reads the size from the settings, or sets it (and the settings) where width or height > 0.
    void setSize(int width, int height);
    // Reads the size from the settings and forgets every picture.
    void reset();
    // Forgets every picture and asks again for the rows in view.
    void reload();
    // Stops and waits for the loader.
    void stop();

public slots:
    void slotSetImage(QString key, QImage image);

private:
    ThreadFrmImage *createLoader();

    ResultFrameBase &f;
    bool bOn = false;
    int nW = 32;
    int nH = 32;
    ThreadFrmImage *trFrmImage = nullptr;
    QHash<QString, QPixmap> mThumb;
};
