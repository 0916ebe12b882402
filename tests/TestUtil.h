#pragma once
// Small helpers shared by the test executables.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <QSet>
#include <QStringList>
#include <QTranslator>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace testutil {

#ifdef Q_OS_LINUX
// The calling thread's id, and the nice value of a thread (-100 when it cannot be read).
inline pid_t threadId() {
    return pid_t(::syscall(SYS_gettid));
}
inline int niceOf(pid_t tid) {
    errno = 0;
    const int n = ::getpriority(PRIO_PROCESS, id_t(tid));
    return errno == 0 ? n : -100;
}
#endif

inline bool writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A small generated picture: a coloured background with a rectangle, so that
// different seeds give different images.
inline QImage makeImage(int w, int h, QColor bg, QColor fg, int seed = 0) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(bg);
    QPainter p(&img);
    p.fillRect((seed * 7) % (w / 2 + 1), (seed * 13) % (h / 2 + 1), w / 3 + 1, h / 3 + 1, fg);
    p.end();
    return img;
}

// A photograph-like picture: shapes of many sizes and colours on a dark ground, with corners
// and edges enough for a keypoint detector; different seeds give unrelated pictures.
inline QImage photo(quint32 seed, int w = 320, int h = 240) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(30, 30, 30));
    QRandomGenerator rng(seed);
    QPainter p(&img);
    for (int i = 0; i < 40; ++i) {
        const int g = rng.bounded(256);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(g, 255 - g, (g * 7) % 256));
        const int x = rng.bounded(w), y = rng.bounded(h), s = 6 + rng.bounded(w / 6);
        if (i % 2)
            p.drawEllipse(QPoint(x, y), s / 2, s / 2);
        else
            p.drawRect(x, y, s, s * 2 / 3);
    }
    p.end();
    return img;
}

// A picture encoded as PNG, as a file or an archive member would hold it.
inline QByteArray pngBytes(const QImage &img) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Every path below a folder, hidden entries and links included, relative to it and sorted.
inline QStringList treeOf(const QString &root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(QDir(root).relativeFilePath(it.next()));
    out.sort();
    return out;
}

// A home and data folder of the test's own (HOME, XDG_DATA_HOME) for as long as it lives, so the
// desktop's trash is a folder the test can look into and the user's is never touched. dataHome
// may name something else than a folder below the home (a file: no trash can be made there).
class ScratchDesktop {
public:
    explicit ScratchDesktop(const QString &root, const QString &dataHome = QString())
        : oldHome(qgetenv("HOME")), oldData(qgetenv("XDG_DATA_HOME")), hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME")),
          home(root + QStringLiteral("/home")),
          data(dataHome.isEmpty() ? home + QStringLiteral("/.local/share") : dataHome) {
        QDir().mkpath(home);
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    }
    ~ScratchDesktop() {
        qputenv("HOME", oldHome);
        if (hadData)
            qputenv("XDG_DATA_HOME", oldData);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    ScratchDesktop(const ScratchDesktop &) = delete;
    ScratchDesktop &operator=(const ScratchDesktop &) = delete;
    // The home trash's folders of trashed entries and of their records.
    QString trashFiles() const { return data + QStringLiteral("/Trash/files"); }
    QString trashInfo() const { return data + QStringLiteral("/Trash/info"); }
    // The original path a trashed entry's record names ("" when it has none).
    QString trashedFrom(const QString &name) const {
        QFile f(trashInfo() + QLatin1Char('/') + name + QStringLiteral(".trashinfo"));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("Path=")) return QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5)));
        return QString();
    }

private:
    QByteArray oldHome, oldData;
    bool hadData;
    QString home, data;
};

// A drop with a chosen proposed action (the offscreen platform proposes none by itself).
class ProposedDrop : public QDropEvent {
public:
    ProposedDrop(const QMimeData *data, Qt::DropAction proposed, Type type = Drop)
        : QDropEvent(QPointF(5, 5), proposed, data, Qt::LeftButton, Qt::NoModifier, type) {
        m_defaultAction = proposed;
    }
    // Delivered straight to the widget's own handler (the application's drop routing wants a drag in
    // progress).
    bool deliverTo(QObject *widget) {
        setAccepted(false);
        widget->event(this);
        return isAccepted();
    }
};

// Installed as a translator: records every text looked up in one context and translates
// nothing, so the lookups fall through to whatever the code does without a translation.
class ContextRecorder : public QTranslator {
public:
    explicit ContextRecorder(const QByteArray &ctx) : context(ctx) {}
    QByteArray context;
    QSet<QString> asked;
    bool isEmpty() const override { return false; }
    QString translate(const char *ctx, const char *source, const char *, int) const override {
        if (context == ctx) const_cast<ContextRecorder *>(this)->asked.insert(QString::fromUtf8(source));
        return QString();
    }
};

// The program's Japanese translation, installed for as long as the object lives (nothing when off).
class JapaneseTranslation {
public:
    explicit JapaneseTranslation(bool on = true) {
        if (!on) return;
        loaded = translator.load(QStringLiteral(":/tavo_ja.qm"));
        QCoreApplication::installTranslator(&translator);
    }
    ~JapaneseTranslation() { QCoreApplication::removeTranslator(&translator); }
    JapaneseTranslation(const JapaneseTranslation &) = delete;
    JapaneseTranslation &operator=(const JapaneseTranslation &) = delete;
    bool loaded = false;

private:
    QTranslator translator;
};

} // namespace testutil
