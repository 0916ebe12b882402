#pragma once
// The one configuration store of the process: every option, geometry, mode list
// and detector model is a setting addressed by a numeric id (1..389) whose ini key
// is the enumerator name below.

#include <QList>
#include <QMap>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QVariant>

// Ids 0 and 390 are sentinels of the key table and name no setting.
enum SettingId {
    _INI = 0,
    VERSION = 1,
    BIN_DIR = 2,
    B_LOG = 3,
    LANG = 4,
    NODE_LEVEL_DEF = 5,
    EDGE_LEVEL_DEF = 6,
    FC_NSIZE = 7,
    FC_N_DIV_X = 8,
    FC_N_DIV_Y = 9,
    FC_COLOR_VAL_SAMP = 10,
    DP_SIM_VAL_SINGLE = 11,
    FRM_MODE_ORG_LIST = 12,
    FRM_B_MODE_ORG_LIST = 13,
    USER_MODE_NAME_ORG_LIST = 14,
    USER_MODE_EXPLAIN_ORG_LIST = 15,
    USER_MODE_SUFFIX_ORG_LIST = 16,
    FRM_MODE_LIST = 17,
    I_MODE = 18,
    USER_MODE_NAME_LIST = 19,
    USER_MODE_EXPLAIN_LIST = 20,
    USER_MODE_SUFFIX_LIST = 21,
    ACT_MODE_OPENCV0_DETECTOR = 22,
    ACT_MODE_OPENCV0_ETC = 23,
    ACT_MODE_OPENCV1_DETECTOR = 24,
    ACT_MODE_OPENCV1_ETC = 25,
    ACT_MODE_OPENCV2_DETECTOR = 26,
    ACT_MODE_OPENCV2_ETC = 27,
    ACT_MODE_OPENCV3_DETECTOR = 28,
    ACT_MODE_OPENCV3_ETC = 29,
    ACT_MODE_OPENCV4_DETECTOR = 30,
    ACT_MODE_OPENCV4_ETC = 31,
    ACT_MODE_OPENCV5_DETECTOR = 32,
    ACT_MODE_OPENCV5_ETC = 33,
    ACT_MODE_OPENCV6_DETECTOR = 34,
    ACT_MODE_OPENCV6_ETC = 35,
    ACT_MODE_OPENCV7_DETECTOR = 36,
    ACT_MODE_OPENCV7_ETC = 37,
    ACT_MODE_OPENCV8_DETECTOR = 38,
    ACT_MODE_OPENCV8_ETC = 39,
    ACT_MODE_OPENCV9_DETECTOR = 40,
    ACT_MODE_OPENCV9_ETC = 41,
    ACT_MODE_OPENCV10_DETECTOR = 42,
    ACT_MODE_OPENCV10_ETC = 43,
    ACT_MODE_OPENCV11_DETECTOR = 44,
    ACT_MODE_OPENCV11_ETC = 45,
    ACT_MODE_OPENCV12_DETECTOR = 46,
    ACT_MODE_OPENCV12_ETC = 47,
    ACT_MODE_OPENCV13_DETECTOR = 48,
    ACT_MODE_OPENCV13_ETC = 49,
    ACT_MODE_OPENCV14_DETECTOR = 50,
    ACT_MODE_OPENCV14_ETC = 51,
    ACT_MODE_OPENCV15_DETECTOR = 52,
    ACT_MODE_OPENCV15_ETC = 53,
    ACT_MODE_OPENCV16_DETECTOR = 54,
    ACT_MODE_OPENCV16_ETC = 55,
    ACT_MODE_OPENCV17_DETECTOR = 56,
    ACT_MODE_OPENCV17_ETC = 57,
    ACT_MODE_OPENCV18_DETECTOR = 58,
    ACT_MODE_OPENCV18_ETC = 59,
    ACT_MODE_OPENCV19_DETECTOR = 60,
    ACT_MODE_OPENCV19_ETC = 61,
    ACT_MODE_OPENCV20_DETECTOR = 62,
    ACT_MODE_OPENCV20_ETC = 63,
    ACT_MODE_OPENCV21_DETECTOR = 64,
    ACT_MODE_OPENCV21_ETC = 65,
    ACT_MODE_OPENCV22_DETECTOR = 66,
    ACT_MODE_OPENCV22_ETC = 67,
    ACT_MODE_OPENCV23_DETECTOR = 68,
    ACT_MODE_OPENCV23_ETC = 69,
    ACT_MODE_OPENCV24_DETECTOR = 70,
    ACT_MODE_OPENCV24_ETC = 71,
    ACT_MODE_OPENCV25_DETECTOR = 72,
    ACT_MODE_OPENCV25_ETC = 73,
    ACT_MODE_OPENCV26_DETECTOR = 74,
    ACT_MODE_OPENCV26_ETC = 75,
    ACT_MODE_OPENCV27_DETECTOR = 76,
    ACT_MODE_OPENCV27_ETC = 77,
    ACT_MODE_OPENCV28_DETECTOR = 78,
    ACT_MODE_OPENCV28_ETC = 79,
    ACT_MODE_OPENCV29_DETECTOR = 80,
    ACT_MODE_OPENCV29_ETC = 81,
    ACT_MODE_OPENCV30_DETECTOR = 82,
    ACT_MODE_OPENCV30_ETC = 83,
    ACT_MODE_OPENCV31_DETECTOR = 84,
    ACT_MODE_OPENCV31_ETC = 85,
    ACT_MODE_OPENCV32_DETECTOR = 86,
    ACT_MODE_OPENCV32_ETC = 87,
    ACT_MODE_OPENCV33_DETECTOR = 88,
    ACT_MODE_OPENCV33_ETC = 89,
    ACT_MODE_OPENCV34_DETECTOR = 90,
    ACT_MODE_OPENCV34_ETC = 91,
    ACT_MODE_OPENCV35_DETECTOR = 92,
    ACT_MODE_OPENCV35_ETC = 93,
    ACT_MODE_OPENCV36_DETECTOR = 94,
    ACT_MODE_OPENCV36_ETC = 95,
    ACT_MODE_OPENCV37_DETECTOR = 96,
    ACT_MODE_OPENCV37_ETC = 97,
    ACT_MODE_OPENCV38_DETECTOR = 98,
    ACT_MODE_OPENCV38_ETC = 99,
    ACT_MODE_OPENCV39_DETECTOR = 100,
    ACT_MODE_OPENCV39_ETC = 101,
    ACT_MODE_OPENCV40_DETECTOR = 102,
    ACT_MODE_OPENCV40_ETC = 103,
    ACT_MODE_OPENCV41_DETECTOR = 104,
    ACT_MODE_OPENCV41_ETC = 105,
    ACT_MODE_OPENCV42_DETECTOR = 106,
    ACT_MODE_OPENCV42_ETC = 107,
    ACT_MODE_OPENCV43_DETECTOR = 108,
    ACT_MODE_OPENCV43_ETC = 109,
    ACT_MODE_OPENCV44_DETECTOR = 110,
    ACT_MODE_OPENCV44_ETC = 111,
    ACT_MODE_OPENCV45_DETECTOR = 112,
    ACT_MODE_OPENCV45_ETC = 113,
    ACT_MODE_OPENCV46_DETECTOR = 114,
    ACT_MODE_OPENCV46_ETC = 115,
    ACT_MODE_OPENCV47_DETECTOR = 116,
    ACT_MODE_OPENCV47_ETC = 117,
    ACT_MODE_OPENCV48_DETECTOR = 118,
    ACT_MODE_OPENCV48_ETC = 119,
    ACT_MODE_OPENCV49_DETECTOR = 120,
    ACT_MODE_OPENCV49_ETC = 121,
    IMGF_MAX_SIZE_W_DEF = 122,
    IMGF_MAX_SIZE_H_DEF = 123,
    IMGF_W_DIV_DEF = 124,
    IMGF_H_DIV_DEF = 125,
    IMGF_A_DIV_DEF = 126,
    IMGF_N_LIMIT = 127,
    IMGF_SIZE_LIMIT_RATE = 128,
    IMGF_GAUSSIAN_DEF = 129,
    USER0_DETECTOR = 130,
    USER0_FS = 131,
    USER1_DETECTOR = 132,
    USER1_FS = 133,
    USER2_DETECTOR = 134,
    USER2_FS = 135,
    USER3_DETECTOR = 136,
    USER3_FS = 137,
    USER4_DETECTOR = 138,
    USER4_FS = 139,
    USER5_DETECTOR = 140,
    USER5_FS = 141,
    USER6_DETECTOR = 142,
    USER6_FS = 143,
    USER7_DETECTOR = 144,
    USER7_FS = 145,
    USER8_DETECTOR = 146,
    USER8_FS = 147,
    USER9_DETECTOR = 148,
    USER9_FS = 149,
    USER10_DETECTOR = 150,
    USER10_FS = 151,
    USER11_DETECTOR = 152,
    USER11_FS = 153,
    USER12_DETECTOR = 154,
    USER12_FS = 155,
    USER13_DETECTOR = 156,
    USER13_FS = 157,
    USER14_DETECTOR = 158,
    USER14_FS = 159,
    USER15_DETECTOR = 160,
    USER15_FS = 161,
    USER16_DETECTOR = 162,
    USER16_FS = 163,
    USER17_DETECTOR = 164,
    USER17_FS = 165,
    USER18_DETECTOR = 166,
    USER18_FS = 167,
    USER19_DETECTOR = 168,
    USER19_FS = 169,
    USER20_DETECTOR = 170,
    USER20_FS = 171,
    USER21_DETECTOR = 172,
    USER21_FS = 173,
    USER22_DETECTOR = 174,
    USER22_FS = 175,
    USER23_DETECTOR = 176,
    USER23_FS = 177,
    USER24_DETECTOR = 178,
    USER24_FS = 179,
    USER25_DETECTOR = 180,
    USER25_FS = 181,
    USER26_DETECTOR = 182,
    USER26_FS = 183,
    USER27_DETECTOR = 184,
    USER27_FS = 185,
    USER28_DETECTOR = 186,
    USER28_FS = 187,
    USER29_DETECTOR = 188,
    USER29_FS = 189,
    USER30_DETECTOR = 190,
    USER30_FS = 191,
    USER31_DETECTOR = 192,
    USER31_FS = 193,
    USER32_DETECTOR = 194,
    USER32_FS = 195,
    USER33_DETECTOR = 196,
    USER33_FS = 197,
    USER34_DETECTOR = 198,
    USER34_FS = 199,
    USER35_DETECTOR = 200,
    USER35_FS = 201,
    USER36_DETECTOR = 202,
    USER36_FS = 203,
    USER37_DETECTOR = 204,
    USER37_FS = 205,
    USER38_DETECTOR = 206,
    USER38_FS = 207,
    USER39_DETECTOR = 208,
    USER39_FS = 209,
    USER40_DETECTOR = 210,
    USER40_FS = 211,
    USER41_DETECTOR = 212,
    USER41_FS = 213,
    USER42_DETECTOR = 214,
    USER42_FS = 215,
    USER43_DETECTOR = 216,
    USER43_FS = 217,
    USER44_DETECTOR = 218,
    USER44_FS = 219,
    USER45_DETECTOR = 220,
    USER45_FS = 221,
    USER46_DETECTOR = 222,
    USER46_FS = 223,
    USER47_DETECTOR = 224,
    USER47_FS = 225,
    USER48_DETECTOR = 226,
    USER48_FS = 227,
    USER49_DETECTOR = 228,
    USER49_FS = 229,
    KDTREE_NLEAF = 230,
    KDTREE_NLOOP_SEARCH = 231,
    NE_MAX = 232,
    B_RENODE_REPAIR = 233,
    THREAD_BUFSIZE_TARGET = 234,
    THREAD_BUFSIZE_NODE = 235,
    THREAD_BUFSIZE_EDGE = 236,
    THREAD_BUFSIZE_RENODE = 237,
    THREAD_BUFSIZE_REEDGE = 238,
    THREAD_BUFSIZE_DATATR = 239,
    THREAD_PRIORITY = 240,
    N_THREAD = 241,
    CMD_STACK_SIZE = 242,
    KB_DOUBLE_CLICK = 243,
    KB_LEVEL_PLUS = 244,
    KB_LEVEL_MINUS = 245,
    KB_REVIEW = 246,
    KB_DELETE = 247,
    COMP_TYPE = 248,
    QUERY_PATH_LIST = 249,
    EXPLORER_PATH = 250,
    BROWSER_PATH = 251,
    BROWSER_ARG_LIST = 252,
    INIT_AUTO_LOAD = 253,
    LOAD_SAFE = 254,
    RECENT_FILE_LIST = 255,
    RECENT_FILE_MAX = 256,
    TABLE_STATE = 257,
    TABLE_SORT = 258,
    VIEW_COL_THUMB_A = 259,
    VIEW_COL_NAME_A = 260,
    VIEW_COL_LEVEL_A = 261,
    VIEW_COL_THUMB_B = 262,
    VIEW_COL_NAME_B = 263,
    VIEW_COL_LEVEL_B = 264,
    VIEW_COL_SIM_VAL = 265,
    VIEW_COL_SIM_LV = 266,
    VIEW_LIMIT_EDGE = 267,
    VIEW_LIMIT_EDGE1 = 268,
    VIEW_LIMIT_EDGE2 = 269,
    VIEW_LIMIT_EDGE3 = 270,
    VIEW_LIMIT_EDGE4 = 271,
    VIEW_LIMIT_EDGE5 = 272,
    SIM_VAL_FORMAT = 273,
    VIEW_SIM_TYPE = 274,
    GRP_SIM_TYPE = 275,
    VIEW_SIM_VAL_VALID = 276,
    VIEW_SIM_VAL_LIMIT_HIGH = 277,
    VIEW_SIM_VAL_LIMIT_LOW = 278,
    VIEW_SIM_VAL_LIMIT_EDGE = 279,
    GRP_SIM_TYPE_DEF = 280,
    VIEW_SIM_VAL_VALID_DEF = 281,
    VIEW_SIM_VAL_LIMIT_HIGH_DEF = 282,
    VIEW_SIM_VAL_LIMIT_LOW_DEF = 283,
    VIEW_SIM_VAL_LIMIT_EDGE_DEF = 284,
    GRP_SIM_TYPE_LIST = 285,
    VIEW_SIM_VAL_VALID_LIST = 286,
    VIEW_SIM_VAL_LIMIT_HIGH_LIST = 287,
    VIEW_SIM_VAL_LIMIT_LOW_LIST = 288,
    VIEW_SIM_VAL_LIMIT_EDGE_LIST = 289,
    VIEW_EDGE_FILTER_LEVEL_ENUM = 290,
    VIEW_EDGE_FILTER_LEVEL_VAL = 291,
    VIEW_NODE_FILTER_LEVEL_ENUM = 292,
    VIEW_NODE_FILTER_LEVEL_VAL = 293,
    VIEW_NODE_COMP_INV_ORDER = 294,
    VIEW_NODE_COMP = 295,
    VIEW_NODE_NAME = 296,
    VIEW_THUMBNAIL = 297,
    VIEW_THUMBNAIL_SIZE_W = 298,
    VIEW_THUMBNAIL_SIZE_H = 299,
    VIEW_THUMBNAIL_SIZE1 = 300,
    VIEW_THUMBNAIL_SIZE2 = 301,
    VIEW_THUMBNAIL_SIZE3 = 302,
    ALWAYS_VIEW_DATA_INFO = 303,
    OPT_AUTO_RESIZE_RC = 304,
    OPT_FONT_FAMILY = 305,
    OPT_FONT_POINTSIZE = 306,
    OPT_FONT_WEIGHT = 307,
    OPT_FONT_ITALIC = 308,
    OPT_DEF_FONT_FAMILY = 309,
    OPT_DEF_FONT_POINTSIZE = 310,
    OPT_DEF_FONT_WEIGHT = 311,
    OPT_DEF_FONT_ITALIC = 312,
    B_UNION_DUST = 313,
    DUST_PATH = 314,
    DRIVE_DUST_PATH = 315,
    APP_MAX_SIZE = 316,
    B_LIMIT_MEM = 317,
    B_CACHE_MEM = 318,
    CACHE_MEM_PATH = 319,
    CACHE_APP_MAX_SIZE = 320,
    N_CACHE_BLOCK = 321,
    CLEAR_DUST_AT_END = 322,
    CONFIRM_CLOSE_EVENT = 323,
    MAINWINDOW_X = 324,
    MAINWINDOW_Y = 325,
    MAINWINDOW_WIDTH = 326,
    MAINWINDOW_HEIGHT = 327,
    MAINWINDOW_STATE = 328,
    TOOLBAR_SYS_ID = 329,
    TOOLBAR_SYS_LBL = 330,
    TOOLBAR_BIN_ID = 331,
    TOOLBAR_BIN_LBL = 332,
    TOOLBAR_OPENCV_ID = 333,
    TOOLBAR_OPENCV_LBL = 334,
    TOOLBAR_USER0_ID = 335,
    TOOLBAR_USER0_LBL = 336,
    TOOLBAR_USER1_ID = 337,
    TOOLBAR_USER1_LBL = 338,
    TOOLBAR_USER2_ID = 339,
    TOOLBAR_USER2_LBL = 340,
    FRM_DIRCATE_GROUPING = 341,
    FRM_DIRCATE_CTFILE_USE = 342,
    FRM_DIRCATE_CTFILE = 343,
    FRM_DIRCATE_DC_ACT_MODE = 344,
    FRM_DIRCATE_TREE_SORT = 345,
    VIEW_FILE_INFO_DETAIL = 346,
    IMG_VIEW_MODE_ENUM = 347,
    DLG_FILE_VIEW_X = 348,
    DLG_FILE_VIEW_Y = 349,
    DLG_FILE_VIEW_WIDTH = 350,
    DLG_FILE_VIEW_HEIGHT = 351,
    DLG_FILE_VIEW_TABLE_STATE = 352,
    HIDE_FILE_VIEW_DIFF_SIM_VAL = 353,
    COMP_EMP_HEAD = 354,
    COMP_EMP_TAIL = 355,
    VIEW_FILE_INFO = 356,
    VIEW_COMMAND_BUTTON = 357,
    DLG_IMAGE_VIEWER_X = 358,
    DLG_IMAGE_VIEWER_Y = 359,
    DLG_IMAGE_VIEWER_WIDTH = 360,
    DLG_IMAGE_VIEWER_HEIGHT = 361,
    DLG_DIR_EDIT_X = 362,
    DLG_DIR_EDIT_Y = 363,
    DLG_DIR_EDIT_W = 364,
    DLG_DIR_EDIT_H = 365,
    DLG_QUERY_X = 366,
    DLG_QUERY_Y = 367,
    DLG_QUERY_W = 368,
    DLG_QUERY_H = 369,
    DLG_QUERY_TABLE_STATE = 370,
    DLG_QUERY_THUMB = 371,
    DLG_IMAGE_LIST_X = 372,
    DLG_IMAGE_LIST_Y = 373,
    DLG_IMAGE_LIST_W = 374,
    DLG_IMAGE_LIST_H = 375,
    DLG_IL_VIEW_BUTTON_FRAME = 376,
    DLG_IL_LIST_VIEW_MODE = 377,
    DLG_IL_ICON_SIZE = 378,
    DLG_IL_ZOOM_TYPE = 379,
    DLG_IL_MOUSE_CLICK_MODE = 380,
    DLG_IL_MOUSE_WHEEL_MODE = 381,
    DLG_IL_MOUSE_WHEEL_SENSITIVE = 382,
    DLG_IL_INIT_SCROLL_AT_REDRAW = 383,
    DLG_IL_SPLIT_SIZE0 = 384,
    DLG_IL_SPLIT_SIZE1 = 385,
    FRM_RE_DIRE = 386,
    INI_VER = 387,
    WEK = 388,
    DDEBUG = 389,
    _END = 390
};

