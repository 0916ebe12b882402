/*
 * Turns mode and action ids into names and back, and gives the label, description, file suffix and
 * short code of a mode. Names come from two constant tables where the position is the id, so those
 * lookups take no lock. The other four texts sit in parallel lists of one shared ModeInfo object,
 * built on first use from a row table indexed by the same mode ids. The column readers hold the
 * mutex from fetching that object until the text is copied out, so a release in another thread
 * cannot free it in between.
 */
#include "ModeInfo.h"

#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QObject>
#include <cstring>

namespace {

// The position is the mode id, so "BIN_GROUP" is 17, and the rows in the ModeInfo constructor must
// keep the same order. A table shorter than its declared count still compiles but ends in null
// pointers, which the strcmp search cannot take.
const char *const kModeNames[MODE_NAME_COUNT] = {"NON",
                                                 "BIN_FILE",
                                                 "BIN_DIR_PLAIN",
                                                 "BIN_DIR_FULL",
                                                 "COLOR_FILE",
                                                 "COLOR_DIR_PLAIN",
                                                 "COLOR_DIR_FULL",
                                                 "Y_FILE",
                                                 "Y_DIR_PLAIN",
                                                 "Y_DIR_FULL",
                                                 "SURF_FILE",
                                                 "SURF_DIR_PLAIN",
                                                 "SURF_DIR_FULL",
                                                 "OPENCV_FILE",
                                                 "OPENCV_DIR_PLAIN",
                                                 "OPENCV_DIR_FULL",
                                                 "RE_DIR",
                                                 "BIN_GROUP",
                                                 "COLOR_GROUP",
                                                 "OPENCV_GROUP",
                                                 "AVGHASH_FILE",
                                                 "AVGHASH_GROUP",
                                                 "_END"};

// Indexed by action id in the same way: "NON" is 0, "FILE_LOAD" is 2 and "--" is 28. Inserting an
// entry shifts the id of every later one.
const char *const kActionNames[ACTION_NAME_COUNT] = {"NON",
                                                     "MODE",
                                                     "FILE_LOAD",
                                                     "FILE_SAVE",
                                                     "FILE_ADD",
                                                     "FILE_CLEAR",
                                                     "FILE_CLEAR_ALL",
                                                     "EDIT_UNDO",
                                                     "EDIT_REDO",
                                                     "EDIT_RE_THUMB",
                                                     "EDIT_RE_VIEW",
                                                     "EDIT_RE_EDGE",
                                                     "EDIT_RE_NODE",
                                                     "EDIT_RE_TARGET",
                                                     "EDIT_NODE_LEVEL_PLUS",
                                                     "EDIT_NODE_LEVEL_MINUS",
                                                     "EDIT_NODE_LEVEL_CUSTOM",
                                                     "EDIT_EDGE_LEVEL_PLUS",
                                                     "EDIT_EDGE_LEVEL_MINUS",
                                                     "EDIT_EDGE_LEVEL_CUSTOM",
                                                     "EDIT_NODE_ZIP",
                                                     "VIEW_SIM_TYPE",
                                                     "VIEW_SIM_VAL_LIMIT_HIGH",
                                                     "VIEW_SIM_VAL_LIMIT_LOW",
                                                     "VIEW_SIM_VAL_LIMIT_EDGE",
                                                     "OPT_CLEAR_DUST",
                                                     "HELP_DOC_HTML",
                                                     "HELP_VERSION",
                                                     "--",
                                                     "_END"};

// Guards creation and release of the ModeInfo object and every read of its
// columns; recursive because the column readers build the object under it.
QRecursiveMutex gModeInfoMutex;

// Index of the first of the first `count` names equal to `name`, else 0.
int indexOfName(const char *const *table, int count, const char *name) {
    if (!name) return 0;
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(table[i], name) == 0) return i;
    }
    // An unknown name gives the same result as "NON", which is entry 0 in both tables, so callers
    // cannot tell the two apart.
    return 0;
}

enum Column { ColLabel, ColDescription, ColSuffix, ColShortCode };

// The QString is returned by value, so it stays valid after the lock is dropped and even after
// ModeInfo::release(). An id out of range gives a null string without building the object.
QString columnValue(Column col, int id) {
    if (id < 0 || id >= MODE_INFO_COUNT) return QString();
    QMutexLocker lock(&gModeInfoMutex);
    const ModeInfo *info = ModeInfo::instance();
    switch (col) {
    case ColLabel:
        return info->lLabels.value(id);
    case ColDescription:
        return info->lDescriptions.value(id);
    case ColSuffix:
        return info->lSuffixes.value(id);
    case ColShortCode:
        return info->lShortCodes.value(id);
    }
    return QString();
}

} // namespace

// The pointer refers to a string literal and must not be freed. An id out of range gives "",
// whereas id 0 gives "NON".
const char *modeName(int id) {
    if (id < 0 || id >= MODE_NAME_COUNT) return "";
    return kModeNames[id];
}

// "_END" (the last entry) is never found.
int modeIdOfName(const char *name) {
    return indexOfName(kModeNames, MODE_NAME_COUNT - 1, name);
}
int modeIdOfName(const QByteArray &name) {
    return modeIdOfName(name.constData());
}
// The temporary Latin-1 array lives until the full call has returned, so the pointer taken from it
// further down stays valid during the search. Matching is exact and case-sensitive.
int modeIdOfName(const QString &name) {
    return modeIdOfName(name.toLatin1());
}

const char *actionName(int id) {
    if (id < 0 || id >= ACTION_NAME_COUNT) return "";
    return kActionNames[id];
}

