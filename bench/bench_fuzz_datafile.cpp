// Data-file fuzzing: loads damaged copies of real data files of every graph class, then walks,
// exports, saves, reloads and removes every node of what was loaded. Meant for a sanitizer build
// (see README); a crash or a sanitizer report is a finding. Not run by CTest.
//
//   bench_fuzz_datafile [iterations=2000] [seed=1] [seed-folder]
//
// The seeds are data files written here for the Bin and AvgHash file and group graphs (current
// version, and the same with the previous version's magic); every file in seed-folder is added
// (older formats included: the reader is chosen by the file's version as the program does). Each
// mutated file that was loaded is kept as last.dat in the working folder, so a crash leaves it.
#include "AppSettings.h"
#include "Data.h"
#include "DataAvgHashFile.h"
#include "DataAvgHashGroup.h"
#include "DataBinFile.h"
#include "DataBinGroup.h"
#include "DataFile.h"
#include "ImgFeatureAvgHash.h"
#include "NodeAvgHashFile.h"
#include "NodeAvgHashGroup.h"
#include "NodeBinFile.h"
#include "NodeBinGroup.h"
#include "ThreadAvgHashFileLoad.h"
#include "ThreadAvgHashGroupLoad.h"
#include "ThreadBinLoad.h"
#include "ThreadDataLoad.h"
#include "ThreadDataLoad_5_0.h"
#include "ThreadDataSave.h"
#include "ThreadDataSaveCSV.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>

