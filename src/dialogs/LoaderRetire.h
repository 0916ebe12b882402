#pragma once
// How an owner lets go of a loader thread without waiting for it: the loader is disconnected from the
// owner, stopped, and deleted once its thread has ended (at once when it never ran or has ended).
#include <QObject>
#include <QThread>

template <typename Loader> void retireLoader(Loader *loader, QObject *owner) {
    if (!loader) return;
    if (owner) QObject::disconnect(loader, nullptr, owner, nullptr);
    QObject::connect(loader, &QThread::finished, loader, &QObject::deleteLater);
    loader->slotStop();
    // A loader that never started, or whose finished() has gone out already, sends no further one;
    // a second deleteLater is harmless.
    if (!loader->isRunning()) loader->deleteLater();
}
