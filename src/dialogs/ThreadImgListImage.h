#pragma once
// Icon loader of the image browser: one producer stage hands the listed paths one at a time (a channel
// of one slot) to one consumer stage, which decodes each into the box and sends it by sig_image, in list
// order; then the loader finishes. Unreadable files send nothing. Each loader has its own stop flag, so
// stopping one leaves others running, and a stop ends every wait at once.
#include "PipeChannel.h"

#include <QImage>
#include <QStringList>
#include <QThread>

class ThreadImgListImage : public QThread {
    Q_OBJECT
public:
    ThreadImgListImage(const QStringList &paths, int w, int h);
    ~ThreadImgListImage() override;

    // Disconnects from owner, stops, and deletes the loader once its thread has ended.
    static void retire(ThreadImgListImage *loader, QObject *owner);

signals:
    void sig_image(QString path, QImage image);

public slots:
    void slotStop();

protected:
    void run() override;

private:
    void emitImage(const QString &path, const QImage &image);

    const QStringList lPath;
    const int iW;
    const int iH;
    StopFlag bStop{false};
};
