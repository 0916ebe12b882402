#include "Node.h"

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

int Node::memSize() const {
    return 16;
}
