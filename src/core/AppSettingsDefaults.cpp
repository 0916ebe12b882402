// Default values of every setting, and the normalisation and layout migration that
// share the default tables of the keypoint mode slots and detector models.
#include "AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QHash>
#include <QProcess>

#include <unistd.h>

namespace {

// Fills the settings with their default values and puts right what a settings file brought in.
// setDefaults writes each value through the setters, taking the slot and model rows from the
// tables and helper functions at the top. After a file is read, readIni and readOldIni call
// normalize, which forces values back into range, fits the per-mode lists to the number of modes
// and, for an old layout, has migrateLayout replace the mode list, slots and models from the same
// tables. The stored captions and tips stay as they are in the settings; the two functions at the
// end swap them for translated text only when they are shown.
const int kSlotCount = 50;
// Slots and models each own two settings ids per number, written as a base id plus 2 * n, so 50 of
// them reach up to offset 98. Raising either count needs as many ids at that spacing, or the loops
// would write over other settings.
const int kModelCount = 50;

// The position of a row in the table is its slot number. The four texts are either all set or all
// null, as in slot 4; the code tests only caption before it uses the others, so a row with a
// caption needs every text.
struct SlotDefault {
    // Matches the case numbers of modelDefaultDetector. Several slots can share a model: slots 5,
    // 8, 9 and 10 all hold 5, which is SURF.
    int detector;
    const char *caption; // UTF-8, as stored in the settings
    const char *shown;   // the caption shown for the stored default, through the translations
    const char *tip;     // the status tip shown for the stored default "(モード説明)"
    // Different in every filled row. It is read as Latin-1, unlike the UTF-8 caption, so keep it
    // plain ASCII.
    const char *suffix;
};

// Keypoint mode slots 0..17; the rest have no model. The stored defaults are Japanese texts from
// the start; shown through the translations, an English window says which comparison a slot makes.
const SlotDefault kSlotDefaults[] = {
    {0, "ファイル - EIGEN", QT_TRANSLATE_NOOP("ModeSlot", "File - EIGEN keypoints"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every file, Compare the grid histogram of its EIGEN keypoints"), ".egn_f.tavo"},
    {1, "ファイル - Harris", QT_TRANSLATE_NOOP("ModeSlot", "File - Harris keypoints"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every file, Compare the grid histogram of its Harris keypoints"), ".hrr_f.tavo"},
    {2, "ファイル - FAST", QT_TRANSLATE_NOOP("ModeSlot", "File - FAST keypoints"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every file, Compare the grid histogram of its FAST keypoints"), ".fst_f.tavo"},
    {3, "ファイル - STAR", QT_TRANSLATE_NOOP("ModeSlot", "File - STAR keypoints"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every file, Compare the grid histogram of its STAR keypoints"), ".str_f.tavo"},
    {4, nullptr, nullptr, nullptr, nullptr},
    {5, "ファイル - SURF", QT_TRANSLATE_NOOP("ModeSlot", "File - SURF keypoints"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every file, Compare the grid histogram of its SURF keypoints"), ".srf_f.tavo"},
    {6, "ファイル - MSER", QT_TRANSLATE_NOOP("ModeSlot", "File - MSER keypoints"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every file, Compare the grid histogram of its MSER keypoints"), ".msr_f.tavo"},
    {7, "ファイル - ORB", QT_TRANSLATE_NOOP("ModeSlot", "File - ORB keypoints"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every file, Compare the grid histogram of its ORB keypoints"), ".orb_f.tavo"},
    {5, "フォルダ - SURF(簡易)", QT_TRANSLATE_NOOP("ModeSlot", "Folder - SURF keypoints (plain)"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every folder, Compare SURF keypoints of its first file"), ".srf_dp.tavo"},
    {5, "フォルダ - SURF(全て)", QT_TRANSLATE_NOOP("ModeSlot", "Folder - SURF keypoints (full)"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every folder, Compare SURF keypoints of all its files"), ".srf_df.tavo"},
    {5, "フォルダZIP - SURF", QT_TRANSLATE_NOOP("ModeSlot", "Folder/ZIP - SURF keypoints"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every folder or zip, Compare SURF keypoints of its files"), ".srf_g.tavo"},
    {8, "ファイル - BRISK", QT_TRANSLATE_NOOP("ModeSlot", "File - BRISK keypoints"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every file, Compare the grid histogram of its BRISK keypoints"), ".bri.tavo"},
    {2, "フォルダZIP - FAST", QT_TRANSLATE_NOOP("ModeSlot", "Folder/ZIP - FAST keypoints"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every folder or zip, Compare FAST keypoints of its files"), ".fst_g.tavo"},
    {6, "フォルダZIP - MSER", QT_TRANSLATE_NOOP("ModeSlot", "Folder/ZIP - MSER keypoints"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every folder or zip, Compare MSER keypoints of its files"), ".msr_g.tavo"},
    {7, "フォルダZIP - ORB", QT_TRANSLATE_NOOP("ModeSlot", "Folder/ZIP - ORB keypoints"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every folder or zip, Compare ORB keypoints of its files"), ".orb_g.tavo"},
    {8, "フォルダZIP - BRISK", QT_TRANSLATE_NOOP("ModeSlot", "Folder/ZIP - BRISK keypoints"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every folder or zip, Compare BRISK keypoints of its files"), ".bri_g.tavo"},
    {9, "ファイル - AvgHash", QT_TRANSLATE_NOOP("ModeSlot", "File - AvgHash (average hash)"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every file, Compare the average hash of the image"), ".ah_f.tavo"},
    {9, "フォルダZIP - AvgHash", QT_TRANSLATE_NOOP("ModeSlot", "Folder/ZIP - AvgHash (average hash)"),
     QT_TRANSLATE_NOOP("ModeSlot", "Every folder or zip, Compare the average hashes of its images"), ".ah_g.tavo"},
};
// Taken from the table itself, now 18, so a new row at the end is picked up by every bounds check.
// A row put in the middle would renumber the slots after it, which the mode lists name by number.
const int kSlotDefaultCount = int(sizeof kSlotDefaults / sizeof kSlotDefaults[0]);
// Every filled slot stores this same text, so shownModeSlotStatusTip needs the slot number to
// choose the right tip.
const char *const kSlotDefaultTip = "(モード説明)";

// Expects n of 0 or more; only the upper end is checked. Slots 18 to 49 get -1, while slot 4 gets
// 4 although it has no texts.
int slotDefaultDetector(int n) {
    return n < kSlotDefaultCount ? kSlotDefaults[n].detector : -1;
}

// The order of the list is caption, tip, suffix. Slot 4 and the slots past the table give an empty
// list, not three empty strings.
QStringList slotDefaultEtc(int n) {
    if (n >= kSlotDefaultCount || !kSlotDefaults[n].caption) return {};
    return {QString::fromUtf8(kSlotDefaults[n].caption), QString::fromUtf8(kSlotDefaultTip),
            QString::fromLatin1(kSlotDefaults[n].suffix)};
}

// The first item is the detector name and the rest are its parameters, kept as text. Model 4 and
// those from 10 up have no entry and give an empty list. migrateLayout uses its own rows for
// models 6 and 7, so a change to those two here does not reach a migrated file.
QStringList modelDefaultDetector(int m) {
    switch (m) {
    case 0:
        return {"EIGEN", "1000", "0.01", "1.0", "3", "0.04"};
    case 1:
        return {"HARRIS", "1000", "0.01", "1.0", "3", "0.04"};
    case 2:
        return {"FAST", "1", "true"};
    case 3:
        return {"STAR", "16", "30", "10", "8", "5"};
    case 5:
        return {"SURF", "400", "3", "4"};
    case 6:
        return {"MSER", "4", "5", "100", ".25", ".2", "100", "1.00", ".003", "5"};
    case 7:
        return {"ORB", "100", "2.0", "4", "1", "0", "2", "0", "4"};
    case 8:
        return {"BRISK", "30", "3", "1.0"};
    case 9:
        return {"AVGHASH", "8"};
    default:
        return {};
    }
}

// Only model 0 has a row. Its eight values equal the IMGF_ defaults in setDefaults, in the same
// order, but they are separate copies: changing one set leaves the other as it was.
QStringList modelDefaultFs(int m) {
    if (m == 0) return {"256", "256", "10", "10", "8", "40", "0.90", "0"};
    return {};
}

// Gives 0 when the system can't tell, since sysconf reports that with -1; memoryLimits then turns
// the 0 into two limits of 0.
qulonglong physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Both factors are widened before the product, because a 32-bit long would overflow at 4 GiB.
    // For example, 2097152 pages of 4096 bytes give 8 GiB.
    return qulonglong(pages) * qulonglong(pageSize);
}

// Qt 4 font weights ran from 0 to 99 (50 normal); Qt 6 uses 100 to 900 (400 normal).
// A weight below 100 comes from a file of the Qt 4 program and is mapped to the nearest one.
int qt4WeightToQt6(int weight) {
    static const int map[][2] = {{0, QFont::Thin},    {12, QFont::ExtraLight}, {25, QFont::Light},
                                 {50, QFont::Normal}, {57, QFont::Medium},     {63, QFont::DemiBold},
                                 {75, QFont::Bold},   {81, QFont::ExtraBold},  {87, QFont::Black}};
    int best = map[0][1];
    int bestDist = 1000;
    // Nearest entry by distance; the strict comparison lets the earlier, lighter one win a tie. 60
    // lies 3 away from both 57 and 63 and becomes Medium, and 99 is closest to 87 and becomes
    // Black.
    for (const auto &m : map) {
        const int dist = qAbs(m[0] - weight);
        if (dist < bestDist) {
            bestDist = dist;
            best = m[1];
        }
    }
    return best;
}

// A relative path is resolved against the current directory at the time of the call.
QString absCleanPathOf(const QString &path) {
    return QDir(QDir::cleanPath(path)).absolutePath();
}

} // namespace

// Works in whole MiB and rounds down. With 8 GiB, m is 8192, the application limit becomes 8092
// MiB and the cache limit 4046 MiB. Either pointer may be null when the caller doesn't need that
// limit.
void AppSettings::memoryLimits(qulonglong physBytes, qulonglong *appMaxSize, qulonglong *cacheAppMaxSize) {
    qulonglong m = physBytes / 1048576ULL;
    // The 100 MiB are held back only when there is more than that; m is unsigned, so an
    // unconditional subtraction would wrap to a huge limit on a small or unknown size.
    if (m > 100) m -= 100;
    if (appMaxSize) *appMaxSize = m * 1048576ULL;
    // Halves what is left after the reserve, not the physical size. Values of 2 MiB and below stay
    // whole.
    if (m > 2) m /= 2;
    if (cacheAppMaxSize) *cacheAppMaxSize = m * 1048576ULL;
}

// Tries windir, then systemroot, then systemdrive, and returns an empty string when none is set.
// The first two go through absCleanPathOf; the last is plain concatenation, so "C:" gives
// "C:/windows/explorer.exe".
QString AppSettings::explorerPathFromEnvironment(const QStringList &env) {
    QHash<QString, QString> vars;
    for (const QString &e : env) {
        const QStringList parts = e.split(QLatin1Char('='));
        // Names are lowercased so that "WINDIR" and "windir" meet in one key, the later entry
        // winning. An entry without "=" is stored with an empty value, as value() gives an empty
        // string past the end.
        vars.insert(parts.value(0).toLower(), parts.value(1));
    }
    if (vars.contains(QStringLiteral("windir")))
        return absCleanPathOf(vars.value(QStringLiteral("windir")) + QStringLiteral("\\explorer.exe"));
    if (vars.contains(QStringLiteral("systemroot")))
        return absCleanPathOf(vars.value(QStringLiteral("systemroot")) + QStringLiteral("\\explorer.exe"));
    if (vars.contains(QStringLiteral("systemdrive")))
        return vars.value(QStringLiteral("systemdrive")) + QStringLiteral("/windows/explorer.exe");
    return QString();
}

// The order matters where a later line reads back an earlier one, as the filter levels and the
// font do. The values also steer loading: readIni converts what it finds to the type of the value
// already held, so choosing another setter for a default can change how that key is read from a
// file.
void AppSettings::setDefaults() {
    // writeIni removes VERSION, BIN_DIR and B_LOG from the file, so after reading a file it wrote,
    // the values set here still stand.
    setString(VERSION, QStringLiteral("6.1.0"));
    // load puts this in front of the default file name when it is given no path and none is
    // remembered.
    setString(BIN_DIR, QStringLiteral("./"));
    setBool(B_LOG, false);
    // Empty: the language then follows the system (Japanese on a Japanese system, else English).
    setString(LANG, QString());
    setInt(NODE_LEVEL_DEF, 1);
    setInt(EDGE_LEVEL_DEF, 1);
    setInt(FC_NSIZE, 128);
    setInt(FC_N_DIV_X, 4);
    setInt(FC_N_DIV_Y, 4);
    setInt(FC_COLOR_VAL_SAMP, 32);
    setBool(DP_SIM_VAL_SINGLE, true);
    setStringList(FRM_MODE_ORG_LIST, {});
    setBoolList(FRM_B_MODE_ORG_LIST, {});
    setStringList(USER_MODE_NAME_ORG_LIST, {});
    setStringList(USER_MODE_EXPLAIN_ORG_LIST, {});
    setStringList(USER_MODE_SUFFIX_ORG_LIST, {});
    // The numbers after the dots agree with rows of the slot table: 16 and 17 are the AvgHash
    // slots, 2 and 12 the FAST ones. "--" is a separator and is not counted as a mode, so these
    // seven entries hold six modes.
    const QStringList modeList = {"BIN_FILE",  "AVGHASH_FILE.16",  "OPENCV_FILE.2",  "--",
                                  "BIN_GROUP", "AVGHASH_GROUP.17", "OPENCV_GROUP.12"};
    setStringList(FRM_MODE_LIST, modeList);
    setInt(I_MODE, 0);
    setStringList(USER_MODE_NAME_LIST, {});
    setStringList(USER_MODE_EXPLAIN_LIST, {});
    setStringList(USER_MODE_SUFFIX_LIST, {});

    for (int n = 0; n < kSlotCount; ++n) {
        // Unused slots are written too, with -1 and an empty list, so that filling the defaults
        // again clears what was set in them before.
        setInt(ACT_MODE_OPENCV0_DETECTOR + 2 * n, slotDefaultDetector(n));
        setStringList(ACT_MODE_OPENCV0_ETC + 2 * n, slotDefaultEtc(n));
    }

    setInt(IMGF_MAX_SIZE_W_DEF, 256);
    setInt(IMGF_MAX_SIZE_H_DEF, 256);
    setInt(IMGF_W_DIV_DEF, 10);
    setInt(IMGF_H_DIV_DEF, 10);
    setInt(IMGF_A_DIV_DEF, 8);
    setInt(IMGF_N_LIMIT, 40);
    setDouble(IMGF_SIZE_LIMIT_RATE, 0.9);
    setInt(IMGF_GAUSSIAN_DEF, 0);

    for (int m = 0; m < kModelCount; ++m) {
        setStringList(USER0_DETECTOR + 2 * m, modelDefaultDetector(m));
        setStringList(USER0_FS + 2 * m, modelDefaultFs(m));
    }

    setInt(KDTREE_NLEAF, 0);
    setInt(KDTREE_NLOOP_SEARCH, 10);
    setInt(NE_MAX, 10);
    setBool(B_RENODE_REPAIR, false);
    setInt(THREAD_BUFSIZE_TARGET, 10);
    setInt(THREAD_BUFSIZE_NODE, 10000);
    setInt(THREAD_BUFSIZE_EDGE, 1000);
    setInt(THREAD_BUFSIZE_RENODE, 1000);
    setInt(THREAD_BUFSIZE_REEDGE, 1000);
    setInt(THREAD_BUFSIZE_DATATR, 100);
    setInt(THREAD_PRIORITY, 2);
    setInt(N_THREAD, 1);
    setInt(CMD_STACK_SIZE, 10);

    setString(KB_DOUBLE_CLICK, QStringLiteral(" "));
    setString(KB_LEVEL_PLUS, QStringLiteral("z"));
    setString(KB_LEVEL_MINUS, QStringLiteral("x"));
    setString(KB_REVIEW, QStringLiteral("r"));
    setString(KB_DELETE, QStringLiteral("d"));
    setInt(COMP_TYPE, 1);
    setStringList(QUERY_PATH_LIST, {});
    setString(EXPLORER_PATH, QString());
    setString(EXPLORER_PATH, explorerPathFromEnvironment(QProcess::systemEnvironment()));
    setString(BROWSER_PATH, QStringLiteral("rundll32"));
    setStringList(BROWSER_ARG_LIST, {});
    setBool(INIT_AUTO_LOAD, true);
    setBool(LOAD_SAFE, false);
    setStringList(RECENT_FILE_LIST, {});
    setInt(RECENT_FILE_MAX, 8);

    setString(TABLE_STATE, QStringLiteral("0,1,2,3,4,5,6,7//100,100,50,100,100,50,100,50"));
    setBool(TABLE_SORT, true);
    setBool(VIEW_COL_THUMB_A, true);
    setBool(VIEW_COL_NAME_A, true);
    setBool(VIEW_COL_LEVEL_A, false);
    setBool(VIEW_COL_THUMB_B, true);
    setBool(VIEW_COL_NAME_B, true);
    setBool(VIEW_COL_LEVEL_B, false);
    setBool(VIEW_COL_SIM_VAL, true);
    setBool(VIEW_COL_SIM_LV, false);
    setInt(VIEW_LIMIT_EDGE, 1000);
    setInt(VIEW_LIMIT_EDGE1, 150);
    setInt(VIEW_LIMIT_EDGE2, 500);
    setInt(VIEW_LIMIT_EDGE3, 1000);
    setInt(VIEW_LIMIT_EDGE4, -1);
    setInt(VIEW_LIMIT_EDGE5, -1);
    // Must pass isSafeSimValFormat, which wants exactly one floating-point conversion. normalize
    // and formatSimValOnce spell out the same pattern as their fallback, so a new default has to
    // be changed there as well. It prints 0.856 as "0.86".
    setString(SIM_VAL_FORMAT, QStringLiteral("%4.2f"));

    setInt(VIEW_SIM_TYPE, 0);
    setInt(GRP_SIM_TYPE, 2);
    setDouble(VIEW_SIM_VAL_VALID, 0.8);
    setDouble(VIEW_SIM_VAL_LIMIT_HIGH, 1.0);
    setDouble(VIEW_SIM_VAL_LIMIT_LOW, 0.8);
    setDouble(VIEW_SIM_VAL_LIMIT_EDGE, 0.7);
    // The _DEF values are what fitPerModeLists appends for modes that have no item of their own
    // yet. They repeat the five values above and the list items below, so keep the three groups in
    // step.
    setInt(GRP_SIM_TYPE_DEF, 2);
    setDouble(VIEW_SIM_VAL_VALID_DEF, 0.8);
    setDouble(VIEW_SIM_VAL_LIMIT_HIGH_DEF, 1.0);
    setDouble(VIEW_SIM_VAL_LIMIT_LOW_DEF, 0.8);
    setDouble(VIEW_SIM_VAL_LIMIT_EDGE_DEF, 0.7);
    // One item per entry of the default mode list, the separator included; the
    // normalisation after a load cuts them to one per mode.
    const int nEntries = int(modeList.size());
    setIntList(GRP_SIM_TYPE_LIST, QList<int>(nEntries, 2));
    setDoubleList(VIEW_SIM_VAL_VALID_LIST, QList<double>(nEntries, 0.8));
    setDoubleList(VIEW_SIM_VAL_LIMIT_HIGH_LIST, QList<double>(nEntries, 1.0));
    setDoubleList(VIEW_SIM_VAL_LIMIT_LOW_LIST, QList<double>(nEntries, 0.8));
    setDoubleList(VIEW_SIM_VAL_LIMIT_EDGE_LIST, QList<double>(nEntries, 0.7));

    setInt(VIEW_EDGE_FILTER_LEVEL_ENUM, 1);
    // Read back from the default level set near the top, so both stay equal when that one is
    // changed.
    setInt(VIEW_EDGE_FILTER_LEVEL_VAL, getInt(EDGE_LEVEL_DEF));
    setInt(VIEW_NODE_FILTER_LEVEL_ENUM, 1);
    setInt(VIEW_NODE_FILTER_LEVEL_VAL, getInt(NODE_LEVEL_DEF));
    setBool(VIEW_NODE_COMP_INV_ORDER, false);
    setInt(VIEW_NODE_COMP, 1);
    setInt(VIEW_NODE_NAME, 0);
    setBool(VIEW_THUMBNAIL, false);
    setInt(VIEW_THUMBNAIL_SIZE_W, 32);
    setInt(VIEW_THUMBNAIL_SIZE_H, 32);
    setInt(VIEW_THUMBNAIL_SIZE1, 32);
    setInt(VIEW_THUMBNAIL_SIZE2, 64);
    setInt(VIEW_THUMBNAIL_SIZE3, 128);
    setBool(ALWAYS_VIEW_DATA_INFO, true);
    setBool(OPT_AUTO_RESIZE_RC, false);
    // The application font becomes the default font only at the first fill, so that the
    // default command later brings the font back to what the program started with.
    if (bFirstDefaults) {
        bFirstDefaults = false;
        // A default-constructed QFont takes the application's font, so the application object and
        // its font must be in place before the first fill.
        const QFont font;
        setString(OPT_DEF_FONT_FAMILY, font.family());
        // Qt gives -1 here when the font size was set in pixels.
        setInt(OPT_DEF_FONT_POINTSIZE, font.pointSize());
        setInt(OPT_DEF_FONT_WEIGHT, int(font.weight()));
        setBool(OPT_DEF_FONT_ITALIC, font.italic());
    }
    // Done at every fill, not just the first: this is the step that returns the current font to
    // the remembered one.
    setString(OPT_FONT_FAMILY, getString(OPT_DEF_FONT_FAMILY));
    setInt(OPT_FONT_POINTSIZE, getInt(OPT_DEF_FONT_POINTSIZE));
    setInt(OPT_FONT_WEIGHT, getInt(OPT_DEF_FONT_WEIGHT));
    setBool(OPT_FONT_ITALIC, getBool(OPT_DEF_FONT_ITALIC));

    setBool(B_UNION_DUST, true);
    setString(DUST_PATH, QStringLiteral("./dust"));
    setString(DRIVE_DUST_PATH, QStringLiteral("temp_dust"));
    qulonglong appMax = 0, cacheMax = 0;
    // If the memory size is unknown, both limits are stored as 0.
    memoryLimits(physicalMemoryBytes(), &appMax, &cacheMax);
    setULongLong(APP_MAX_SIZE, appMax);
    setBool(B_LIMIT_MEM, true);
    setBool(B_CACHE_MEM, false);
    setString(CACHE_MEM_PATH, QStringLiteral("./cache"));
    setULongLong(CACHE_APP_MAX_SIZE, cacheMax);
    setInt(N_CACHE_BLOCK, 10);
    setBool(CLEAR_DUST_AT_END, true);
    setBool(CONFIRM_CLOSE_EVENT, true);

    setInt(MAINWINDOW_X, -1);
    setInt(MAINWINDOW_Y, -1);
    setInt(MAINWINDOW_WIDTH, 500);
    setInt(MAINWINDOW_HEIGHT, 200);
    setString(MAINWINDOW_STATE, QString());
    setStringList(TOOLBAR_SYS_ID, {"FILE_SAVE", "--", "EDIT_UNDO", "EDIT_REDO", "--", "EDIT_NODE_ZIP"});
    setStringList(TOOLBAR_SYS_LBL, {});
    setStringList(TOOLBAR_BIN_ID, {"VIEW_SIM_TYPE"});
    setStringList(TOOLBAR_BIN_LBL, {});
    setStringList(TOOLBAR_OPENCV_ID, {"VIEW_SIM_VAL_LIMIT_LOW", "VIEW_SIM_VAL_LIMIT_EDGE"});
    setStringList(TOOLBAR_OPENCV_LBL, {});
    setStringList(TOOLBAR_USER0_ID, {});
    setStringList(TOOLBAR_USER0_LBL, {});
    setStringList(TOOLBAR_USER1_ID, {});
    setStringList(TOOLBAR_USER1_LBL, {});
    setStringList(TOOLBAR_USER2_ID, {});
    setStringList(TOOLBAR_USER2_LBL, {});

    setBool(FRM_DIRCATE_GROUPING, true);
    setBool(FRM_DIRCATE_CTFILE_USE, true);
    setString(FRM_DIRCATE_CTFILE, QString());
    setInt(FRM_DIRCATE_DC_ACT_MODE, 0);
    setBool(FRM_DIRCATE_TREE_SORT, true);
    setBool(VIEW_FILE_INFO_DETAIL, true);
    setInt(IMG_VIEW_MODE_ENUM, 1);
    // Counts through the ids, as the similar loops below do, so the ids between the two ends must
    // stay together. Any id added in between would get the integer -1 as well.
    for (int id = DLG_FILE_VIEW_X; id <= DLG_FILE_VIEW_HEIGHT; ++id)
        setInt(id, -1);
    setString(DLG_FILE_VIEW_TABLE_STATE, QString());
    setBool(HIDE_FILE_VIEW_DIFF_SIM_VAL, true);
    setString(COMP_EMP_HEAD, QStringLiteral("<span style=\"font-weight:bold; background:#ffff00;\">"));
    setString(COMP_EMP_TAIL, QStringLiteral("</span>"));
    setBool(VIEW_FILE_INFO, false);
    setBool(VIEW_COMMAND_BUTTON, false);
    for (int id = DLG_IMAGE_VIEWER_X; id <= DLG_IMAGE_VIEWER_HEIGHT; ++id)
        setInt(id, -1);
    for (int id = DLG_DIR_EDIT_X; id <= DLG_DIR_EDIT_H; ++id)
        setInt(id, -1);
    for (int id = DLG_QUERY_X; id <= DLG_QUERY_H; ++id)
        setInt(id, -1);
    setString(DLG_QUERY_TABLE_STATE, QString());
    setBool(DLG_QUERY_THUMB, false);
    for (int id = DLG_IMAGE_LIST_X; id <= DLG_IMAGE_LIST_H; ++id)
        setInt(id, -1);
    setBool(DLG_IL_VIEW_BUTTON_FRAME, true);
    setInt(DLG_IL_LIST_VIEW_MODE, 0);
    setInt(DLG_IL_ICON_SIZE, 0);
    setInt(DLG_IL_ZOOM_TYPE, 0);
    setInt(DLG_IL_MOUSE_CLICK_MODE, 2);
    setInt(DLG_IL_MOUSE_WHEEL_MODE, 0);
    setInt(DLG_IL_MOUSE_WHEEL_SENSITIVE, 5);
    setBool(DLG_IL_INIT_SCROLL_AT_REDRAW, true);
    setInt(DLG_IL_SPLIT_SIZE0, 50);
    setInt(DLG_IL_SPLIT_SIZE1, 100);

    setBool(FRM_RE_DIRE, false);
    // A file without this key leaves the 5 in place and therefore counts as current, so normalize
    // does not migrate it.
    setInt(INI_VER, 5);
    // writeIni skips this id, so a change made while running does not reach the file.
    setBool(WEK, false);
    setBool(DDEBUG, false);
}

// Makes each per-mode list exactly nModes long, where nModes counts the mode entries without the
// separators. Items are added or cut at the end, so the first ones keep their mode. Going from 6
// modes to 10 appends four defaults; an empty list is filled completely. A list that already fits
// is not written again.
void AppSettings::fitPerModeLists(int nModes) {
    const int intLists[] = {GRP_SIM_TYPE_LIST};
    for (int id : intLists) {
        QList<int> l = getIntList(id);
        const qsizetype before = l.size();
        // The fill value is the same for every id in intLists, so a second integer list with
        // another default would need pairs like those used for the doubles.
        const int fill = getInt(GRP_SIM_TYPE_DEF);
        while (l.size() < nModes)
            l.append(fill);
        if (l.size() > nModes) l.resize(nModes);
        if (l.size() != before) setIntList(id, l);
    }
    // Each pair is the list first and the setting with its fill value second.
    const int doubleLists[][2] = {{VIEW_SIM_VAL_VALID_LIST, VIEW_SIM_VAL_VALID_DEF},
                                  {VIEW_SIM_VAL_LIMIT_HIGH_LIST, VIEW_SIM_VAL_LIMIT_HIGH_DEF},
                                  {VIEW_SIM_VAL_LIMIT_LOW_LIST, VIEW_SIM_VAL_LIMIT_LOW_DEF},
                                  {VIEW_SIM_VAL_LIMIT_EDGE_LIST, VIEW_SIM_VAL_LIMIT_EDGE_DEF}};
    for (const auto &p : doubleLists) {
        QList<double> l = getDoubleList(p[0]);
        const qsizetype before = l.size();
        const double fill = getDouble(p[1]);
        while (l.size() < nModes)
            l.append(fill);
        if (l.size() > nModes) l.resize(nModes);
        if (l.size() != before) setDoubleList(p[0], l);
    }
}

// Replaces rather than converts: the mode list, the user mode lists and every slot and model are
// overwritten, whatever the file held. The per-mode similarity lists are not touched here, so the
// caller must fit them to the new list of ten modes afterwards.
void AppSettings::migrateLayout() {
    setStringList(FRM_MODE_LIST,
                  {"BIN_FILE", "OPENCV_FILE.2", "OPENCV_FILE.6", "OPENCV_FILE.7", "OPENCV_FILE.11", "--",
                   "BIN_GROUP", "OPENCV_GROUP.12", "OPENCV_GROUP.13", "OPENCV_GROUP.14", "OPENCV_GROUP.15"});
    // The old index referred to the replaced list, so it goes back to the first mode.
    setInt(I_MODE, 0);
    setStringList(USER_MODE_NAME_LIST, {});
    setStringList(USER_MODE_EXPLAIN_LIST, {});
    setStringList(USER_MODE_SUFFIX_LIST, {});
    // Slots 16 and up (the AvgHash slots among them) did not exist in the old layout.
    for (int n = 0; n < kSlotCount; ++n) {
        // Slot 15 is the last one filled from the table. Slots 16 and 17 have rows there but are
        // cleared on purpose, as the mode list above names no slot beyond 15.
        setInt(ACT_MODE_OPENCV0_DETECTOR + 2 * n, n < 16 ? slotDefaultDetector(n) : -1);
        setStringList(ACT_MODE_OPENCV0_ETC + 2 * n, n < 16 ? slotDefaultEtc(n) : QStringList());
    }
    for (int m = 0; m < kModelCount; ++m) {
        QStringList det;
        // Models 6 and 7 must be tested before the general branch, which would otherwise give them
        // the current defaults. Model 9 and up stay empty, in line with the cleared AvgHash slots.
        if (m == 6)
            det = QStringList{"MSER", "5", "60", "14400", ".25", ".2", "200", "1.01", ".003", "5"};
        else if (m == 7)
            det = QStringList{"ORB", "500", "1.2", "8", "31", "0", "2", "0", "31"};
        else if (m < 9)
            det = modelDefaultDetector(m);
        setStringList(USER0_DETECTOR + 2 * m, det);
        setStringList(USER0_FS + 2 * m, modelDefaultFs(m));
    }
}

// Both readers call this after their write lock has been released. The mode count comes first
// because the index and list checks depend on it. The migration comes last and replaces the mode
// list, so it has to repeat the count and the fitting.
void AppSettings::normalize() {
    const QStringList modeList = getStringList(FRM_MODE_LIST);
    int n = 0;
    for (const QString &e : modeList)
        if (e != QLatin1String("--")) ++n;

    const int iMode = getInt(I_MODE);
    // With FRM_RE_DIRE set, one index past the last mode is also valid: six modes then allow 0 to
    // 6 instead of 0 to 5.
    const int limit = getBool(FRM_RE_DIRE) ? n + 1 : n;
    if (iMode < 0 || iMode >= limit) setInt(I_MODE, 0);

    for (int id : {int(NODE_LEVEL_DEF), int(EDGE_LEVEL_DEF)}) {
        const int v = getInt(id);
        // Both ends, 0 and 256, are allowed. A value outside becomes 0, not the default of 1.
        if (v < 0 || v > 256) setInt(id, 0);
    }

    fitPerModeLists(n);

    const struct {
        int id;
        const char *fill;
    } userLists[] = {
        {USER_MODE_NAME_LIST, ""}, {USER_MODE_EXPLAIN_LIST, ""}, {USER_MODE_SUFFIX_LIST, ".x.tavo"}};
    for (const auto &u : userLists) {
        QStringList l = getStringList(u.id);
        // An empty list is a valid state, and the default one, so it stays empty. Once it has any
        // item it must have one per mode: with six modes, two stored suffixes are followed by four
        // of ".x.tavo".
        if (l.isEmpty()) continue;
        const qsizetype before = l.size();
        while (l.size() < n)
            l.append(QString::fromLatin1(u.fill));
        if (l.size() > n) l.resize(n);
        if (l.size() != before) setStringList(u.id, l);
    }

    // The bounds are inclusive. Each replacement equals the value setDefaults gives the same id,
    // so change the two together.
    const struct {
        int id, lo, hi, replacement;
    } enums[] = {{VIEW_EDGE_FILTER_LEVEL_ENUM, 0, 7, 1},
                 {VIEW_NODE_FILTER_LEVEL_ENUM, 0, 7, 1},
                 {VIEW_NODE_COMP, 0, 5, 1},
                 {VIEW_NODE_NAME, 0, 3, 0},
                 {IMG_VIEW_MODE_ENUM, 0, 3, 1}};
    for (const auto &e : enums) {
        const int v = getInt(e.id);
        if (v < e.lo || v > e.hi) setInt(e.id, e.replacement);
    }

    for (int id : {int(OPT_FONT_WEIGHT), int(OPT_DEF_FONT_WEIGHT)}) {
        const int w = getInt(id);
        // Every mapped weight is 100 or more, so running this again changes nothing: 50 becomes
        // 400 once and is then left alone. Negative weights are not mapped.
        if (w >= 0 && w < 100) setInt(id, qt4WeightToQt6(w));
    }

    // The similarity format is used as a printf pattern; a file must not be able to
    // smuggle in other conversions.
    if (!isSafeSimValFormat(getString(SIM_VAL_FORMAT))) setString(SIM_VAL_FORMAT, QStringLiteral("%4.2f"));

    const int iniVer = getInt(INI_VER);
    // Version 4 needs only the new number; its mode list, slots and models are kept. Versions
    // above 5 match neither branch and stay as they are.
    if (iniVer == 4) {
        setInt(INI_VER, 5);
    } else if (iniVer < 4) {
        migrateLayout();
        // Raised together with the layout, so that another pass over the same settings does not
        // migrate them a second time.
        setInt(INI_VER, 5);
        const QStringList newList = getStringList(FRM_MODE_LIST);
        int n2 = 0;
        for (const QString &e : newList)
            if (e != QLatin1String("--")) ++n2;
        // The earlier count belongs to the replaced list. The new one has ten modes, so lists
        // fitted to six a moment ago get four more items here.
        fitPerModeLists(n2);
    }
}

// Translates only a caption that still equals the stored default of its slot; one the user has
// edited is returned unchanged, as is any caption for slot 4 or a slot outside the table. For slot
// 0 the source text is "File - EIGEN keypoints", which Qt also returns when there is no
// translation.
QString shownModeSlotCaption(int slot, const QString &stored) {
    if (slot < 0 || slot >= kSlotDefaultCount || !kSlotDefaults[slot].caption ||
        stored != QString::fromUtf8(kSlotDefaults[slot].caption))
        return stored;
    // The context must stay the one given in the QT_TRANSLATE_NOOP entries of the table, or the
    // lookup finds nothing.
    return QCoreApplication::translate("ModeSlot", kSlotDefaults[slot].shown);
}

// The stored default is the same for all slots, so the slot number alone picks the tip. A slot
// without a caption has no tip of its own and gives the stored text back.
QString shownModeSlotStatusTip(int slot, const QString &stored) {
    if (slot < 0 || slot >= kSlotDefaultCount || !kSlotDefaults[slot].caption ||
        stored != QString::fromUtf8(kSlotDefaultTip))
        return stored;
    return QCoreApplication::translate("ModeSlot", kSlotDefaults[slot].tip);
}
