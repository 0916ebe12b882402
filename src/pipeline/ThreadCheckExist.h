#pragma once
// The first step of a re-target: drops every target node whose file is gone, with its edges.
// Reading a node's path may read its block from the cache folder and a result can hold many
// nodes, so this runs in its own thread rather than in the window's.
//
// Each dropped node is reported (sig_deleteNode) before it leaves the graph; the node and the
// edges it took along are freed with the controller, after the caller has taken the run's
// queued signals. Progress: the nodes examined so far against the current target count.
#include "ComputeJob.h"

class Data;

class ThreadCheckExist : public JobClass<ThreadCheckExist, ComputeJob> {
    Q_OBJECT

public:
    explicit ThreadCheckExist(Data *data);

    Data *data;
    // Nodes dropped by the run (read after finished()).
    int removed = 0;

protected:
    void run() override;
};
