#pragma once
// Shared part of the two-stage maintenance pipelines (re-node and re-edge): progress, the
// stop flag, signals, the pair linking step, and nodes removed during the run, which are
// freed only with the controller (after the caller received sig_deleteNode).
#include "DataBinBase.h"
#include "PipeChannel.h"
#include "PipeStage.h"

#include <QMutex>
#include <QSet>
#include <QThread>

#include <cstdio>
#include <memory>

class ThreadBinMaint : public QThread {
    Q_OBJECT

public:
    ~ThreadBinMaint() override;

    Data *data;
    int iprog = 0;
    int iprogMax = 0;
    QMutex mutex;
    bool bOk = true;

    void progressStep();
    void setProgress(int value, int max);
    bool stopping() const { return pStop->load(); }

signals:
    void sig_newEdge(Edge *edge);
    void sig_updateEdge(Edge *edge);
    void sig_deleteNode(Node *node);
    void sig_progVal(int iprog);
    void sig_progRange(int min, int max);

protected:
    ThreadBinMaint(Data *data, StopFlag *stop);

    DataBinBase *bin() const { return dynamic_cast<DataBinBase *>(data); }
    // Takes a node whose file is gone out of the graph and reports it.
    void dropNode(Node *node);
    // Links a to b when their key is not empty, or refreshes the key of their edge.
    // updateEmpty: an existing edge also takes an empty key.
    void linkPair(Node *a, Node *b, QSet<QPair<Node *, Node *>> &pairDone, bool updateEmpty);
    // Runs producer and consumer to their end (both watch the stop flag).
    template <typename T>
    void runTwoStages(int capacity, const std::function<void(PipeChannel<T> &)> &producer,
                      const std::function<void(PipeChannel<T> &)> &consumer) {
        pStop->store(false);
        if (DataBinBase *d = bin()) d->deferFrees();
        PipeChannel<T> ch(capacity);
        StopFlag &stop = *pStop;
        auto onError = [this](const QString &what, bool) {
            QMutexLocker lock(&mutex);
            bOk = false;
            lock.unlock();
            std::fprintf(stderr, "ERR: %s\n", what.toLocal8Bit().constData());
            pStop->store(true);
        };
        PipeStage prod([&] { producer(ch); }, [&] { Pipe::endProducer(ch, stop); }, onError);
        PipeStage cons([&] { consumer(ch); }, nullptr, onError);
        prod.start(QThread::InheritPriority);
        cons.start(QThread::InheritPriority);
        prod.setPriority(prioritySetting());
        cons.setPriority(prioritySetting());
        prod.wait();
        cons.wait();
        if (DataBinBase *d = bin()) lRetiredEdges += d->endDeferFrees();
    }
    static QThread::Priority prioritySetting();

    StopFlag *pStop;

private:
    QList<Node *> lRetiredNodes;
    QList<Edge *> lRetiredEdges;
};
