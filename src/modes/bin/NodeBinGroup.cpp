#include "NodeBinGroup.h"

#include "AuxSys.h"
#include "DataFile.h"
#include "GroupFileEdits.h"

#include <QFile>
#include <QFileInfo>

NodeBinGroup::NodeBinGroup() : bDir(false) {}

NodeBinGroup::NodeBinGroup(qint32 id, const QString &path, const QStringList &fileNames,
                           const QList<QByteArray> &md5s, qint8 level)
    : Node(id, path, level), lFileName(fileNames), lMd5(md5s),
      bDir(!path.isEmpty() && QFileInfo(path).isDir()) {}

NodeBinGroup::NodeBinGroup(const NodeBinGroup &other) = default;

NodeBinGroup::~NodeBinGroup() = default;

void NodeBinGroup::clear() {
    path.clear();
    level = 0;
    bFeature = false;
    lFileName.clear();
    lMd5.clear();
}

void NodeBinGroup::copyFrom(const Node &other) {
    const NodeBinGroup *o = dynamic_cast<const NodeBinGroup *>(&other);
    if (!o) return;
    Node::assign(other);
    lFileName = o->lFileName;
    lMd5 = o->lMd5;
    bDir = o->bDir;
}

void NodeBinGroup::clearFeature() {
    lMd5.clear();
}

void NodeBinGroup::copyFeature(const Node &other) {
    const NodeBinGroup *o = dynamic_cast<const NodeBinGroup *>(&other);
    if (!o) return;
    lMd5 = o->lMd5;
    bFeature = true;
}

QString NodeBinGroup::imagePath() const {
    if (lFileName.isEmpty()) return QString();
    return path + "/" + lFileName.first();
}

QStringList NodeBinGroup::fileList() const {
    return lFileName;
}

void NodeBinGroup::setFileList(const QStringList &names) {
    lFileName = names;
    bFeature = true;
}

void NodeBinGroup::read(QDataStream &in) {
    in >> id >> path >> level;
    // Bounded: a damaged count marks the stream corrupt instead of reserving a huge list.
    readBoundedList(in, lFileName);
    readBoundedList(in, lMd5);
    in >> bDir;
    // A damaged or crafted file may name files outside the folder; edits must never reach them.
    if (bDir) dropUnsafeGroupNames(lFileName, lMd5);
}

void NodeBinGroup::write(QDataStream &out) const {
    out << id << path << level << lFileName << lMd5 << bDir;
}

bool NodeBinGroup::loadFile(const QString &filePath) {
    return readRecordFile(filePath);
}

bool NodeBinGroup::saveFile(const QString &filePath) const {
    return writeRecordFile(filePath);
}

int NodeBinGroup::memSize() const {
    return stringMemSize(path) + 70 + stringListMemSize(lFileName) + byteArrayListMemSize(lMd5);
}

QDataStream &operator>>(QDataStream &in, NodeBinGroup &node) {
    node.read(in);
    return in;
}

QDataStream &operator<<(QDataStream &out, const NodeBinGroup &node) {
    node.write(out);
    return out;
}
