// Pipeline channels: hand-over, end markers, bounds, stop, fan-in, fan-out, spreading and sharing.
#include "PipeChannel.h"
#include "PipeStage.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

// Hang guard of a wait that a stop or an end should cut short.
constexpr int kGuardMs = 30000;

// A wait slice longer than the hang guard, for one test: a consumer that ends within the guard
// was woken by its producer's end, since the slice could not have run out yet.
struct LongSlice {
    static constexpr int kMs = 2 * kGuardMs;
    const int old = PipeTiming::sliceMs();
    LongSlice() { PipeTiming::setSliceMs(kMs); }
    ~LongSlice() { PipeTiming::setSliceMs(old); }
};

// True when the thread ends within the guard. A thread that misses it is still waited out (its
// long slice ends it), so the test reports a failure instead of destroying a running thread.
bool endsWithinGuard(QThread *t) {
    if (t->wait(kGuardMs)) return true;
    t->wait();
    return false;
}

} // namespace

class TstBinChannel : public QObject {
    Q_OBJECT

private slots:
    void lockedQueueBasics() {
        LockedQueue<QStringList> q;
        q.enqueue(QStringList{"a", "b"});
        q.enqueue(QStringList{});
        QCOMPARE(q.size(), 2); // a list is one item
        QCOMPARE(q.at(0), (QStringList{"a", "b"}));
        QCOMPARE(q.size(), 2); // at() leaves the item
        QCOMPARE(q.takeFirst(), (QStringList{"a", "b"}));
        QStringList rest;
        QVERIFY(q.tryTakeFirst(rest));
        QVERIFY(rest.isEmpty());
        QVERIFY(!q.tryTakeFirst(rest));
    }

    void producerWithNothingSendsOneMarker() {
        StopFlag stop{false};
        PipeChannel<QString> ch(4);
        QCOMPARE(ch.status.get(), int(STAGE_IDLE));
        Pipe::endProducer(ch, stop);
        QCOMPARE(ch.status.get(), int(STAGE_FINISHED));
        QStringList got;
        QVERIFY(Pipe::consumeSingle(ch, stop, [&](const QString &s) { got << s; }));
        QCOMPARE(got, QStringList{QString()});
        QCOMPARE(ch.free.available(), 4); // every slot given back
    }

    void itemsArriveInOrderAndNoMarkerAfterItems() {
        StopFlag stop{false};
        PipeChannel<int> ch(2);
        std::unique_ptr<QThread> prod(QThread::create([&] {
            for (int i = 1; i <= 20; ++i)
                Pipe::handOn(ch, i, stop);
            Pipe::endProducer(ch, stop);
        }));
        prod->start();
        QList<int> got;
        QVERIFY(Pipe::consumeSingle(ch, stop, [&](int v) { got << v; }));
        prod->wait();
        QCOMPARE(got.size(), 20);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(got[i], i + 1);
    }

    // The consumer must not end while the producer is still idle or handing on.
    void consumerWaitsForRunningProducer() {
        StopFlag stop{false};
        PipeChannel<int> ch(3);
        std::atomic<bool> ended{false};
        QList<int> got;
        std::unique_ptr<QThread> cons(QThread::create([&] {
            Pipe::consumeSingle(ch, stop, [&](int v) { got << v; });
            ended = true;
        }));
        cons->start();
        QTest::qWait(150);
        QVERIFY(!ended); // status 1
        QVERIFY(Pipe::handOn(ch, 7, stop));
        QTest::qWait(150);
        QVERIFY(!ended); // status 2, queue drained
        Pipe::endProducer(ch, stop);
        QVERIFY(cons->wait(kGuardMs));
        QVERIFY(ended);
        QCOMPARE(got, QList<int>{7}); // no marker: something was handed on
    }

