#pragma once

#include "FeatureAvgHash.h"
#include "NodeRecord.h"

#include <QList>

// Node of the AvgHash file mode: one image file and its average hash. Its values live in the data
// file only (no record file of its own, no block cache).
class NodeAvgHashFile : public FileNodeRecord<NodeAvgHashFile, FeatureAvgHash, NodeStore::DataFileOnly> {
public:
    FeatureAvgHash hash;
    static constexpr auto featureField = &NodeAvgHashFile::hash;

    NodeAvgHashFile() = default;
    NodeAvgHashFile(qint32 id, const QString &path, const FeatureAvgHash &h, qint8 level)
        : FileNodeRecord(id, path, level), hash(h) {}
    // Out of line: the source file that holds it also registers the class at start, and a
    // class whose members were all inline would not link that file in.
    ~NodeAvgHashFile() override;

    // The node's hash when it has one; type is not used by file nodes.
    void representativeHashes(int type, QList<FeatureAvgHash *> *out) { representatives(type, out); }
};

// Makes both AvgHash node classes known to the node factory (safe to call often).
void registerAvgHashNodeClasses();