class AppSettings {
public:
    // Created with all defaults on first use; later calls return the same store.
    static AppSettings *instance();
    // Deletes the store without saving; the next instance() builds a fresh one.
    static void release();

    // "tavo.ini"
    static QString defaultFileName();

    // Typed reads; an id without a value reads as the zero of the type.
    QString getString(int id) const;
    bool getBool(int id) const;
    int getInt(int id) const;
    qulonglong getULongLong(int id) const;
    double getDouble(int id) const;
    QStringList getStringList(int id) const;
    QList<int> getIntList(int id) const;
    QList<double> getDoubleList(int id) const;
    // The stored value as is (invalid when the id has none).
    QVariant getValue(int id) const;
    bool hasValue(int id) const;

    // Typed writes: always store, mark the store changed only when the value differs
    // (compared in the setter's type).
    void setString(int id, const QString &v);
    void setBool(int id, bool v);
    void setInt(int id, int v);
    void setULongLong(int id, qulonglong v);
    void setDouble(int id, double v);
    void setStringList(int id, const QStringList &v);
    void setBoolList(int id, const QList<bool> &v);
    void setIntList(int id, const QList<int> &v);
    void setDoubleList(int id, const QList<double> &v);

    // Writes every default (computed ones included).
    void setDefaults();

    bool isChanged() const;
    void setChanged(bool b);

