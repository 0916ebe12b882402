/*
 * Tells the legacy loader which record layout a file's magic string means, which graph to fill and
 * which node type to create.
 */
#include "ThreadOpenCVFileLoad.h"

#include "DataOpenCVFile.h"

ThreadOpenCVFileLoad::ThreadOpenCVFileLoad(Data *d, const QString &p) : ThreadLegacyLoad(d, p) {}

ThreadOpenCVFileLoad::~ThreadOpenCVFileLoad() = default;

ThreadLegacyLoad::Layout ThreadOpenCVFileLoad::layoutOf(const QString &magic) const {
    if (magic == QLatin1String("TAVO_OPENCVF_4_0")) return LAYOUT_FULL;
    if (magic == QLatin1String("TAVO_CF_2_0")) return LAYOUT_PAIRS;
    if (magic == QLatin1String("TAVO_CF_1_0")) return LAYOUT_PAIRS_NO_TOTAL;
    return LAYOUT_NONE;
}

DataFeatureBase *ThreadOpenCVFileLoad::ownGraph() const {
    // Null when data is some other kind of graph.
    return dynamic_cast<DataOpenCVFile *>(data);
}

Node *ThreadOpenCVFileLoad::newRecordNode() const {
    return new NodeOpenCVFile;
}
