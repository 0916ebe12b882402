#pragma once
// OpenCV group re-node: drops groups whose folder or archive is gone or holds no image any more
// and, with repair on, reads each group's images again; a changed group keeps its edges, its
// tree leaves follow its new representatives and it is searched for new partners.
#include "ThreadFeatureReNode.h"

class ThreadOpenCVGroupReNode : public JobClass<ThreadOpenCVGroupReNode, ThreadFeatureReNode> {
    Q_OBJECT

public:
    ThreadOpenCVGroupReNode(Data *data, QList<Node *> nodes, int skip, bool repair);

protected:
    void renode(Node *u) override;
};
