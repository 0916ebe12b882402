/*
 * Runs a short two-stage pipeline inside its own thread: one stage feeds paths into a channel, the
 * other decodes them and emits the images. The stages share the channel and the atomic stop flag,
 * and run() outlives both.
 */
#include "ThreadImgListImage.h"

#include "ImageDecode.h"
#include "LoaderRetire.h"
#include "PipeStage.h"
#include "ThreadPipeBase.h"

ThreadImgListImage::ThreadImgListImage(const QStringList &paths, int w, int h) : lPath(paths), iW(w), iH(h) {}

ThreadImgListImage::~ThreadImgListImage() {
    slotStop();
    // run() and its stages use this object's members, so destruction waits for them.
    wait();
}

void ThreadImgListImage::retire(ThreadImgListImage *loader, QObject *owner) {
    retireLoader(loader, owner);
}

void ThreadImgListImage::slotStop() {
    bStop.store(true);
}

void ThreadImgListImage::emitImage(const QString &path, const QImage &image) {
    // Tested after the decode, so an image finished after a stop is dropped.
    if (!bStop.load()) emit sig_image(path, image);
}

void ThreadImgListImage::run() {
    if (bStop.load()) return;
    PipeChannel<QString> channel(1);
    PipeStage producer(
        [this, &channel] {
            // A failed hand-on ends the loop, leaving the remaining paths unsent.
            for (const QString &p : lPath)
                if (!Pipe::handOn(channel, p, bStop)) break;
        },
        [this, &channel] { Pipe::endProducer(channel, bStop); }, nullptr);
    PipeStage consumer(
        [this, &channel] {
            Pipe::consumeSingle(channel, bStop, [this](const QString &p) {
                if (p.isEmpty()) return; // end marker of an empty list
                const QImage img = decodeImageFile(p, QSize(iW, iH));
                if (!img.isNull()) emitImage(p, img);
            });
        },
        nullptr, nullptr);
    producer.start(QThread::InheritPriority);
    consumer.start(QThread::InheritPriority);
    const QThread::Priority prio = pipelinePriority();
    // Qt can change the priority of a running thread only, hence start first, set afterwards, and
    // skip a stage that has already finished.
    for (PipeStage *s : {&producer, &consumer})
        if (s->isRunning()) s->setPriority(prio);
    // Both stages capture the channel by reference, so neither may still run when it goes out of
    // scope.
    producer.wait();
    consumer.wait();
}
