#pragma once

#include "Node.h"

#include <QByteArray>

// Node of the Bin file mode: one file identified by the MD5 of its content.
class NodeBinFile : public Node {
public:
    // Raw MD5 digest of the whole file; empty when not computed.
    QByteArray baMd5;

    NodeBinFile();
    NodeBinFile(qint32 id, const QString &path, const QByteArray &md5, qint8 level);
    NodeBinFile(const NodeBinFile &other);
    NodeBinFile &operator=(const NodeBinFile &other) = default;
    ~NodeBinFile() override;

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
};

QDataStream &operator>>(QDataStream &in, NodeBinFile &node);
QDataStream &operator<<(QDataStream &out, const NodeBinFile &node);

// Makes the Bin file and group node classes known to the node utilities (NodeUtil.h). Called by
// the Bin graphs' constructors and once at start; calling it again is harmless.
void registerBinNodeClasses();
