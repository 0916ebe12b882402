/*
 * Gives the base node copying, comparison by value and order by id, with neutral defaults for what
 * a derived class adds: no-op edits, empty names, and loads and saves that return false. The
 * record helpers open a file and hand its stream to the virtual read or write, so the derived
 * override decides what the record holds.
 */
#include "Node.h"

#include <QFile>

Node::Node() : id(0), level(0), bFeature(false) {}

Node::Node(qint32 id, const QString &path, qint8 level) : id(id), path(path), level(level), bFeature(true) {}

Node::Node(const Node &other)
    : id(other.id), path(other.path), level(other.level), bFeature(other.bFeature) {}

Node::~Node() = default;

Node &Node::assign(const Node &other) {
    id = other.id;
    path = other.path;
    level = other.level;
    bFeature = other.bFeature;
    return *this;
}

bool Node::equals(const Node &other) const {
    return id == other.id && path == other.path && level == other.level && bFeature == other.bFeature;
}

bool Node::lessThan(const Node &other) const {
    return id < other.id;
}

void Node::clear() {}

void Node::copyFrom(const Node &other) {
    // Qualified, so an override of assign is not run: just the four base fields are copied.
    Node::assign(other);
}

void Node::clearFeature() {}

void Node::copyFeature(const Node &) {}

QString Node::imagePath() const {
    return QString();
}

QStringList Node::fileList() const {
    return QStringList();
}

void Node::setFileList(const QStringList &) {}

void Node::read(QDataStream &) {}

void Node::write(QDataStream &) const {}

bool Node::loadFile(const QString &) {
    return false;
}

bool Node::saveFile(const QString &) const {
    return false;
}

bool Node::readRecordFile(const QString &filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QDataStream in(&file);
    // Must match the version writeRecordFile sets, as QDataStream's encoding of a type can differ
    // between versions.
    in.setVersion(QDataStream::Qt_4_6);
    read(in);
    return true;
}

bool Node::writeRecordFile(const QString &filePath) const {
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_4_6);
    write(out);
    return true;
}

int Node::memSize() const {
    return 16;
}
