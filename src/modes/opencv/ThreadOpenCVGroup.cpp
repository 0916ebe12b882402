#include "ThreadOpenCVGroup.h"

#include "AppSettings.h"
#include "AuxFile.h"
#include "AuxText.h"
#include "AuxZip.h"
#include "DataOpenCVGroup.h"
#include "ImgFeatureOpenCV.h"
#include "OpenCVGroupContents.h"

#include <new>

ThreadOpenCVGroup::ThreadOpenCVGroup(Data *data, QStringList targets, bool bReTarget)
    : PipeJobClass(data, targets, bReTarget, "src\\ThreadOpenCVGroup") {}

ThreadOpenCVGroup::~ThreadOpenCVGroup() = default;

DataOpenCVGroup *ThreadOpenCVGroup::ocv() const {
    return dynamic_cast<DataOpenCVGroup *>(data);
}

void ThreadOpenCVGroup::beginRun() {
    ThreadFeaturePipe::beginRun();
    iGrpSimType = settingInt(GRP_SIM_TYPE);
}

void ThreadOpenCVGroup::workItem(const PipeDirItem &item, const std::function<bool(Node *)> &handOn) {
    DataOpenCVGroup *d = ocv();
    if (!d) {
        fail(QStringLiteral("Failed etc, new NodeOpenCVGroup()"), "ERR: ", __LINE__);
        return;
    }
    ImgFeatureOpenCV def;
    ImgFeatureOpenCV *extractor = d->imgFeature() ? d->imgFeature() : &def;
    const QString &path = item.dir;
    const bool zip = item.files.isEmpty() && hasSuffix(path, QStringLiteral("zip"));
    qint64 memCheck = -1;
    auto contents = [&](QStringList &names, QList<FeatureOpenCV> &features) {
        if (zip)
            openCVGroupContents(path, extractor, iGrpSimType, &names, &features);
        else
            openCVGroupContentsOfList(path, item.files, extractor, iGrpSimType, &names, &features);
    };
    // Groups are targets: a comparison type is not a side.
    if (d->hasPath(path, Side::Both)) {
        NodeOpenCVGroup *node = bReTarget ? d->nodeOfPath(path, Side::Target) : nullptr;
        if (!node) {
            // Known, and not to be re-checked (or known only as a query).
            progressStep();
            return;
        }
        NodeOpenCVGroup copy;
        d->copyNode(node, &copy);
        QStringList names;
        QList<FeatureOpenCV> features;
        try {
            contents(names, features);
        } catch (...) {
            fail(QStringLiteral("Failed ImgFeatureOpenCV::getFeature()"), "ERR: ", __LINE__);
            return;
        }
        if (features.isEmpty() || (featureListsEqualByType(copy.features, features, iGrpSimType) &&
                                   equalStringLists(copy.files, names))) {
            progressStep();
            return;
        }
        copy.files = names;
        copy.features = features;
        d->updateNode(node, &copy);
        handOn(node);
        return;
    }
    NodeOpenCVGroup *node = nullptr;
    try {
        QStringList names;
        QList<FeatureOpenCV> features;
        contents(names, features);
        if (!features.isEmpty()) {
            const qint32 id = !item.ids.isEmpty() && item.ids[0] >= 0 ? item.ids[0] : d->newNID();
            node = new NodeOpenCVGroup(id, path, names, features, qint8(settingInt(NODE_LEVEL_DEF)));
        }
    } catch (const std::bad_alloc &) {
        fail(zip ? QStringLiteral("Failed new, new NodeOpenCVFile()") : QStringLiteral("Failed new, new NodeOpenCVGroup()"),
             "ERR: BAD ALLOC ", __LINE__);
        return;
    } catch (...) {
        fail(zip ? QStringLiteral("Failed etc, new NodeOpenCVFile()") : QStringLiteral("Failed etc, new NodeOpenCVGroup()"),
             "ERR: ", __LINE__);
        return;
    }
    if (!node) {
        // No histogram in the group: no node; the group still counts as done.
        progressStep();
    } else if (!d->addNodeUnindexed(node, Side::Target)) {
        delete node;
        progressStep();
    } else if (!handOn(node)) {
        return;
    }
    memoryGuard(memCheck);
}

void ThreadOpenCVGroup::edgeNode(Node *, int) {}

bool ThreadOpenCVGroup::countsEdgeItem(Node *n) {
    return n && nodeHeld(n);
}

void ThreadOpenCVGroup::linkNode(Node *u, int compType, QSet<QPair<Node *, Node *>> &pairDone) {
    DataOpenCVGroup *d = ocv();
    d->enterNewNodeLocked(u);
    QList<Node *> changed;
    d->updateNode(u, &changed);
    for (Node *c : std::as_const(changed))
        emit sig_updateEdgeView(u, c);
    QList<Node *> cands;
    d->neighbourNodes(u, &cands, compType);
    // Streaming runs: partners of smaller ids only; a later group links back to this one.
    const qint32 idLimit = linkIdLimit(u);
    for (int i = int(cands.size()) - 1; i >= 0; --i)
        if (cands[i]->id >= idLimit) cands.removeAt(i);
    dropVanished(cands);
    const qint8 level = qint8(settingInt(EDGE_LEVEL_DEF));
    for (Node *c : std::as_const(cands)) {
        if (isStopping()) return;
        if (!d->hasNode_lock(c, Side::Both)) continue;
        Node *a = u < c ? u : c;
        Node *b = u < c ? c : u;
        const QPair<Node *, Node *> pair(a, b);
        if (pairDone.contains(pair)) continue;
        pairDone.insert(pair);
        float valid = 0.0f;
        const QByteArray text = d->simValueLocked(a, b, &valid, nullptr, nullptr);
        if (!(valid > 0.0f)) continue;
        if (!setPairEdge(a, b, text, level)) return;
    }
}