// The count less one keeps "_END" out of the search, but "--" is an ordinary entry and is found as
// 28.
int actionIdOfName(const char *name) {
    return indexOfName(kActionNames, ACTION_NAME_COUNT - 1, name);
}
int actionIdOfName(const QByteArray &name) {
    return actionIdOfName(name.constData());
}
int actionIdOfName(const QString &name) {
    return actionIdOfName(name.toLatin1());
}

// Empty for modes without a label as well as for bad ids: mode 7 has the name "Y_FILE" but an
// empty label.
QString modeLabel(int id) {
    return columnValue(ColLabel, id);
}
QString modeDescription(int id) {
    return columnValue(ColDescription, id);
}
// The OpenCV file and dir modes (13 to 15) return ".ocv%1.tavo" with the %1 still in it, for the
// caller to fill.
QString modeSuffix(int id) {
    return columnValue(ColSuffix, id);
}
QString modeShortCode(int id) {
    return columnValue(ColShortCode, id);
}

ModeInfo *ModeInfo::pInstance = nullptr;

// The lock covers only the creation, not later use of the pointer, which is valid until release().
ModeInfo *ModeInfo::instance() {
    QMutexLocker lock(&gModeInfoMutex);
    if (!pInstance) pInstance = new ModeInfo();
    return pInstance;
}

// Pointers obtained from instance() dangle after this. The next lookup builds a new object, which
// translates the texts again.
void ModeInfo::release() {
    QMutexLocker lock(&gModeInfoMutex);
    delete pInstance;
    pInstance = nullptr;
}

// Labels and descriptions are translated here once, so a translator installed later has no effect
// on them until the object is released and rebuilt.
ModeInfo::ModeInfo() {
    struct Row {
        const char *label;
        const char *description;
        const char *suffix;
        const char *shortCode;
    };
    // Row number equals mode id, so the blank rows 7 to 12 and 16 must stay to keep later rows in
    // place: "BG" is row 17, as is "BIN_GROUP" among the names. The English texts are also the
    // translation keys, so rewording one loses its translation until the translation files follow.
    static const Row rows[MODE_INFO_COUNT] = {
        {"", "", "", ""},
        {QT_TRANSLATE_NOOP("QObject", "File-Binary"),
         QT_TRANSLATE_NOOP("QObject", "Every file, Compare MD5 of file"), ".bf.tavo", "BF"},
        {QT_TRANSLATE_NOOP("QObject", "Dir-Binary (Plain Check)"),
         QT_TRANSLATE_NOOP("QObject", "Every dir, Compare MD5 of 1st file in the dir"), ".bdp.tavo", "BDP"},
        {QT_TRANSLATE_NOOP("QObject", "Dir-Binary (Full)"),
         QT_TRANSLATE_NOOP("QObject", "Every dir, Compare MD5 of all files in the dir"), ".bdf.tavo", "BDF"},
        {QT_TRANSLATE_NOOP("QObject", "File-Color"),
         QT_TRANSLATE_NOOP("QObject", "Every file, Compare full color feature of file"), ".cf.tavo", "CF"},
        {QT_TRANSLATE_NOOP("QObject", "Dir-Color (Plain Check)"),
         QT_TRANSLATE_NOOP("QObject", "Every dir, Compare full color feature of 1st file in the dir"),
         ".cdp.tavo", "CDP"},
        {QT_TRANSLATE_NOOP("QObject", "Dir-Color (Full)"),
         QT_TRANSLATE_NOOP("QObject", "Eery dir, Compare full color feature of all files in the dir"),
         ".cdf.tavo", "CDF"},
        {"", "", "", ""},
        {"", "", "", ""},
        {"", "", "", ""},
        {"", "", "", ""},
        {"", "", "", ""},
        {"", "", "", ""},
        {"", "", ".ocv%1.tavo", "OPENCVF"},
        {"", "", ".ocv%1.tavo", "OPENCVDP"},
        {"", "", ".ocv%1.tavo", "OPENCVDF"},
        {"", "", "", ""},
        {QT_TRANSLATE_NOOP("QObject", "DirZip-Binary"),
         QT_TRANSLATE_NOOP("QObject", "Every dir/zip, Compare MD5 of the dir/zip"), ".bg.tavo", "BG"},
        {QT_TRANSLATE_NOOP("QObject", "DirZip-Color"),
         QT_TRANSLATE_NOOP("QObject", "Every dir/zip, Compare full color feature of the dir/zip"), ".cg.tavo",
         "CG"},
        {QT_TRANSLATE_NOOP("QObject", "DirZip-"), "", ".og.tavo", "OG"},
        {QT_TRANSLATE_NOOP("QObject", "File-AvgHash"),
         QT_TRANSLATE_NOOP("QObject", "Every file, Compare AvgHash of file"), ".avh_f.tavo", "AVGHASHF"},
        {QT_TRANSLATE_NOOP("QObject", "DirZip-AvgHash"),
         QT_TRANSLATE_NOOP("QObject", "Every dir/zip, Compare AvgHash of the dir/zip"), ".avh_g.tavo",
         "AVGHASHG"},
    };
    // Empty cells stay empty: translating "" would return the translation
    // file's header.
    auto tr = [](const char *text) { return *text ? QObject::tr(text) : QString(); };
    // Every row adds one entry to all four lists, blank or not, which keeps a mode's id valid as
    // the index in each.
    for (const Row &r : rows) {
        lLabels << tr(r.label);
        lDescriptions << tr(r.description);
        // Suffixes and short codes skip translation, so they are the same in every language.
        lSuffixes << QString::fromLatin1(r.suffix);
        lShortCodes << QString::fromLatin1(r.shortCode);
    }
}
