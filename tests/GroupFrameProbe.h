#pragma once
// A group frame of a chosen mode with direct access to its graph, registered for its mode's undo
// commands, and groups that exist on disk with the files their nodes list.
#include "AvgHashGroupOps.h"
#include "BinGroupOps.h"
#include "CmdFrameRegistry.h"
#include "DataAvgHashGroup.h"
#include "DataBinGroup.h"
#include "DataOpenCVGroup.h"
#include "Edge.h"
#include "GroupFrameBase.h"
#include "NodeAvgHashGroup.h"
#include "NodeBinGroup.h"
#include "NodeOpenCVGroup.h"
#include "OpenCVGroupOps.h"
#include "TestFeatures.h"
#include "TestUtil.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace groupprobe {

// The three group modes, and those whose edges hold similarity numbers.
inline const QStringList kModes{"bin", "avghash", "opencv"};
inline const QStringList kSimModes{"avghash", "opencv"};

inline std::unique_ptr<GroupModeOps> opsOf(const QString &mode) {
    if (mode == "bin") return std::make_unique<BinGroupOps>();
    if (mode == "opencv") return std::make_unique<OpenCVGroupOps>();
    return std::make_unique<AvgHashGroupOps>();
}

inline QString modeOf(int modeId) {
    return modeId == 17 ? "bin" : modeId == 19 ? "opencv" : "avghash";
}

class Probe : public GroupFrameBase {
public:
    Probe(int id, std::unique_ptr<GroupModeOps> o, QWidget *parent)
        : GroupFrameBase(id, std::move(o), parent), mode(modeOf(ops->modeId())) {}
    QString mode;
    // Busy as while a question is open or a data file is read: edits are refused.
    using ResultFrameBase::setBusy;

    // A target group node of the folder or archive at path, listing files, with made-up features
    // (for the first features files only, when given: a group holding its representatives).
    Node *node(const QString &path, const QStringList &files = {"a.png"}, int level = 1, Side side = Side::Target,
               int features = -1) {
        QList<QByteArray> md5s;
        QList<FeatureAvgHash> hashes;
        QList<FeatureOpenCV> hists;
        for (int i = 0; i < (features < 0 ? files.size() : features); ++i) {
            md5s << QByteArray(16, char(path.size() + i));
            hashes << FeatureAvgHash(QByteArray(8, char(path.size() + i)));
            hists << testutil::hist({{int(path.size()) + i, 1.0f}});
        }
        if (mode == "bin") {
            auto *n = new NodeBinGroup(data->newNID(), path, files, md5s, qint8(level));
            if (static_cast<DataBinGroup *>(data.get())->addNode(n, side)) return n;
            delete n;
            return nullptr;
        }
        if (mode == "opencv") {
            auto *n = new NodeOpenCVGroup(data->newNID(), path, files, hists, qint8(level));
            if (static_cast<DataOpenCVGroup *>(data.get())->addNode(n, side)) return n;
            delete n;
            return nullptr;
        }
        auto *n = new NodeAvgHashGroup(data->newNID(), path, files, hashes, qint8(level));
        if (static_cast<DataAvgHashGroup *>(data.get())->addNode(n, side)) return n;
        delete n;
        return nullptr;
    }
    Edge *edge(Node *a, Node *b, const QByteArray &sim, int level = 1, Side side = Side::Target) {
        auto *e = new Edge(data->newEID(), sim, qint8(level));
        data->addEdge(a, b, e, side);
        return e;
    }
    // Both, and the row.
    Edge *pair(Node *a, Node *b, const QByteArray &sim, int level = 1, Side side = Side::Target) {
        Edge *e = edge(a, b, sim, level, side);
        addEdge_unlock(e);
        return e;
    }
    Data &graph() { return *data; }
};

inline std::unique_ptr<Probe> makeFrame(const QString &mode, int id = 3) {
    if (mode == "bin") return std::make_unique<GroupFrameOf<CmdFrameBinGroup, Probe>>(id, opsOf(mode), nullptr);
    if (mode == "opencv")
        return std::make_unique<GroupFrameOf<CmdFrameOpenCVGroup, Probe>>(id, opsOf(mode), nullptr);
    return std::make_unique<GroupFrameOf<CmdFrameAvgHashGroup, Probe>>(id, opsOf(mode), nullptr);
}

// A similarity text each mode shows without a filter of its own.
inline QByteArray plainSim(const QString &mode) {
    return mode == "bin" ? QByteArray("1:1:1") : QByteArray("0.90/0.95/0.90");
}

// A small PNG picture per seed, with corners enough for the keypoint mode; one seed, one picture.
inline QImage groupImage(int seed) {
    return testutil::photo(quint32(seed), 64, 48);
}

// A folder of small distinct PNG images.
inline bool makeGroupDir(const QString &dir, const QStringList &names, int seed) {
    if (!QDir().mkpath(dir)) return false;
    for (const QString &n : names)
        if (!groupImage(seed++).save(dir + "/" + n, "PNG")) return false;
    return true;
}

// Runs the job that start starts to its end (guarded); false when no job started or it did
// not end.
inline bool runFrameJob(Probe &f, const std::function<void()> &start, int guardMs = 120000) {
    QSignalSpy unlock(&f, &Frm::sig_MWMenuUnlock_addTarget);
    start();
    // Asking ends a job whose thread has ended, so a quick job has unlocked by now.
    if (!f.isJobRunning() && unlock.isEmpty()) return false;
    if (unlock.isEmpty() && !unlock.wait(guardMs)) return false;
    f.flushPendingEdges();
    return !f.isJobRunning();
}

// Runs an add target to its end (guarded); false when no job started or it did not end.
inline bool runAddTarget(Probe &f, const QStringList &targets, int guardMs = 120000) {
    return runFrameJob(f, [&] { f.slotAddTarget(targets); }, guardMs);
}

inline QStringList filesIn(const QString &dir) {
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

} // namespace groupprobe
