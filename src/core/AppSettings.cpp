#include "AppSettings.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {

const char *const kKeyTable[_END + 1] = {
    "_INI",
    "VERSION",
    "BIN_DIR",
    "B_LOG",
    "LANG",
    "NODE_LEVEL_DEF",
    "EDGE_LEVEL_DEF",
    "FC_NSIZE",
    "FC_N_DIV_X",
    "FC_N_DIV_Y",
    "FC_COLOR_VAL_SAMP",
    "DP_SIM_VAL_SINGLE",
    "FRM_MODE_ORG_LIST",
    "FRM_B_MODE_ORG_LIST",
    "USER_MODE_NAME_ORG_LIST",
    "USER_MODE_EXPLAIN_ORG_LIST",
    "USER_MODE_SUFFIX_ORG_LIST",
    "FRM_MODE_LIST",
    "I_MODE",
    "USER_MODE_NAME_LIST",
    "USER_MODE_EXPLAIN_LIST",
    "USER_MODE_SUFFIX_LIST",
    "ACT_MODE_OPENCV0_DETECTOR",
    "ACT_MODE_OPENCV0_ETC",
    "ACT_MODE_OPENCV1_DETECTOR",
    "ACT_MODE_OPENCV1_ETC",
    "ACT_MODE_OPENCV2_DETECTOR",
    "ACT_MODE_OPENCV2_ETC",
    "ACT_MODE_OPENCV3_DETECTOR",
    "ACT_MODE_OPENCV3_ETC",
    "ACT_MODE_OPENCV4_DETECTOR",
    "ACT_MODE_OPENCV4_ETC",
    "ACT_MODE_OPENCV5_DETECTOR",
    "ACT_MODE_OPENCV5_ETC",
    "ACT_MODE_OPENCV6_DETECTOR",
    "ACT_MODE_OPENCV6_ETC",
    "ACT_MODE_OPENCV7_DETECTOR",
    "ACT_MODE_OPENCV7_ETC",
    "ACT_MODE_OPENCV8_DETECTOR",
    "ACT_MODE_OPENCV8_ETC",
    "ACT_MODE_OPENCV9_DETECTOR",
    "ACT_MODE_OPENCV9_ETC",
    "ACT_MODE_OPENCV10_DETECTOR",
    "ACT_MODE_OPENCV10_ETC",
    "ACT_MODE_OPENCV11_DETECTOR",
    "ACT_MODE_OPENCV11_ETC",
    "ACT_MODE_OPENCV12_DETECTOR",
    "ACT_MODE_OPENCV12_ETC",
    "ACT_MODE_OPENCV13_DETECTOR",
    "ACT_MODE_OPENCV13_ETC",
    "ACT_MODE_OPENCV14_DETECTOR",
    "ACT_MODE_OPENCV14_ETC",
    "ACT_MODE_OPENCV15_DETECTOR",
    "ACT_MODE_OPENCV15_ETC",
    "ACT_MODE_OPENCV16_DETECTOR",
    "ACT_MODE_OPENCV16_ETC",
    "ACT_MODE_OPENCV17_DETECTOR",
    "ACT_MODE_OPENCV17_ETC",
    "ACT_MODE_OPENCV18_DETECTOR",
    "ACT_MODE_OPENCV18_ETC",
    "ACT_MODE_OPENCV19_DETECTOR",
    "ACT_MODE_OPENCV19_ETC",
    "ACT_MODE_OPENCV20_DETECTOR",
    "ACT_MODE_OPENCV20_ETC",
    "ACT_MODE_OPENCV21_DETECTOR",
    "ACT_MODE_OPENCV21_ETC",
    "ACT_MODE_OPENCV22_DETECTOR",
    "ACT_MODE_OPENCV22_ETC",
    "ACT_MODE_OPENCV23_DETECTOR",
    "ACT_MODE_OPENCV23_ETC",
    "ACT_MODE_OPENCV24_DETECTOR",
    "ACT_MODE_OPENCV24_ETC",
    "ACT_MODE_OPENCV25_DETECTOR",
    "ACT_MODE_OPENCV25_ETC",
    "ACT_MODE_OPENCV26_DETECTOR",
    "ACT_MODE_OPENCV26_ETC",
    "ACT_MODE_OPENCV27_DETECTOR",
    "ACT_MODE_OPENCV27_ETC",
    "ACT_MODE_OPENCV28_DETECTOR",
    "ACT_MODE_OPENCV28_ETC",
    "ACT_MODE_OPENCV29_DETECTOR",
    "ACT_MODE_OPENCV29_ETC",
    "ACT_MODE_OPENCV30_DETECTOR",
    "ACT_MODE_OPENCV30_ETC",
    "ACT_MODE_OPENCV31_DETECTOR",
    "ACT_MODE_OPENCV31_ETC",
    "ACT_MODE_OPENCV32_DETECTOR",
    "ACT_MODE_OPENCV32_ETC",
    "ACT_MODE_OPENCV33_DETECTOR",
    "ACT_MODE_OPENCV33_ETC",
    "ACT_MODE_OPENCV34_DETECTOR",
    "ACT_MODE_OPENCV34_ETC",
    "ACT_MODE_OPENCV35_DETECTOR",
    "ACT_MODE_OPENCV35_ETC",
    "ACT_MODE_OPENCV36_DETECTOR",
    "ACT_MODE_OPENCV36_ETC",
    "ACT_MODE_OPENCV37_DETECTOR",
    "ACT_MODE_OPENCV37_ETC",
    "ACT_MODE_OPENCV38_DETECTOR",
    "ACT_MODE_OPENCV38_ETC",
    "ACT_MODE_OPENCV39_DETECTOR",
    "ACT_MODE_OPENCV39_ETC",
    "ACT_MODE_OPENCV40_DETECTOR",
    "ACT_MODE_OPENCV40_ETC",
    "ACT_MODE_OPENCV41_DETECTOR",
    "ACT_MODE_OPENCV41_ETC",
    "ACT_MODE_OPENCV42_DETECTOR",
    "ACT_MODE_OPENCV42_ETC",
    "ACT_MODE_OPENCV43_DETECTOR",
    "ACT_MODE_OPENCV43_ETC",
    "ACT_MODE_OPENCV44_DETECTOR",
    "ACT_MODE_OPENCV44_ETC",
    "ACT_MODE_OPENCV45_DETECTOR",
    "ACT_MODE_OPENCV45_ETC",
    "ACT_MODE_OPENCV46_DETECTOR",
    "ACT_MODE_OPENCV46_ETC",
    "ACT_MODE_OPENCV47_DETECTOR",
    "ACT_MODE_OPENCV47_ETC",
    "ACT_MODE_OPENCV48_DETECTOR",
    "ACT_MODE_OPENCV48_ETC",
    "ACT_MODE_OPENCV49_DETECTOR",
    "ACT_MODE_OPENCV49_ETC",
    "IMGF_MAX_SIZE_W_DEF",
    "IMGF_MAX_SIZE_H_DEF",
    "IMGF_W_DIV_DEF",
    "IMGF_H_DIV_DEF",
    "IMGF_A_DIV_DEF",
    "IMGF_N_LIMIT",
    "IMGF_SIZE_LIMIT_RATE",
    "IMGF_GAUSSIAN_DEF",
    "USER0_DETECTOR",
    "USER0_FS",
    "USER1_DETECTOR",
    "USER1_FS",
    "USER2_DETECTOR",
    "USER2_FS",
    "USER3_DETECTOR",
    "USER3_FS",
    "USER4_DETECTOR",
    "USER4_FS",
    "USER5_DETECTOR",
    "USER5_FS",
    "USER6_DETECTOR",
    "USER6_FS",
    "USER7_DETECTOR",
    "USER7_FS",
    "USER8_DETECTOR",
    "USER8_FS",
    "USER9_DETECTOR",
    "USER9_FS",
    "USER10_DETECTOR",
    "USER10_FS",
    "USER11_DETECTOR",
    "USER11_FS",
    "USER12_DETECTOR",
    "USER12_FS",
    "USER13_DETECTOR",
    "USER13_FS",
    "USER14_DETECTOR",
    "USER14_FS",
    "USER15_DETECTOR",
    "USER15_FS",
    "USER16_DETECTOR",
    "USER16_FS",
    "USER17_DETECTOR",
    "USER17_FS",
    "USER18_DETECTOR",
    "USER18_FS",
    "USER19_DETECTOR",
    "USER19_FS",
    "USER20_DETECTOR",
    "USER20_FS",
    "USER21_DETECTOR",
    "USER21_FS",
    "USER22_DETECTOR",
    "USER22_FS",
    "USER23_DETECTOR",
    "USER23_FS",
    "USER24_DETECTOR",
    "USER24_FS",
    "USER25_DETECTOR",
    "USER25_FS",
    "USER26_DETECTOR",
    "USER26_FS",
    "USER27_DETECTOR",
    "USER27_FS",
    "USER28_DETECTOR",
    "USER28_FS",
    "USER29_DETECTOR",
    "USER29_FS",
    "USER30_DETECTOR",
    "USER30_FS",
    "USER31_DETECTOR",
    "USER31_FS",
    "USER32_DETECTOR",
    "USER32_FS",
    "USER33_DETECTOR",
    "USER33_FS",
    "USER34_DETECTOR",
    "USER34_FS",
    "USER35_DETECTOR",
    "USER35_FS",
    "USER36_DETECTOR",
    "USER36_FS",
    "USER37_DETECTOR",
    "USER37_FS",
    "USER38_DETECTOR",
    "USER38_FS",
    "USER39_DETECTOR",
    "USER39_FS",
    "USER40_DETECTOR",
    "USER40_FS",
    "USER41_DETECTOR",
    "USER41_FS",
    "USER42_DETECTOR",
    "USER42_FS",
    "USER43_DETECTOR",
    "USER43_FS",
    "USER44_DETECTOR",
    "USER44_FS",
    "USER45_DETECTOR",
    "USER45_FS",
    "USER46_DETECTOR",
    "USER46_FS",
    "USER47_DETECTOR",
    "USER47_FS",
    "USER48_DETECTOR",
    "USER48_FS",
    "USER49_DETECTOR",
    "USER49_FS",
    "KDTREE_NLEAF",
    "KDTREE_NLOOP_SEARCH",
    "NE_MAX",
    "B_RENODE_REPAIR",
    "THREAD_BUFSIZE_TARGET",
    "THREAD_BUFSIZE_NODE",
    "THREAD_BUFSIZE_EDGE",
    "THREAD_BUFSIZE_RENODE",
    "THREAD_BUFSIZE_REEDGE",
    "THREAD_BUFSIZE_DATATR",
    "THREAD_PRIORITY",
    "N_THREAD",
    "CMD_STACK_SIZE",
    "KB_DOUBLE_CLICK",
    "KB_LEVEL_PLUS",
    "KB_LEVEL_MINUS",
    "KB_REVIEW",
    "KB_DELETE",
    "COMP_TYPE",
    "QUERY_PATH_LIST",
    "EXPLORER_PATH",
    "BROWSER_PATH",
    "BROWSER_ARG_LIST",
    "INIT_AUTO_LOAD",
    "LOAD_SAFE",
    "RECENT_FILE_LIST",
    "RECENT_FILE_MAX",
    "TABLE_STATE",
    "TABLE_SORT",
    "VIEW_COL_THUMB_A",
    "VIEW_COL_NAME_A",
    "VIEW_COL_LEVEL_A",
    "VIEW_COL_THUMB_B",
    "VIEW_COL_NAME_B",
    "VIEW_COL_LEVEL_B",
    "VIEW_COL_SIM_VAL",
    "VIEW_COL_SIM_LV",
    "VIEW_LIMIT_EDGE",
    "VIEW_LIMIT_EDGE1",
    "VIEW_LIMIT_EDGE2",
    "VIEW_LIMIT_EDGE3",
    "VIEW_LIMIT_EDGE4",
    "VIEW_LIMIT_EDGE5",
    "SIM_VAL_FORMAT",
    "VIEW_SIM_TYPE",
    "GRP_SIM_TYPE",
    "VIEW_SIM_VAL_VALID",
    "VIEW_SIM_VAL_LIMIT_HIGH",
    "VIEW_SIM_VAL_LIMIT_LOW",
    "VIEW_SIM_VAL_LIMIT_EDGE",
    "GRP_SIM_TYPE_DEF",
    "VIEW_SIM_VAL_VALID_DEF",
    "VIEW_SIM_VAL_LIMIT_HIGH_DEF",
    "VIEW_SIM_VAL_LIMIT_LOW_DEF",
    "VIEW_SIM_VAL_LIMIT_EDGE_DEF",
    "GRP_SIM_TYPE_LIST",
    "VIEW_SIM_VAL_VALID_LIST",
    "VIEW_SIM_VAL_LIMIT_HIGH_LIST",
    "VIEW_SIM_VAL_LIMIT_LOW_LIST",
    "VIEW_SIM_VAL_LIMIT_EDGE_LIST",
    "VIEW_EDGE_FILTER_LEVEL_ENUM",
    "VIEW_EDGE_FILTER_LEVEL_VAL",
    "VIEW_NODE_FILTER_LEVEL_ENUM",
    "VIEW_NODE_FILTER_LEVEL_VAL",
    "VIEW_NODE_COMP_INV_ORDER",
    "VIEW_NODE_COMP",
    "VIEW_NODE_NAME",
    "VIEW_THUMBNAIL",
    "VIEW_THUMBNAIL_SIZE_W",
    "VIEW_THUMBNAIL_SIZE_H",
    "VIEW_THUMBNAIL_SIZE1",
    "VIEW_THUMBNAIL_SIZE2",
    "VIEW_THUMBNAIL_SIZE3",
    "ALWAYS_VIEW_DATA_INFO",
    "OPT_AUTO_RESIZE_RC",
    "OPT_FONT_FAMILY",
    "OPT_FONT_POINTSIZE",
    "OPT_FONT_WEIGHT",
    "OPT_FONT_ITALIC",
    "OPT_DEF_FONT_FAMILY",
    "OPT_DEF_FONT_POINTSIZE",
    "OPT_DEF_FONT_WEIGHT",
    "OPT_DEF_FONT_ITALIC",
    "B_UNION_DUST",
    "DUST_PATH",
    "DRIVE_DUST_PATH",
    "APP_MAX_SIZE",
    "B_LIMIT_MEM",
    "B_CACHE_MEM",
    "CACHE_MEM_PATH",
    "CACHE_APP_MAX_SIZE",
    "N_CACHE_BLOCK",
    "CLEAR_DUST_AT_END",
    "CONFIRM_CLOSE_EVENT",
    "MAINWINDOW_X",
    "MAINWINDOW_Y",
    "MAINWINDOW_WIDTH",
    "MAINWINDOW_HEIGHT",
    "MAINWINDOW_STATE",
    "TOOLBAR_SYS_ID",
    "TOOLBAR_SYS_LBL",
    "TOOLBAR_BIN_ID",
    "TOOLBAR_BIN_LBL",
    "TOOLBAR_OPENCV_ID",
    "TOOLBAR_OPENCV_LBL",
    "TOOLBAR_USER0_ID",
    "TOOLBAR_USER0_LBL",
    "TOOLBAR_USER1_ID",
    "TOOLBAR_USER1_LBL",
    "TOOLBAR_USER2_ID",
    "TOOLBAR_USER2_LBL",
    "FRM_DIRCATE_GROUPING",
    "FRM_DIRCATE_CTFILE_USE",
    "FRM_DIRCATE_CTFILE",
    "FRM_DIRCATE_DC_ACT_MODE",
    "FRM_DIRCATE_TREE_SORT",
    "VIEW_FILE_INFO_DETAIL",
    "IMG_VIEW_MODE_ENUM",
    "DLG_FILE_VIEW_X",
    "DLG_FILE_VIEW_Y",
    "DLG_FILE_VIEW_WIDTH",
    "DLG_FILE_VIEW_HEIGHT",
    "DLG_FILE_VIEW_TABLE_STATE",
    "HIDE_FILE_VIEW_DIFF_SIM_VAL",
    "COMP_EMP_HEAD",
    "COMP_EMP_TAIL",
    "VIEW_FILE_INFO",
    "VIEW_COMMAND_BUTTON",
    "DLG_IMAGE_VIEWER_X",
    "DLG_IMAGE_VIEWER_Y",
    "DLG_IMAGE_VIEWER_WIDTH",
    "DLG_IMAGE_VIEWER_HEIGHT",
    "DLG_DIR_EDIT_X",
    "DLG_DIR_EDIT_Y",
    "DLG_DIR_EDIT_W",
    "DLG_DIR_EDIT_H",
    "DLG_QUERY_X",
    "DLG_QUERY_Y",
    "DLG_QUERY_W",
    "DLG_QUERY_H",
    "DLG_QUERY_TABLE_STATE",
    "DLG_QUERY_THUMB",
    "DLG_IMAGE_LIST_X",
    "DLG_IMAGE_LIST_Y",
    "DLG_IMAGE_LIST_W",
    "DLG_IMAGE_LIST_H",
    "DLG_IL_VIEW_BUTTON_FRAME",
    "DLG_IL_LIST_VIEW_MODE",
    "DLG_IL_ICON_SIZE",
    "DLG_IL_ZOOM_TYPE",
    "DLG_IL_MOUSE_CLICK_MODE",
    "DLG_IL_MOUSE_WHEEL_MODE",
    "DLG_IL_MOUSE_WHEEL_SENSITIVE",
    "DLG_IL_INIT_SCROLL_AT_REDRAW",
    "DLG_IL_SPLIT_SIZE0",
    "DLG_IL_SPLIT_SIZE1",
    "FRM_RE_DIRE",
    "INI_VER",
    "WEK",
    "DDEBUG",
    "_END",
};

