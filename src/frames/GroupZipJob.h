#pragma once
// The disk half of zipping folder groups and unzipping archive groups, in a worker: each step makes
// the new archive or folder, checks it, moves the source to the dust and reads the new group
// (names and features) into a node of the mode that is not yet in the graph. The frame puts the
// results into its graph and table once the job has finished. A step that fails or is stopped
// changes nothing on disk: a partial archive or folder is removed and the source stays.
#include "AuxZip.h"
#include "ComputeJob.h"

#include <QList>
#include <QString>

class Data;
class GroupModeOps;

class GroupZipJob : public JobClass<GroupZipJob, ComputeJob> {
public:
    struct Step {
        Node *node = nullptr; // the group as the frame knows it; never touched by the worker
        QString source;       // its folder (zipped) or archive (unzipped)
        bool toZip = true;
        // Results, read after the job finished.
        bool done = false;
        QString made;     // the new archive or folder
        QString dustPath; // where the source went
        Node *newNode = nullptr; // the new group read from disk (null when it holds no image)
        UnzipRefusals refused;   // unzip: members it would not write (any of them fails the step)
        bool stopped = false;    // Stop came before the step was done: nothing changed
        QString error;           // why a step that was tried changed nothing
    };

    // ops and data must outlive the job; data is only read (settings of the mode, feature maker).
    GroupZipJob(const GroupModeOps &ops, Data *data, const QList<Step> &steps);
    // Frees the new nodes nobody took.
    ~GroupZipJob() override;

    // The steps with their results; valid once finished() was received.
    QList<Step> steps;
    // The new node of step i, handed over (null when none or taken already).
    Node *takeNewNode(int i);

protected:
    void run() override;

private:
    void zipStep(Step &s);
    void unzipStep(Step &s);

    const GroupModeOps &ops;
    Data *data;
};
