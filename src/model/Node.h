#pragma once

#include <QDataStream>
#include <QString>
#include <QStringList>

#include "ListPlaces.h"

// A graph's note on a node: which of its sides hold the node, under a stamp that the graph
// renews whenever it rebuilds its membership, so a stale note is known by its stamp. Six bytes
// (a 46-bit stamp, two side bits) in what was padding after bFeature. A copy of a node is on no
// side, so the note is not copied.
struct GraphMark {
    unsigned char raw[6] = {};
    GraphMark() = default;
    GraphMark(const GraphMark &) {}
    GraphMark &operator=(const GraphMark &) { return *this; }
    quint64 value() const {
        quint64 v = 0;
        for (int i = 5; i >= 0; --i) v = v << 8 | raw[i];
        return v;
    }
    void setValue(quint64 v) {
        for (unsigned char &b : raw) {
            b = static_cast<unsigned char>(v);
            v >>= 8;
        }
    }
};

// One node of a result graph: an image file (file modes) or a folder / zip archive (group modes).
// Each mode derives its node class from this and adds its feature. Nodes are owned by their Data
// and deleted through Node pointers.
class Node {
public:
    qint32 id;
    // Its place in the graph's node list, kept by the list (fills what was padding).
    ListSlot listSlot;
    QString path;
    qint8 level;
    // True while the content (feature, file list) is newer than the node's cache block file.
    bool bFeature;
    // Kept by the graph that holds the node (see DataFeatureBase).
    GraphMark graphMark;

    Node();
    Node(qint32 id, const QString &path, qint8 level);
    Node(const Node &other);
    Node &operator=(const Node &other) = default;
    virtual ~Node();

    // Copies id, path, level and bFeature; derived contents stay as they are.
    virtual Node &assign(const Node &other);
    virtual bool equals(const Node &other) const;
    virtual bool lessThan(const Node &other) const;
    // Drops the contents; the id always stays so a cleared node keeps its cache block.
    virtual void clear();
    virtual void copyFrom(const Node &other);
    virtual void clearFeature();
    virtual void copyFeature(const Node &other);
    // The file a thumbnail is made of; empty when there is none.
    virtual QString imagePath() const;
    virtual QStringList fileList() const;
    virtual void setFileList(const QStringList &names);
    virtual void read(QDataStream &in);
    virtual void write(QDataStream &out) const;
    virtual bool loadFile(const QString &filePath);
    virtual bool saveFile(const QString &filePath) const;
    // Rough memory estimate in bytes, used by the node block cache.
    virtual int memSize() const;

protected:
    // The node's own record (read/write) in a file of its own, in the data-file stream encoding;
    // true when the file opened.
    bool readRecordFile(const QString &filePath);
    bool writeRecordFile(const QString &filePath) const;
};