std::atomic<AppSettings *> gInstance{nullptr};
QMutex gInstanceMutex;

QList<int> toIntList(const QVariant &v) {
    QList<int> out;
    const QVariantList l = v.toList();
    out.reserve(l.size());
    for (const QVariant &e : l) {
        if (e.typeId() == QMetaType::Int) {
            out.append(e.toInt());
        } else {
            bool ok = false;
            const int i = e.toInt(&ok);
            out.append(ok ? i : 0);
        }
    }
    return out;
}

QList<double> toDoubleList(const QVariant &v) {
    QList<double> out;
    const QVariantList l = v.toList();
    out.reserve(l.size());
    for (const QVariant &e : l) {
        if (e.typeId() == QMetaType::Double) {
            out.append(e.toDouble());
        } else {
            bool ok = false;
            const double d = e.toDouble(&ok);
            out.append(ok ? d : 0.0);
        }
    }
    return out;
}

QList<bool> toBoolList(const QVariant &v) {
    QList<bool> out;
    const QVariantList l = v.toList();
    out.reserve(l.size());
    for (const QVariant &e : l)
        out.append(e.toBool());
    return out;
}

template <typename T> QVariantList toVariantList(const QList<T> &l) {
    QVariantList out;
    out.reserve(l.size());
    for (const T &e : l)
        out.append(QVariant::fromValue(e));
    return out;
}

} // namespace

