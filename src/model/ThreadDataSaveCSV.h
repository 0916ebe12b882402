#pragma once

#include "ThreadDataFile.h"

#include <QString>

class Data;

// Exports the target-side pairs of a result as CSV lines "pathA,pathB,similarity,level" (smaller
// path first, no header, no quoting). Written under a temporary name that replaces the target only
// when complete.
class ThreadDataSaveCSV : public ThreadDataFile {
    Q_OBJECT
public:
    // The flag is the frame's own save flag; the export does not use it.
    ThreadDataSaveCSV(Data *data, const QString &path, bool flag);

protected:
    void run() override;

private:
    bool bFlag;
};
