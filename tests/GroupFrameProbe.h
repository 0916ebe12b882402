#pragma once
// A group frame of a chosen mode with direct access to its graph, registered for its mode's undo
// commands, and groups that exist on disk with the files their nodes list.
#include "AvgHashGroupOps.h"
#include "BinGroupOps.h"
#include "CmdFrameRegistry.h"
#include "DataAvgHashGroup.h"
#include "DataBinGroup.h"
#include "Edge.h"
#include "GroupFrameBase.h"
#include "NodeAvgHashGroup.h"
#include "NodeBinGroup.h"
#include "TestUtil.h"

#include <QDir>
#include <QtTest>

#include <memory>

namespace groupprobe {

inline std::unique_ptr<GroupModeOps> opsOf(const QString &mode) {
    if (mode == "bin") return std::make_unique<BinGroupOps>();
    return std::make_unique<AvgHashGroupOps>();
}

class Probe : public GroupFrameBase {
public:
    Probe(int id, std::unique_ptr<GroupModeOps> o, QWidget *parent)
        : GroupFrameBase(id, std::move(o), parent), mode(ops->modeId() == 17 ? "bin" : "avghash") {}
    QString mode;

    // A target group node of the folder or archive at path, listing files, with made-up features.
    Node *node(const QString &path, const QStringList &files = {"a.png"}, int level = 1, int side = 1) {
        QList<QByteArray> md5s;
        QList<FeatureAvgHash> hashes;
        for (int i = 0; i < files.size(); ++i) {
            md5s << QByteArray(16, char(path.size() + i));
            hashes << FeatureAvgHash(QByteArray(8, char(path.size() + i)));
        }
        if (mode == "bin") {
            auto *n = new NodeBinGroup(data->newNID(), path, files, md5s, qint8(level));
            if (static_cast<DataBinGroup *>(data.get())->addNode(n, side)) return n;
            delete n;
            return nullptr;
        }
        auto *n = new NodeAvgHashGroup(data->newNID(), path, files, hashes, qint8(level));
        if (static_cast<DataAvgHashGroup *>(data.get())->addNode(n, side)) return n;
        delete n;
        return nullptr;
    }
    Edge *edge(Node *a, Node *b, const QByteArray &sim, int level = 1, int side = 1) {
        auto *e = new Edge(data->newEID(), sim, qint8(level));
        data->addEdge(a, b, e, side);
        return e;
    }
    // Both, and the row.
    Edge *pair(Node *a, Node *b, const QByteArray &sim, int level = 1, int side = 1) {
        Edge *e = edge(a, b, sim, level, side);
        addEdge_unlock(e);
        return e;
    }
    Data &graph() { return *data; }
};

inline std::unique_ptr<Probe> makeFrame(const QString &mode, int id = 3) {
    if (mode == "bin") return std::make_unique<GroupFrameOf<CmdFrameBinGroup, Probe>>(id, opsOf(mode), nullptr);
    return std::make_unique<GroupFrameOf<CmdFrameAvgHashGroup, Probe>>(id, opsOf(mode), nullptr);
}

// A similarity text each mode shows without a filter of its own.
inline QByteArray plainSim(const QString &mode) {
    return mode == "bin" ? QByteArray("1:1:1") : QByteArray("0.90/0.95/0.90");
}

// A folder of small distinct PNG images.
inline bool makeGroupDir(const QString &dir, const QStringList &names, int seed) {
    if (!QDir().mkpath(dir)) return false;
    for (const QString &n : names) {
        const int s = seed++;
        if (!testutil::makeImage(24, 24, QColor(s * 40 % 256, 90, 160), Qt::white, s).save(dir + "/" + n, "PNG"))
            return false;
    }
    return true;
}

inline QStringList filesIn(const QString &dir) {
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

} // namespace groupprobe
