#pragma once
// Mode and action tables: per mode id its name (the word used in the mode list
// setting), Mode-menu label and description, data-file suffix and the short code
// that goes into a data file's magic; and the names of the toolbar actions.
#include <QByteArray>
#include <QString>
#include <QStringList>

// Mode ids. Kept in a namespace because several of these words are also
// setting or action names.
namespace ModeId {
enum : int {
    NON = 0,
    BIN_FILE = 1,
    BIN_DIR_PLAIN = 2,
    BIN_DIR_FULL = 3,
    COLOR_FILE = 4,
    COLOR_DIR_PLAIN = 5,
    COLOR_DIR_FULL = 6,
    Y_FILE = 7,
    Y_DIR_PLAIN = 8,
    Y_DIR_FULL = 9,
    SURF_FILE = 10,
    SURF_DIR_PLAIN = 11,
    SURF_DIR_FULL = 12,
    OPENCV_FILE = 13,
    OPENCV_DIR_PLAIN = 14,
    OPENCV_DIR_FULL = 15,
    RE_DIR = 16,
    BIN_GROUP = 17,
    COLOR_GROUP = 18,
    OPENCV_GROUP = 19,
    AVGHASH_FILE = 20,
    AVGHASH_GROUP = 21,
    END = 22
};
}

// Number of entries of the name table (ids 0..22, "_END" last) and of the
// per-mode columns held by ModeInfo (ids 0..21).
constexpr int MODE_NAME_COUNT = 23;
constexpr int MODE_INFO_COUNT = 22;
// Number of entries of the action table (0 "NON" .. 28 "--", 29 "_END").
constexpr int ACTION_NAME_COUNT = 30;
constexpr int ACTION_SEPARATOR_ID = 28;

// Name of a mode id 0..22; an empty string for any other id.
const char *modeName(int id);
// First id among 0..21 whose name equals the given name exactly (case-sensitive); 0 when none does.
int modeIdOfName(const char *name);
int modeIdOfName(const QByteArray &name);
int modeIdOfName(const QString &name);

// Name of an action index 0..29; an empty string for any other index.
const char *actionName(int id);
// First action index among 0..28 whose name equals the given name exactly; 0 ("NON") when none does.
int actionIdOfName(const char *name);
int actionIdOfName(const QByteArray &name);
int actionIdOfName(const QString &name);

// Copies of the per-mode columns; ids 0..21, an empty string for any other id.
// The suffix of the keypoint modes holds "%1" for the mode slot number.
QString modeLabel(int id);
QString modeDescription(int id);
QString modeSuffix(int id);
QString modeShortCode(int id);

// The process-wide table of labels, descriptions, suffixes and short codes.
// Labels and descriptions are translated when the object is built, so it must
// first be used after the translators are installed.
class ModeInfo {
public:
    static ModeInfo *instance();
    // Destroys the object; a later accessor builds it again.
    static void release();

    QStringList lLabels;
    QStringList lDescriptions;
    QStringList lSuffixes;
    QStringList lShortCodes;

private:
    ModeInfo();
    ModeInfo(const ModeInfo &) = delete;
    ModeInfo &operator=(const ModeInfo &) = delete;

    static ModeInfo *pInstance;
};