    // Loads the settings file (empty path: the remembered one, else BIN_DIR/tavo.ini).
    // Returns true when a file was read. The changed flag is cleared whenever a file exists.
    bool load(const QString &path = QString());
    // "gen" (Qt ini), "org" (old tab-separated) or "" (missing, empty, unknown).
    static QString iniFormat(const QString &path);
    void readIni(const QString &path);
    void readOldIni(const QString &path);
    // Brings mode lists, enumerations and levels into range and migrates old layouts.
    void normalize();
    // Writes the file only when something changed (empty path: the remembered one, else
    // the application folder's tavo.ini). Returns false when the write failed; the changed
    // flag then stays set. Returns true when nothing needed writing.
    bool save(const QString &path = QString());
    bool writeIni(const QString &path);
    // The path remembered by the last load or save with a path.
    static QString rememberedPath();
    static void setRememberedPath(const QString &path);

    // Machine-dependent defaults, exposed so they can be checked on their own.
    // physBytes: physical memory in bytes; results in bytes.
    static void memoryLimits(qulonglong physBytes, qulonglong *appMaxSize, qulonglong *cacheAppMaxSize);
    // The explorer program from an environment list of "NAME=value" entries.
    static QString explorerPathFromEnvironment(const QStringList &env);

private:
    AppSettings() = default;
    ~AppSettings() = default;
    AppSettings(const AppSettings &) = delete;
    AppSettings &operator=(const AppSettings &) = delete;

