#pragma once

#include "ThreadDataFile.h"

#include <QString>

class Data;

// Writes a result graph to a data file (current format) in a worker thread. The file is written
// under a temporary name and replaces the target only when it is complete, so a stopped or failed
// save leaves an existing target as it was.
class ThreadDataSave : public ThreadDataFile {
    Q_OBJECT
public:
    // saveAll: write every node in full (a complete file); otherwise nodes whose contents are in the
    // node block cache are written as placeholders and the cache folder is bound to the file.
    ThreadDataSave(Data *data, const QString &path, bool saveAll);

protected:
    void run() override;

private:
    bool bSaveAll;
};