namespace {

enum Kind { BinFile, BinGroup, AvgHashFile, AvgHashGroup, KindCount };
const char *const kKindNames[] = {"binFile", "binGroup", "avgHashFile", "avgHashGroup"};

std::unique_ptr<Data> newData(Kind kind) {
    switch (kind) {
    case BinFile:
        return std::make_unique<DataBinFile>();
    case BinGroup:
        return std::make_unique<DataBinGroup>();
    case AvgHashFile: {
        auto d = std::make_unique<DataAvgHashFile>();
        d->setImgFeature(new ImgFeatureAvgHash);
        return d;
    }
    default: {
        auto d = std::make_unique<DataAvgHashGroup>();
        d->setImgFeature(new ImgFeatureAvgHash);
        return d;
    }
    }
}

FeatureAvgHash hashOf(int i) {
    QByteArray b(8, '\0');
    for (int k = 0; k < 8; ++k)
        b[k] = char((i * 37 + k * 11) & 0xff);
    return FeatureAvgHash(b);
}

// A small sound graph of the kind: nodes in two folders, a chain of edges and one query node.
std::unique_ptr<Data> seedGraph(Kind kind, const QString &dir) {
    std::unique_ptr<Data> d = newData(kind);
    QList<Node *> ns;
    for (int i = 0; i < 7; ++i) {
        const QString path = QStringLiteral("%1/d%2/f%3%4").arg(dir).arg(i % 2).arg(i).arg(
            kind == BinFile || kind == AvgHashFile ? QStringLiteral(".jpg") : QString());
        const Side side = i == 6 ? Side::Query : Side::Target;
        Node *n = nullptr;
        switch (kind) {
        case BinFile: {
            auto *x = new NodeBinFile(d->newNID(), path, QByteArray::number(i % 3), qint8(1 + i % 3));
            static_cast<DataBinFile *>(d.get())->addNode(x, side);
            n = x;
            break;
        }
        case BinGroup: {
            auto *x = new NodeBinGroup(d->newNID(), path, {"a.jpg", "s/b.jpg"},
                                       {QByteArray::number(i % 3), QByteArray::number(i)}, 1);
            x->bDir = true;
            static_cast<DataBinGroup *>(d.get())->addNode(x, side);
            n = x;
            break;
        }
        case AvgHashFile: {
            auto *x = new NodeAvgHashFile(d->newNID(), path, hashOf(i % 3), 1);
            static_cast<DataAvgHashFile *>(d.get())->addNode(x, side);
            n = x;
            break;
        }
        default: {
            auto *x = new NodeAvgHashGroup(d->newNID(), path, {"a.jpg", "b.jpg"}, {hashOf(i), hashOf(i % 2)}, 1);
            x->bDir = true;
            static_cast<DataAvgHashGroup *>(d.get())->addNode(x, side);
            n = x;
            break;
        }
        }
        ns << n;
    }
    QMutexLocker lock(&d->mutex);
    for (int i = 0; i + 1 < 6; ++i)
        d->addEdge(ns[i], ns[i + 1], new Edge(d->newEID(), "0.9", qint8(1 + i % 2)), Side::Target);
    d->addEdge(ns[0], ns[5], new Edge(d->newEID(), "1", 1), Side::Target);
    return d;
}

bool runAndWait(QThread &t) {
    t.start();
    return t.wait(QDeadlineTimer(120000));
}

// Loads the file with the reader the program would choose; false when the reader hung.
bool loadWithReader(Data *d, Kind kind, const QString &path) {
    const float version = dataFileVersion(path);
    std::unique_ptr<QThread> t;
    if (version >= 6.0f)
        t = std::make_unique<ThreadDataLoad>(d, path);
    else if (version >= 5.0f)
        t = std::make_unique<ThreadDataLoad_5_0>(d, path);
    else if (kind == BinFile)
        t = std::make_unique<ThreadBinFileLoad>(d, path);
    else if (kind == BinGroup)
        t = std::make_unique<ThreadBinGroupLoad>(d, path);
    else if (kind == AvgHashFile)
        t = std::make_unique<ThreadAvgHashFileLoad>(d, path);
    else
        t = std::make_unique<ThreadAvgHashGroupLoad>(d, path);
    return runAndWait(*t);
}

// Everything a frame does with a loaded graph: list edges with their ends, export, save, reload,
// and remove every node.
void exercise(Data *d, Kind kind, const QString &work) {
    QList<Edge *> edges;
    {
        QMutexLocker lock(&d->mutex);
        edges = d->sEs;
    }
    QList<Node *> ends;
    for (Edge *e : std::as_const(edges))
        d->nodesOfEdge(e, ends, Side::Target);
    ThreadDataSaveCSV csv(d, work + "/out.csv", false);
    runAndWait(csv);
    ThreadDataSave save(d, work + "/out.dat", true);
    runAndWait(save);
    std::unique_ptr<Data> again = newData(kind);
    loadWithReader(again.get(), kind, work + "/out.dat");
    for (Data *g : {d, again.get()}) {
        QList<Node *> nodes;
        {
            QMutexLocker lock(&g->mutex);
            nodes = g->sNs + g->sNq;
        }
        for (Node *n : std::as_const(nodes))
            g->removeNode(n);
    }
}

QByteArray mutate(QByteArray bytes, std::mt19937 &rng) {
    if (bytes.isEmpty()) return bytes;
    std::uniform_int_distribution<int> how(0, 6);
    const int rounds = 1 + int(rng() % 4);
    for (int r = 0; r < rounds && !bytes.isEmpty(); ++r) {
        const qsizetype at = qsizetype(rng() % quint32(bytes.size()));
        switch (how(rng)) {
        case 0: // one bit
            bytes[at] = char(bytes[at] ^ char(1 << (rng() % 8)));
            break;
        case 1: // one byte to a boundary value
        {
            static const char values[] = {0, char(0xff), char(0x7f), char(0x80), 1};
            bytes[at] = values[rng() % 5];
            break;
        }
        case 2: // a 32-bit field to a boundary value
        {
            static const quint32 values[] = {0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0x10000};
            const quint32 v = values[rng() % 6];
            for (int k = 0; k < 4 && at + k < bytes.size(); ++k)
                bytes[at + k] = char((v >> (24 - 8 * k)) & 0xff);
            break;
        }
        case 3: // cut short
            bytes.truncate(at);
            break;
        case 4: // a piece repeated
        {
            const qsizetype len = qMin<qsizetype>(1 + rng() % 32, bytes.size() - at);
            bytes.insert(at, bytes.mid(at, len));
            break;
        }
        case 5: // a piece dropped
            bytes.remove(at, qMin<qsizetype>(1 + rng() % 16, bytes.size() - at));
            break;
        default: // a 32-bit field copied from elsewhere (ids, counts)
        {
            const qsizetype from = qsizetype(rng() % quint32(bytes.size()));
            for (int k = 0; k < 4 && at + k < bytes.size() && from + k < bytes.size(); ++k)
                bytes[at + k] = bytes[from + k];
            break;
        }
        }
    }
    return bytes;
}

bool writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A text as the data stream stores it (UTF-16, big-endian), without the length.
QByteArray utf16be(const QString &text) {
    QByteArray out;
    for (QChar c : text)
        out += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xff));
    return out;
}

