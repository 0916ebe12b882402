#pragma once

#include "NodeRecord.h"

#include <QByteArray>

// Node of the Bin file mode: one file identified by the MD5 of its content.
class NodeBinFile : public FileNodeRecord<NodeBinFile, QByteArray> {
public:
    // Raw MD5 digest of the whole file; empty when not computed.
    QByteArray baMd5;
    static constexpr auto featureField = &NodeBinFile::baMd5;

    NodeBinFile() = default;
    NodeBinFile(qint32 id, const QString &path, const QByteArray &md5, qint8 level)
        : FileNodeRecord(id, path, level), baMd5(md5) {}
    // Out of line: the source file that holds it also registers the class at start, and a
    // class whose members were all inline would not link that file in.
    ~NodeBinFile() override;
};

// Makes the Bin file and group node classes known to the node utilities (NodeUtil.h). Called by
// the Bin graphs' constructors and once at start; calling it again is harmless.
void registerBinNodeClasses();