AppSettings *AppSettings::instance() {
    AppSettings *p = gInstance.load(std::memory_order_acquire);
    if (p) return p;
    QMutexLocker guard(&gInstanceMutex);
    p = gInstance.load(std::memory_order_acquire);
    if (p) return p;
    p = new AppSettings;
    // Published before the defaults are filled so that computed defaults can read the store.
    gInstance.store(p, std::memory_order_release);
    p->setDefaults();
    return p;
}

void AppSettings::release() {
    QMutexLocker guard(&gInstanceMutex);
    AppSettings *p = gInstance.exchange(nullptr, std::memory_order_acq_rel);
    delete p;
}

QString AppSettings::defaultFileName() {
    return QStringLiteral("tavo.ini");
}

QVariant AppSettings::getValue(int id) const {
    QReadLocker l(&lock);
    return mValues.value(id);
}

bool AppSettings::hasValue(int id) const {
    QReadLocker l(&lock);
    return mValues.contains(id);
}

QString AppSettings::getString(int id) const {
    return getValue(id).toString();
}
bool AppSettings::getBool(int id) const {
    return getValue(id).toBool();
}
int AppSettings::getInt(int id) const {
    return getValue(id).toInt();
}
qulonglong AppSettings::getULongLong(int id) const {
    return getValue(id).toULongLong();
}
double AppSettings::getDouble(int id) const {
    return getValue(id).toDouble();
}
QStringList AppSettings::getStringList(int id) const {
    return getValue(id).toStringList();
}
QList<int> AppSettings::getIntList(int id) const {
    return toIntList(getValue(id));
}
QList<double> AppSettings::getDoubleList(int id) const {
    return toDoubleList(getValue(id));
}

