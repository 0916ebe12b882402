#pragma once

#include "FeatureAvgHash.h"
#include "Node.h"

#include <QList>

// Node of the AvgHash file mode: one image file and its average hash.
class NodeAvgHashFile : public Node {
public:
    FeatureAvgHash hash;

    NodeAvgHashFile();
    NodeAvgHashFile(qint32 id, const QString &path, const FeatureAvgHash &hash, qint8 level);
    // Takes the hash only; the graph's copyNode fills in the node's values afterwards.
    NodeAvgHashFile(const NodeAvgHashFile &other);
    NodeAvgHashFile &operator=(const NodeAvgHashFile &other) = default;
    ~NodeAvgHashFile() override;

    void clear() override;
    void copyFrom(const Node &other) override;
    void clearFeature() override;
    void copyFeature(const Node &other) override;
    QString imagePath() const override;
    void read(QDataStream &in) override;
    void write(QDataStream &out) const override;
    bool loadFile(const QString &filePath) override;
    bool saveFile(const QString &filePath) const override;
    int memSize() const override;

    // The node's hash when it has one; type is not used by file nodes.
    void representativeHashes(int type, QList<FeatureAvgHash *> *out);
};

QDataStream &operator>>(QDataStream &in, NodeAvgHashFile &node);
QDataStream &operator<<(QDataStream &out, const NodeAvgHashFile &node);

// Makes both AvgHash node classes known to the node factory (safe to call often).
void registerAvgHashNodeClasses();
