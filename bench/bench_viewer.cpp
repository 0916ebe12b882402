// The two-image viewer on two 6000 x 4000 photographs: how long each step takes, the longest stall of
// the GUI event loop (target: 50 ms), the memory a x8 zoom adds (target: under 50 MB), and the
// difference build beside a plain XOR loop over the same buffers (target: at most 1.5x).
// Usage: bench_viewer [width] [height]
#include "BenchHeartbeat.h"
#include "DlgImageViewer.h"
#include "ScrollArea2.h"
#include "ViewerRender.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Limit for every step and for the scrolling run. A longer stall clears allOk, which decides the
// closing line.
constexpr qint64 STALL_TARGET_MS = 50;

// Red follows x, green follows y and blue changes from pixel to pixel. At x = 3000 of 6000, red is
// 765000 / 6000 = 127. The seed affects only the rectangles, so two pictures of one size share
// their background and differ mainly where rectangles lie.
QImage photo(int w, int h, quint32 seed) {
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y) {
        quint32 *row = reinterpret_cast<quint32 *>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb((x * 255) / w, (y * 255) / h, (x ^ y) & 255);
    }
    QPainter p(&img);
    for (int i = 0; i < 200; ++i)
        p.fillRect(rng.bounded(w), rng.bounded(h), 40 + rng.bounded(400), 40 + rng.bounded(400),
                   QColor::fromHsv(rng.bounded(360), 200, 200));
    return img;
}

