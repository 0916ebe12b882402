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

#include <atomic>

#include "SettingList.h"

// Ids 0 (SETTING_INI) and 390 (SETTING_END) are sentinels of the key table and name no
// setting; their keys are "SETTING_INI" and "SETTING_END".
enum SettingId {
    SETTING_INI = 0,
#define TAVO_SETTING_ID(name) name,
    TAVO_SETTINGS(TAVO_SETTING_ID)
#undef TAVO_SETTING_ID
    SETTING_END
};
static_assert(SETTING_END == 390, "the settings are ids 1 to 389");

class AppSettings {
public:
    // Created with all defaults on first use; later calls return the same store.
    static AppSettings *instance();
    // Deletes the store without saving; the next instance() builds a fresh one.
    static void release();
    // Moves on whenever a setting may have changed (any write, load or release), in every store
    // of the process: a value read while it stood still may be used as long as it stays put.
    static quint64 writeSerial();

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

    // The write lock of the store: what it guards may change, so the write serial moves on.
    class WriteLock {
    public:
        explicit WriteLock(AppSettings *s);
        ~WriteLock();
        WriteLock(const WriteLock &) = delete;
        WriteLock &operator=(const WriteLock &) = delete;

    private:
        QReadWriteLock &lock;
    };
    // A typed read from the value as of the current write serial (hot paths read the same few
    // settings thousands of times: no lock and no map walk while nothing was written).
    template <typename T> struct Cached {
        std::atomic<quint64> serial{0};
        std::atomic<T> value{};
    };
    template <typename T, typename F> T cachedRead(Cached<T> *cache, int id, F convert) const;

    mutable QReadWriteLock lock;
    QMap<int, QVariant> mValues;
    mutable Cached<int> cacheInt[SETTING_END];
    mutable Cached<double> cacheDouble[SETTING_END];
    mutable Cached<bool> cacheBool[SETTING_END];
    bool bChanged = false;
    // Counts real changes, so a save clears the flag only when nothing changed while it wrote.
    quint64 nChangeSerial = 0;
    // The application font is taken as default font only at the first fill of a store.
    bool bFirstDefaults = true;
};

// What a keypoint mode slot shows as caption and status tip: the stored text, except that the
// slot's default (stored in Japanese) is shown through the translations, so that each language
// shows its own; a text the user changed is shown as written.
QString shownModeSlotCaption(int slot, const QString &stored);
QString shownModeSlotStatusTip(int slot, const QString &stored);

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
// formatSimVal as Latin-1 bytes, the form a pair keeps its value in.
QByteArray formatSimValLatin1(double v);