Kind kindOfMagic(const QByteArray &bytes) {
    // The mode's short code sits in the magic: BF, BG, AF/AHF ... compare against our own seeds'.
    for (int k = 0; k < KindCount; ++k) {
        std::unique_ptr<Data> d = newData(Kind(k));
        const QString magic = dataFileMagic(modeIdOfData(d.get()), QString());
        if (bytes.contains(utf16be(magic))) return Kind(k);
    }
    return BinFile;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Damaged paths give Qt warnings by the thousand; they are no finding.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    // Keep nodes whose files do not exist, so that the graph code behind the reader is reached.
    AppSettings::instance()->setBool(LOAD_SAFE, false);
    const QStringList args = app.arguments();
    const int iterations = args.size() > 1 ? args.at(1).toInt() : 2000;
    const unsigned seed = args.size() > 2 ? args.at(2).toUInt() : 1u;
    QTemporaryDir work;
    if (!work.isValid()) return 2;

    struct Seed {
        Kind kind;
        QByteArray bytes;
    };
    QList<Seed> seeds;
    for (int k = 0; k < KindCount; ++k) {
        std::unique_ptr<Data> d = seedGraph(Kind(k), work.path() + "/pics");
        const QString path = work.filePath(QStringLiteral("seed-%1.dat").arg(kKindNames[k]));
        ThreadDataSave save(d.get(), path, true);
        runAndWait(save);
        QByteArray bytes = readBytes(path);
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "cannot write the %s seed\n", kKindNames[k]);
            return 2;
        }
        seeds.append({Kind(k), bytes});
        // The previous version has the same layout but its own magic.
        QByteArray prev = bytes;
        prev.replace(utf16be(QString::fromLatin1(DATA_FILE_VERSION)),
                     utf16be(QString::fromLatin1(DATA_FILE_VERSION_PREV)));
        if (prev != bytes) seeds.append({Kind(k), prev});
    }
    if (args.size() > 3) {
        const QFileInfoList files = QDir(args.at(3)).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo &fi : files) {
            const QByteArray bytes = readBytes(fi.filePath());
            if (!bytes.isEmpty()) seeds.append({kindOfMagic(bytes), bytes});
        }
    }

    std::mt19937 rng(seed);
    const QString target = work.filePath(QStringLiteral("fuzz.dat"));
    const QString kept = QDir::current().filePath(QStringLiteral("last.dat"));
    int loaded = 0;
    for (int i = 0; i < iterations; ++i) {
        const Seed &s = seeds.at(int(rng() % quint32(seeds.size())));
        const QByteArray bytes = mutate(s.bytes, rng);
        if (!writeBytes(target, bytes) || !writeBytes(kept, bytes)) return 2;
        std::unique_ptr<Data> d = newData(s.kind);
        if (!loadWithReader(d.get(), s.kind, target)) {
            std::fprintf(stderr, "iteration %d: the reader did not finish (kept in last.dat)\n", i);
            return 1;
        }
        {
            QMutexLocker lock(&d->mutex);
            if (!d->sNs.isEmpty()) ++loaded;
        }
        exercise(d.get(), s.kind, work.path());
        if ((i + 1) % 500 == 0) std::printf("%d files, %d loaded with nodes\n", i + 1, loaded);
    }
    std::printf("done: %d files, %d loaded with nodes, seed %u\n", iterations, loaded, seed);
    QFile::remove(kept);
    return 0;
}
