/*
 * Keeps a byte array, baMd5, as the feature of a file node and streams it with the base fields.
 * Loading and saving go through the base record helpers, which call back into read and write here;
 * the stream operators use the same pair.
 */
#include "NodeBinFile.h"

#include "AuxSys.h"

#include <QFile>

NodeBinFile::NodeBinFile() = default;

NodeBinFile::NodeBinFile(qint32 id, const QString &path, const QByteArray &md5, qint8 level)
    : Node(id, path, level), baMd5(md5) {}

NodeBinFile::NodeBinFile(const NodeBinFile &other) = default;

NodeBinFile::~NodeBinFile() = default;

void NodeBinFile::clear() {
    // The id is left alone, so the node can still be told apart once emptied.
    path.clear();
    level = 0;
    bFeature = false;
    baMd5.clear();
}

void NodeBinFile::copyFrom(const Node &other) {
    const NodeBinFile *o = dynamic_cast<const NodeBinFile *>(&other);
    // A node of another class, which has no baMd5, leaves this one unchanged.
    if (!o) return;
    Node::assign(other);
    baMd5 = o->baMd5;
}

void NodeBinFile::clearFeature() {
    baMd5.clear();
}

void NodeBinFile::copyFeature(const Node &other) {
    const NodeBinFile *o = dynamic_cast<const NodeBinFile *>(&other);
    if (!o) return;
    baMd5 = o->baMd5;
    bFeature = true;
}

QString NodeBinFile::imagePath() const {
    return path;
}

void NodeBinFile::read(QDataStream &in) {
    in >> id >> path >> baMd5 >> level;
}

void NodeBinFile::write(QDataStream &out) const {
    // The field order must stay the same as in read, since the stream carries no field names.
    out << id << path << baMd5 << level;
}

bool NodeBinFile::loadFile(const QString &filePath) {
    return readRecordFile(filePath);
}

bool NodeBinFile::saveFile(const QString &filePath) const {
    return writeRecordFile(filePath);
}

int NodeBinFile::memSize() const {
    return stringMemSize(path) + 70 + byteArrayMemSize(baMd5);
}

QDataStream &operator>>(QDataStream &in, NodeBinFile &node) {
    node.read(in);
    return in;
}

QDataStream &operator<<(QDataStream &out, const NodeBinFile &node) {
    node.write(out);
    return out;
}