void AppSettings::markChanged() {
    bChanged = true;
    ++nChangeSerial;
}

void AppSettings::setString(int id, const QString &v) {
    QWriteLocker l(&lock);
    if (valueUnlocked(id).toString() != v) markChanged();
    mValues.insert(id, QVariant(v));
}

void AppSettings::setBool(int id, bool v) {
    QWriteLocker l(&lock);
    if (valueUnlocked(id).toBool() != v) markChanged();
    mValues.insert(id, QVariant(v));
}

void AppSettings::setInt(int id, int v) {
    QWriteLocker l(&lock);
    if (valueUnlocked(id).toInt() != v) markChanged();
    mValues.insert(id, QVariant(v));
}

void AppSettings::setULongLong(int id, qulonglong v) {
    QWriteLocker l(&lock);
    if (valueUnlocked(id).toULongLong() != v) markChanged();
    mValues.insert(id, QVariant(v));
}

void AppSettings::setDouble(int id, double v) {
    QWriteLocker l(&lock);
    // Exact comparison on purpose: any other double is a change.
    if (valueUnlocked(id).toDouble() != v) markChanged();
    mValues.insert(id, QVariant(v));
}

void AppSettings::setStringList(int id, const QStringList &v) {
    QWriteLocker l(&lock);
    if (valueUnlocked(id).toStringList() != v) markChanged();
    mValues.insert(id, QVariant(v));
}