    QVariant valueUnlocked(int id) const { return mValues.value(id); }
    // Caller holds the write lock.
    void markChanged();
    void fitPerModeLists(int nModes);
    void migrateLayout();

    mutable QReadWriteLock lock;
    QMap<int, QVariant> mValues;
    bool bChanged = false;
    // Counts real changes, so a save clears the flag only when nothing changed while it wrote.
    quint64 nChangeSerial = 0;
    // The application font is taken as default font only at the first fill of a store.
    bool bFirstDefaults = true;
};

// Reads through the one store (created with defaults on first use).
QString settingString(int id);
bool settingBool(int id);
int settingInt(int id);
qulonglong settingULongLong(int id);
double settingDouble(int id);
QStringList settingStringList(int id);
QList<int> settingIntList(int id);
QList<double> settingDoubleList(int id);
// Ini key of an id from 0 to 390 ("_INI", ..., "_END"); nullptr outside that range.
const char *settingKeyName(int id);
// Id of an ini key (case-sensitive); -1 when the key is not in the table.
int settingIdOfKey(const QString &key);

// SIM_VAL_FORMAT is a printf pattern taken from the settings file: it is accepted only when
// it holds exactly one floating-point conversion (flags, width and precision optional,
// "%%" and plain text allowed around it).
bool isSafeSimValFormat(const QString &format);
// Formats a similarity value with the current SIM_VAL_FORMAT, "%4.2f" when that is unsafe.
QString formatSimVal(double v);
// Formats with the given pattern, "%4.2f" when it is unsafe.
QString formatSimValWith(const QString &format, double v);
