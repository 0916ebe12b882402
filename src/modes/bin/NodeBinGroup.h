#pragma once

#include "Node.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// Node of the Bin group mode: a folder or zip archive described by the MD5s of its
// representative image files.
class NodeBinGroup : public Node {
public:
    // Image file names relative to the folder or archive, in stored order.
    QStringList lFileName;
    QList<QByteArray> lMd5;
    // True for a folder, false for a zip archive.
    bool bDir;

    NodeBinGroup();
    NodeBinGroup(qint32 id, const QString &path, const QStringList &fileNames, const QList<QByteArray> &md5s,
                 qint8 level);
    NodeBinGroup(const NodeBinGroup &other);
    NodeBinGroup &operator=(const NodeBinGroup &other) = default;
    ~NodeBinGroup() override;

    void clear() override;
    void copyFrom(const Node &other) override;
    void clearFeature() override;
    void copyFeature(const Node &other) override;
    QString imagePath() const override;
    QStringList fileList() const override;
    void setFileList(const QStringList &names) override;
    void read(QDataStream &in) override;
    void write(QDataStream &out) const override;
    bool loadFile(const QString &filePath) override;
    bool saveFile(const QString &filePath) const override;
    int memSize() const override;
};

QDataStream &operator>>(QDataStream &in, NodeBinGroup &node);
QDataStream &operator<<(QDataStream &out, const NodeBinGroup &node);