void AppSettings::setBoolList(int id, const QList<bool> &v) {
    QWriteLocker l(&lock);
    if (toBoolList(valueUnlocked(id)) != v) markChanged();
    mValues.insert(id, QVariant(toVariantList(v)));
}

void AppSettings::setIntList(int id, const QList<int> &v) {
    QWriteLocker l(&lock);
    if (toIntList(valueUnlocked(id)) != v) markChanged();
    mValues.insert(id, QVariant(toVariantList(v)));
}

void AppSettings::setDoubleList(int id, const QList<double> &v) {
    QWriteLocker l(&lock);
    if (toDoubleList(valueUnlocked(id)) != v) markChanged();
    mValues.insert(id, QVariant(toVariantList(v)));
}

bool AppSettings::isChanged() const {
    QReadLocker l(&lock);
    return bChanged;
}

void AppSettings::setChanged(bool b) {
    QWriteLocker l(&lock);
    bChanged = b;
}

QString settingString(int id) {
    return AppSettings::instance()->getString(id);
}
bool settingBool(int id) {
    return AppSettings::instance()->getBool(id);
}
int settingInt(int id) {
    return AppSettings::instance()->getInt(id);
}
qulonglong settingULongLong(int id) {
    return AppSettings::instance()->getULongLong(id);
}
double settingDouble(int id) {
    return AppSettings::instance()->getDouble(id);
}
QStringList settingStringList(int id) {
    return AppSettings::instance()->getStringList(id);
}
QList<int> settingIntList(int id) {
    return AppSettings::instance()->getIntList(id);
}
QList<double> settingDoubleList(int id) {
    return AppSettings::instance()->getDoubleList(id);
}

const char *settingKeyName(int id) {
    if (id < 0 || id > _END) return nullptr;
    return kKeyTable[id];
}

int settingIdOfKey(const QString &key) {
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        for (int i = 0; i <= _END; ++i)
            m.insert(QString::fromLatin1(kKeyTable[i]), i);
        return m;
    }();
    return map.value(key, -1);
}