    void capacityBoundsQueuedPlusInProcess() {
        StopFlag stop{false};
        PipeChannel<int> ch(2);
        QSemaphore release;
        std::atomic<int> handed{0};
        std::unique_ptr<QThread> prod(QThread::create([&] {
            for (int i = 0; i < 3; ++i) {
                Pipe::handOn(ch, i, stop);
                ++handed;
            }
            Pipe::endProducer(ch, stop);
        }));
        std::unique_ptr<QThread> cons(
            QThread::create([&] { Pipe::consumeSingle(ch, stop, [&](int) { release.acquire(); }); }));
        prod->start();
        QTRY_COMPARE_WITH_TIMEOUT(handed.load(), 2, kGuardMs);
        cons->start();
        QTest::qWait(200); // consumer has taken item 0 but not finished it
        QCOMPARE(handed.load(), 2);
        release.release(1); // finish item 0: one slot frees
        QTRY_COMPARE_WITH_TIMEOUT(handed.load(), 3, kGuardMs);
        release.release(10);
        QVERIFY(prod->wait(kGuardMs));
        QVERIFY(cons->wait(kGuardMs));
    }

    void zeroCapacityIsRaisedToOne() {
        StopFlag stop{false};
        PipeChannel<int> ch(0);
        QCOMPARE(ch.free.available(), 1);
        QVERIFY(Pipe::handOn(ch, 1, stop));
    }

    // A stop ends a waiting consumer and a producer blocked on a full channel (each looks at
    // the flag once per wait slice); queued items stay in the queue.
    void stopEndsEveryWaitPromptly() {
        StopFlag stop{false};
        PipeChannel<int> ch(1);
        QVERIFY(Pipe::handOn(ch, 1, stop));
        std::atomic<bool> prodResult{true};
        std::unique_ptr<QThread> prod(QThread::create([&] { prodResult = Pipe::handOn(ch, 2, stop); }));
        PipeChannel<int> idle(1);
        std::atomic<bool> consResult{true};
        std::unique_ptr<QThread> cons(
            QThread::create([&] { consResult = Pipe::consumeSingle(idle, stop, [](int) {}); }));
        prod->start();
        cons->start();
        QTest::qWait(100);
        stop = true;
        QVERIFY(prod->wait(kGuardMs));
        QVERIFY(cons->wait(kGuardMs));
        QVERIFY(!prodResult);
        QVERIFY(!consResult);
        QCOMPARE(ch.queue.size(), 1);
        // a stopped producer still finishes its status; a full channel gets no marker
        Pipe::endProducer(idle, stop);
        QCOMPARE(idle.status.get(), int(STAGE_FINISHED));
    }

    void fanInEndsWhenAllProducersFinish() {
        LongSlice slice;
        StopFlag stop{false};
        QSemaphore free(5), used;
        LockedQueue<int> q;
        StageStatus s1, s2;
        QList<StageStatus *> sts{&s1, &s2};
        QList<int> got;
        std::atomic<bool> ended{false};
        std::unique_ptr<QThread> cons(QThread::create([&] {
            Pipe::consumeFanIn(free, used, q, sts, stop, [&](int v) { got << v; });
            ended = true;
        }));
        cons->start();
        std::unique_ptr<QThread> p1(QThread::create([&] {
            for (int i = 0; i < 10; ++i)
                Pipe::handOn(free, used, q, s1, 100 + i, stop);
            Pipe::endProducer(free, used, q, s1, stop);
        }));
        p1->start();
        QVERIFY(p1->wait(kGuardMs));
        QTest::qWait(100);
        QVERIFY(!ended);                            // producer 2 still idle
        Pipe::endProducer(free, used, q, s2, stop); // hands one marker (0)
        QVERIFY(endsWithinGuard(cons.get()));       // woken by the end, not by the slice
        QCOMPARE(got.size(), 11);
        QCOMPARE(got.count(0), 1);
    }