// Searches the submenus at every depth first, then the menu itself, and returns the first action
// whose text is equal. "x1" therefore does not find "x1/8". The result is null when nothing
// matches, and the steps below use it unchecked, so their texts must follow the menu's.
QAction *menuAction(QMenu *menu, const QString &text) {
    for (QMenu *m : menu->findChildren<QMenu *>())
        for (QAction *a : m->actions())
            if (a->text() == text) return a;
    for (QAction *a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int w = argc > 1 ? QString(argv[1]).toInt() : 6000;
    const int h = argc > 2 ? QString(argv[2]).toInt() : 4000;
    QTemporaryDir dir;
    const QString pa = dir.filePath("a.jpg");
    const QString pb = dir.filePath("b.jpg");
    std::printf("generating two %d x %d JPEGs...\n", w, h);
    photo(w, h, 1).save(pa, "JPG", 90);
    photo(w, h, 2).save(pb, "JPG", 90);

    DlgImageViewer *v = DlgImageViewer::getInstance();
    v->resize(1200, 900);
    v->show();
    QMenu *menu = v->contextMenu();
    BenchHeartbeat beat;
    beat.start();
    BenchHeartbeat::waitFor([] { return false; }, 200); // settle

    bool allOk = true;
    // Runs one action and waits for the first sigRendered after it, so each action passed in has
    // to lead to a new drawing. The connection is made before fn() so that a signal sent during
    // the call is counted too. The memory growth is returned so that the caller can hold it
    // against a target of its own.
    auto step = [&](const char *name, const std::function<void()> &fn) {
        int rendered = 0;
        const QMetaObject::Connection c =
            QObject::connect(v, &DlgImageViewer::sigRendered, [&] { ++rendered; });
        const double mem0 = BenchHeartbeat::residentMb();
        QElapsedTimer t;
        beat.reset();
        t.start();
        fn();
        const bool done = BenchHeartbeat::waitFor([&] { return rendered > 0; });
        // The time is read before the extra 30 ms, so that painting is not part of it. The stall
        // and the memory are read afterwards and do include it.
        const double ms = double(t.nsecsElapsed()) / 1e6;
        BenchHeartbeat::waitFor([] { return false; }, 30); // paint what the step changed
        const qint64 stall = beat.longestGapMs();
        const double mem = BenchHeartbeat::residentMb() - mem0;
        // The slot captures the local counter by reference, so it must not outlive this call.
        QObject::disconnect(c);
        if (!done) std::printf("%s: no drawing arrived\n", name);
        allOk = allOk && done && stall <= STALL_TARGET_MS;
        benchLine(name, ms, stall, mem, STALL_TARGET_MS);
        // Splits the longest stall into the thread's own work and its wait for a processor, which
        // tells slow code from a busy machine.
        std::printf("%-28s   of the longest stall: GUI thread busy %lld ms, waiting for a core %lld ms\n", "",
                    static_cast<long long>(beat.longestGapCpuMs()), static_cast<long long>(beat.longestGapCpuWaitMs()));
        return mem;
    };

    // The steps build on each other. Both images are loaded before comparing, and the zoom returns
    // to x1 before rotating. The rotation is then reset so that the final x8, which the scrolling
    // below relies on, shows A upright.
    step("setImageAB", [&] { v->setImageAB(pa, pb); });
    step("CompImage on", [&] { menuAction(menu, "CompImage")->trigger(); });
    step("zoom x1", [&] { menuAction(menu, "x1")->trigger(); });
    const double x8mem = step("zoom x8", [&] { menuAction(menu, "x8")->trigger(); });
    step("zoom x1/8", [&] { menuAction(menu, "x1/8")->trigger(); });
    step("zoom x1 again", [&] { menuAction(menu, "x1")->trigger(); });
    step("rotate A 90", [&] { menuAction(menu, "Rotate 90")->trigger(); });
    step("rotate A back", [&] { menuAction(menu, "Reset")->trigger(); });
    step("zoom x8 for scrolling", [&] { menuAction(menu, "x8")->trigger(); });

    // Scrolling at x8: 100 steps across the panes, each painted.
    {
        QScrollBar *hb = v->paneA()->horizontalScrollBar();
        QScrollBar *vb = v->paneA()->verticalScrollBar();
        beat.reset();
        const double mem0 = BenchHeartbeat::residentMb();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 100; ++i) {
            // Both bars move together, so the view travels diagonally from the start to 99 % of
            // the range. With a maximum of 40000, step 50 lands on 20000.
            hb->setValue(hb->maximum() * i / 100);
            vb->setValue(vb->maximum() * i / 100);
            // repaint() draws at once, whereas update() could merge several positions into one
            // paint. Only pane A's bars are moved here, but all three viewports are drawn.
            for (QWidget *p : {v->paneA()->viewport(), v->paneB()->viewport(), v->paneC()->viewport()})
                p->repaint();
            // Lets the event loop turn after each position, so the longest gap reflects single
            // steps and not the whole loop.
            QCoreApplication::processEvents();
        }
        const qint64 stall = beat.longestGapMs();
        allOk = allOk && stall <= STALL_TARGET_MS;
        benchLine("scroll x8, 100 steps", double(t.nsecsElapsed()) / 1e6, stall,
                  BenchHeartbeat::residentMb() - mem0, STALL_TARGET_MS);
        std::printf("%-28s   of the longest stall: GUI thread busy %lld ms, waiting for a core %lld ms\n", "",
                    static_cast<long long>(beat.longestGapCpuMs()), static_cast<long long>(beat.longestGapCpuWaitMs()));
    }
    std::printf("x8 adds %.1f MB (target under 50 MB) %s\n", x8mem, x8mem < 50 ? "(ok)" : "(OVER)");

    // Difference build against a plain XOR loop over the same buffers.
    {
        QImage a(pa), b(pb);
        // Both loops need 32-bit pixels, and the plain one reads rows directly as quint32.
        // Converting here keeps that cost out of the timings.
        a = a.convertToFormat(QImage::Format_RGB32);
        b = b.convertToFormat(QImage::Format_RGB32);
        // Best of three for both, so that neither pays alone for first touches of fresh memory.
        double diffMs = 1e18, plainMs = 1e18;
        qsizetype blocks = 0;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            const ViewerRender::DiffResult d = ViewerRender::buildDiff(a, b, 1);
            diffMs = qMin(diffMs, double(t.nsecsElapsed()) / 1e6);
            blocks = d.blocks.size();
            t.start();
            // Allocating the output is timed as well, since buildDiff also produces its result
            // within its own time.
            QImage out(a.size(), QImage::Format_RGB32);
            for (int y = 0; y < a.height(); ++y) {
                const quint32 *ra = reinterpret_cast<const quint32 *>(a.constScanLine(y));
                const quint32 *rb = reinterpret_cast<const quint32 *>(b.constScanLine(y));
                quint32 *ro = reinterpret_cast<quint32 *>(out.scanLine(y));
                // Equal pixels give 0, which is black. The top bytes cancel out too, and RGB32
                // ignores them.
                for (int x = 0; x < a.width(); ++x)
                    ro[x] = ra[x] ^ rb[x];
            }
            plainMs = qMin(plainMs, double(t.nsecsElapsed()) / 1e6);
        }
        const double ratio = diffMs / qMax(plainMs, 0.001);
        std::printf(
            "difference build %.1f ms (%lld blocks), plain XOR loop %.1f ms: %.2fx (target 1.5x) %s\n",
            diffMs, static_cast<long long>(blocks), plainMs, ratio, ratio <= 1.5 ? "(ok)" : "(OVER)");
        allOk = allOk && ratio <= 1.5;
    }
    beat.stop();
    v->hide();
    // The viewer is a widget and has to go before the QApplication does. The pointer v is not
    // usable after this.
    DlgImageViewer::deleteInstance();
    std::printf("%s\n", allOk ? "all targets met" : "some targets missed");
    return 0;
}