    // Consumers that share their items: while one is held up on its first item, the others take
    // its backlog once their own is done; every item is worked once, each channel gets all its
    // slots back, and every consumer ends once nothing is left anywhere.
    void sharedConsumersTakeAHeldUpOnesBacklog() {
        StopFlag stop{false};
        constexpr int kEach = 20;
        std::vector<std::unique_ptr<PipeChannel<int>>> owned;
        QList<PipeChannel<int> *> chs;
        for (int c = 0; c < 3; ++c) {
            owned.push_back(std::make_unique<PipeChannel<int>>(kEach));
            chs << owned.back().get();
            for (int i = 0; i < kEach; ++i)
                QVERIFY(Pipe::handOn(*chs[c], 1 + c * 100 + i, stop));
            Pipe::endProducer(*chs[c], stop);
        }
        QSemaphore entered, gate;
        QList<int> got[3];
        bool ended[3] = {false, false, false};
        const auto consumer = [&](int c) {
            return QThread::create([&, c] {
                ended[c] = Pipe::consumeShared(*chs[c], chs, stop, [&, c](int v) {
                    if (c == 0 && got[0].isEmpty()) {
                        entered.release();
                        gate.acquire();
                    }
                    got[c] << v;
                });
            });
        };
        std::unique_ptr<QThread> held(consumer(0));
        held->start();
        QVERIFY(entered.tryAcquire(1, kGuardMs));
        std::unique_ptr<QThread> a(consumer(1)), b(consumer(2));
        a->start();
        b->start();
        QVERIFY(endsWithinGuard(a.get()));
        QVERIFY(endsWithinGuard(b.get()));
        gate.release();
        QVERIFY(endsWithinGuard(held.get()));
        QVERIFY(ended[0] && ended[1] && ended[2]);
        QCOMPARE(got[0], QList<int>{1});
        QList<int> all = got[0] + got[1] + got[2];
        std::sort(all.begin(), all.end());
        QList<int> expected;
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < kEach; ++i)
                expected << 1 + c * 100 + i;
        QCOMPARE(all, expected);
        for (PipeChannel<int> *ch : chs)
            QCOMPARE(ch->free.available(), kEach);
    }

    void fanOutRoundRobinAndPassOver() {
        StopFlag stop{false};
        PipeChannel<int> w0(1), w1(1), w2(1);
        QList<PipeChannel<int> *> ws{&w0, &w1, &w2};
        std::atomic<int> counter{-1};
        QCOMPARE(Pipe::handOnFanOut(ws, counter, 1, stop), 0);
        QCOMPARE(Pipe::handOnFanOut(ws, counter, 2, stop), 1);
        // worker 2 full: the next item for it goes to worker... first fill w2
        QCOMPARE(Pipe::handOnFanOut(ws, counter, 3, stop), 2);
        QCOMPARE(counter.load(), 2);
        // all full now: free worker 1 only; the next try starts at 0, passes 0 after 500 ms
        QCOMPARE(w1.queue.takeFirst(), 2);
        w1.free.release();
        QElapsedTimer t;
        t.start();
        QCOMPARE(Pipe::handOnFanOut(ws, counter, 4, stop), 1);
        QVERIFY(t.elapsed() >= 450);
        QCOMPARE(counter.load(), 0); // passing over does not move the counter
        // with every worker full a stop ends the attempts
        std::atomic<int> r{99};
        std::unique_ptr<QThread> prod(QThread::create([&] { r = Pipe::handOnFanOut(ws, counter, 5, stop); }));
        prod->start();
        QTest::qWait(100);
        stop = true;
        QVERIFY(prod->wait(kGuardMs));
        QCOMPARE(r.load(), -1);
    }

    // A producer's end wakes its consumer at once: the consumer must not sit out a wait
    // slice to learn of it. The slice is made longer than the guard, so the guard checks the
    // wake-up, not speed.
    void consumerEndsAtOnceAfterProducerEnds_data() {
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("fanIn");
        QTest::newRow("single, items") << 3 << false;
        QTest::newRow("single, nothing (marker)") << 0 << false;
        QTest::newRow("fan-in, items") << 3 << true;
        QTest::newRow("fan-in, nothing (marker)") << 0 << true;
    }
    void consumerEndsAtOnceAfterProducerEnds() {
        QFETCH(int, items);
        QFETCH(bool, fanIn);
        LongSlice slice;
        for (int round = 0; round < 5; ++round) {
            StopFlag stop{false};
            PipeChannel<int> ch(8);
            StageStatus other(STAGE_FINISHED); // a fan-in partner that ended long ago
            QList<StageStatus *> producers{&ch.status, &other};
            std::atomic<bool> drained{false};
            std::atomic<int> got{0};
            std::unique_ptr<QThread> cons(QThread::create([&] {
                auto take = [&](int) { ++got; };
                drained = fanIn ? Pipe::consumeFanIn(ch.free, ch.used, ch.queue, producers, stop, take)
                                : Pipe::consumeSingle(ch, stop, take);
            }));
            cons->start();
            QTest::qWait(20); // the consumer is waiting for its first item
            // The last items and the end come back to back: after taking the items the consumer
            // must learn of the end from the wake-up, not from its next wait slice.
            for (int i = 0; i < items; ++i)
                QVERIFY(Pipe::handOn(ch, i + 1, stop));
            Pipe::endProducer(ch, stop);
            QVERIFY2(endsWithinGuard(cons.get()), "the consumer sat out its wait slice after the end");
            QVERIFY(drained);
            QCOMPARE(got.load(), qMax(items, 1)); // the marker when nothing was handed on
        }
    }

    // Chunks of a large item: a full worker is passed over at once, the round-robin order is
    // kept while workers have room, only all-full waits, and a stop ends that wait.
    void spreadPassesOverFullWorkersAtOnce() {
        StopFlag stop{false};
        PipeChannel<int> w0(2), w1(2), w2(2);
        QList<PipeChannel<int> *> ws{&w0, &w1, &w2};
        std::atomic<int> counter{-1};
        QList<int> order;
        for (int i = 0; i < 3; ++i)
            order << Pipe::handOnSpread(ws, counter, 10 + i, stop);
        QCOMPARE(order, (QList<int>{0, 1, 2}));
        // A second round fills every worker.
        QCOMPARE(Pipe::handOnSpread(ws, counter, 20, stop), 0);
        QCOMPARE(Pipe::handOnSpread(ws, counter, 21, stop), 1);
        QCOMPARE(Pipe::handOnSpread(ws, counter, 22, stop), 2);
        QCOMPARE(w2.queue.size(), 2);
        // Free a slot of worker 1 only: the chunk meant for (full) worker 0 goes there at once.
        QCOMPARE(w1.queue.takeFirst(), 11);
        w1.free.release();
        QCOMPARE(Pipe::handOnSpread(ws, counter, 23, stop), 1);
        QCOMPARE(counter.load(), 1);
        // Every worker full: the step waits and a stop ends it.
        std::atomic<int> r{99};
        std::unique_ptr<QThread> prod(
            QThread::create([&] { r = Pipe::handOnSpread(ws, counter, 24, stop); }));
        prod->start();
        QTest::qWait(60);
        QCOMPARE(r.load(), 99);
        stop = true;
        QVERIFY(prod->wait(kGuardMs));
        QCOMPARE(r.load(), -1);
        // Items of one worker keep their order.
        QCOMPARE(w0.queue.at(0), 10);
        QCOMPARE(w0.queue.at(1), 20);
    }

    // A worker with more free slots (a shorter queue, or no item in work) takes the chunk
    // before the round-robin one.
    void spreadPrefersTheLeastLoadedWorker() {
        StopFlag stop{false};
        PipeChannel<int> w0(3), w1(3), w2(3);
        QList<PipeChannel<int> *> ws{&w0, &w1, &w2};
        std::atomic<int> counter{-1};
        QCOMPARE(Pipe::handOnSpread(ws, counter, 1, stop), 0);
        QCOMPARE(Pipe::handOnSpread(ws, counter, 2, stop), 1);
        // Worker 2 is next in turn, but worker 1 finished its item and has every slot free.
        QCOMPARE(w1.queue.takeFirst(), 2);
        w1.free.release();
        QCOMPARE(Pipe::handOnSpread(ws, counter, 3, stop), 2);
        QCOMPARE(Pipe::handOnSpread(ws, counter, 4, stop), 1);
        // All have one item: round robin again, after worker 1.
        QCOMPARE(Pipe::handOnSpread(ws, counter, 5, stop), 2);
        QCOMPARE(Pipe::handOnSpread(ws, counter, 6, stop), 0);
    }

    // Workers fed a channel each share their items out: while one worker is held on an item,
    // the others take the items waiting in its queue. Every item is worked once, every slot goes
    // back to the channel it came from, and a worker whose own producer ended and whose own
    // queue is empty still takes what waits elsewhere before it ends.
    void sharingWorkersTakeWaitingItems() {
        StopFlag stop{false};
        constexpr int kCap = 8;
        PipeChannel<int> w0(kCap), w1(kCap), w2(kCap);
        QList<PipeChannel<int> *> ws{&w0, &w1, &w2};
        QSemaphore held, hold;
        QMutex m;
        QList<int> worked[3];
        auto worker = [&](int k) {
            return QThread::create([&, k] {
                Pipe::consumeShared(*ws[k], ws, stop, [&, k](int v) {
                    if (v == 1) {
                        held.release();
                        hold.acquire();
                    }
                    QMutexLocker lock(&m);
                    worked[k] << v;
                });
            });
        };
        std::unique_ptr<QThread> t0(worker(0)), t1, t2;
        // Lets worker 0 go and waits for every worker on every way out, a failed check included.
        struct Release {
            QSemaphore &hold;
            std::unique_ptr<QThread> *threads[3];
            ~Release() {
                hold.release(100);
                for (auto *t : threads)
                    if (*t) (*t)->wait();
            }
        } release{hold, {&t0, &t1, &t2}};
        t0->start();
        QVERIFY(Pipe::handOn(w0, 1, stop));
        QVERIFY(held.tryAcquire(1, kGuardMs)); // worker 0 is held on item 1
        for (int v = 2; v <= 6; ++v)
            QVERIFY(Pipe::handOn(w0, v, stop));
        // Every producer ends before the other workers start: they find their own queues empty
        // and their producers finished, and must still take worker 0's items.
        for (PipeChannel<int> *w : ws)
            Pipe::endProducer(*w, stop);
        t1.reset(worker(1));
        t2.reset(worker(2));
        t1->start();
        t2->start();
        QVERIFY(endsWithinGuard(t1.get()));
        QVERIFY(endsWithinGuard(t2.get()));
        {
            QMutexLocker lock(&m);
            QList<int> others = worked[1] + worked[2];
            others.removeAll(0); // end markers of the channels that got nothing
            std::sort(others.begin(), others.end());
            QCOMPARE(others, (QList<int>{2, 3, 4, 5, 6}));
            QVERIFY(worked[0].isEmpty());
        }
        QCOMPARE(w0.free.available(), kCap - 1); // item 1 is still in work
        hold.release();
        QVERIFY(endsWithinGuard(t0.get()));
        QCOMPARE(worked[0], QList<int>{1});
        for (PipeChannel<int> *w : ws) {
            QCOMPARE(w->free.available(), kCap);
            QCOMPARE(w->queue.size(), 0);
        }
    }

    // A stop ends a sharing worker that waits for items.
    void sharingWorkerEndsOnStop() {
        StopFlag stop{false};
        PipeChannel<int> w0(2), w1(2);
        QList<PipeChannel<int> *> ws{&w0, &w1};
        std::atomic<int> result{-1};
        std::unique_ptr<QThread> t(QThread::create(
            [&] { result = Pipe::consumeShared(w0, ws, stop, [](int) {}) ? 1 : 0; }));
        t->start();
        QTest::qWait(60);
        QCOMPARE(result.load(), -1);
        stop = true;
        QVERIFY(endsWithinGuard(t.get()));
        QCOMPARE(result.load(), 0);
    }

    void stageRunsExitOnErrorAndReportsIt() {
        StopFlag stop{false};
        PipeChannel<int> out(2);
        QString what;
        bool bad = false;
        PipeStage st([] { throw std::bad_alloc(); }, [&] { Pipe::endProducer(out, stop); },
                     [&](const QString &w, bool b) {
                         what = w;
                         bad = b;
                     });
        st.start();
        QVERIFY(st.wait(kGuardMs));
        QVERIFY(st.failed());
        QVERIFY(bad);
        QCOMPARE(out.status.get(), int(STAGE_FINISHED));
        QCOMPARE(out.queue.size(), 1); // the end marker
    }
};

QTEST_MAIN(TstBinChannel)
#include "tst_bin_channel.moc"
